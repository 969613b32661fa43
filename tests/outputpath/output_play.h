#pragma once
// One play of a drive through the real program into a PulseAudio server of
// our own: the sink's monitor is recorded, the program started (offscreen)
// and, once it listens, the drive is sent by the replay tool in real time;
// after the drive the program is ended with SIGTERM and the recording
// stopped. The render of the same drive and the comparison come after.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "pulse_server.h"

namespace ronka::outputpath {

struct PlaySetup {
    std::string programExe;          // build/bin/ronkavox
    std::string replayExe;           // build/bin/ronkavox-replay
    std::filesystem::path root;      // the program folder; its ronka.dat names the port
    int port = 0;
    std::string drive;               // the drive file
    std::chrono::milliseconds driveLength{0};  // its last row's time
    std::filesystem::path logDir;    // the program's, the replay's and the recorder's output
    std::chrono::milliseconds tail{1500};  // recorded after the last datagram
    int captureFragmentMs = 10;      // how often the recorder takes what the sink mixed
};

struct PlayResult {
    std::string error;                // empty when the play ran to its end
    std::optional<int> programExit;   // after SIGTERM; nothing when it hung
    std::optional<int> replayExit;
    std::optional<int> captureExit;
    std::vector<int16_t> capture;     // interleaved stereo at PulseServer::kRate
    int64_t expectedOffset = 0;       // capture frame at which the first datagram was sent
    int underruns = 0;                // the server's count for this play
    std::string programOutput;        // its standard output and error
    double programCpuSeconds = 0;     // what the program used from its start to the end of the drive
    double programSeconds = 0;        // and how long that was
    int64_t programResidentKb = 0;    // its resident memory then
};

std::string readFile(const std::filesystem::path& path);

// A program folder for the plays: the built media linked in from mediaDir,
// a ronka.dat of default settings listening on `port`, a runtime folder.
bool prepareProgramFolder(const std::filesystem::path& root, const std::filesystem::path& mediaDir, int port,
                          std::string* error);

// The drive rendered offline through the engine in the same program
// folder: interleaved stereo floats at PulseServer::kRate, from the first
// datagram on, with `tail` after the last one.
std::optional<std::vector<float>> renderReference(const std::filesystem::path& root, const std::string& drive,
                                                  std::chrono::milliseconds tail, std::string* error);

// Whether something on this machine listens on UDP port `port`.
bool udpPortBound(int port);

// How the program is started: offscreen, with its runtime folder in root,
// the sound environment given (a PulseAudio server's clientEnvironment()),
// its standard output (--log) and error into logDir/program.out and .err.
ChildOptions programOptions(const std::string& exe, const std::filesystem::path& root,
                            const std::filesystem::path& logDir,
                            std::vector<std::pair<std::string, std::string>> soundEnvironment);

// Waits until the program listens on `port` (its start-up, the sound
// output included, is done then). False when it ended or took too long.
bool waitUntilListening(ChildProcess& program, int port, std::chrono::milliseconds limit);

PlayResult playDrive(PulseServer& server, const PlaySetup& setup);

}  // namespace ronka::outputpath
