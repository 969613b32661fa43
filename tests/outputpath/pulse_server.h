#pragma once
// A PulseAudio server of our own for a test or a measurement: started from
// the system's `pulseaudio` with everything it keeps (runtime folder,
// state, socket, log) inside one folder, a null sink as its only output and
// no module loaded but that sink and the local socket. It touches nothing
// outside its folder: no system-wide instance, no D-Bus, no autospawn, no
// cookie in the real home. Runs as root too (the server then only warns).

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"

namespace ronka::outputpath {

class PulseServer {
public:
    static constexpr const char* kSink = "ronkatest";
    static constexpr const char* kMonitor = "ronkatest.monitor";
    // A second null sink, where asked for: a sound card that is not the
    // default one. Clients list the sinks by their descriptions.
    static constexpr const char* kOtherSink = "ronkaother";
    static constexpr const char* kOtherMonitor = "ronkaother.monitor";
    static constexpr const char* kSinkDescription = "Ronkavox-Test-Sink";
    static constexpr const char* kOtherSinkDescription = "Ronkavox-Other-Sink";
    static constexpr int kRate = 44100;

    // dir must exist; the server's files go below it, its log into memory
    // (/dev/shm) where there is such a folder: the server writes a line
    // from its real-time thread at every underrun, and a disk busy with
    // other work would hold that thread up and make underruns of its own.
    explicit PulseServer(std::filesystem::path dir, bool otherSink = false);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and waits until it takes clients. False with *error
    // when `pulseaudio` is missing or does not come up within 15 s.
    bool start(std::string* error);
    bool running();

    // "unix:<dir>/native": the PULSE_SERVER of its clients.
    std::string address() const;
    // What a client of this server needs in its environment (and nothing
    // of the real user's sound setup).
    std::vector<std::pair<std::string, std::string>> clientEnvironment() const;

    // Asks it to end (SIGTERM); its exit code, or nothing when it is still
    // running after `limit` (it is then killed).
    std::optional<int> stop(std::chrono::milliseconds limit);

    std::string log() const;
    const std::filesystem::path& logPath() const { return log_; }
    // How often the server logged that a playback stream ran dry.
    int underruns() const;
    // Forgets the log so far (between plays).
    void markLog();

private:
    std::filesystem::path dir_;
    std::filesystem::path log_;
    bool otherSink_;
    std::unique_ptr<ChildProcess> process_;
    std::size_t logMark_ = 0;
};

}  // namespace ronka::outputpath
