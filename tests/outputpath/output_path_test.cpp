// The real output path: the program, started as a user starts it (offscreen
// here), plays into a PulseAudio server of the test's own. What reaches the
// server's null sink is recorded and must follow the offline render of the
// same drive, without dropouts; the program, the server and the recorder
// must end cleanly. And when there is no sound output, or it goes while the
// program plays, the program goes on silently and says so once.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "app/settings_file.h"
#include "output_analysis.h"
#include "output_play.h"
#include "pulse_server.h"
#include "sink_capture.h"
#include "telemetry/drive_file.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace ronka::outputpath {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class OutputPath : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(prepareProgramFolder(root(), RONKA_MEDIA_DIR, port, &error)) << error;
    }

    fs::path root() const { return work / "root"; }
    fs::path logs() const { return work / "logs"; }

    // Sends datagrams of one car at 100 a second for a while.
    void drive(const char* car, std::chrono::milliseconds length) {
        telemetry::OutGaugeFrame f;
        f.car = car;
        f.gear = 3;
        f.rpm = 4000;
        f.speed = 20;
        f.throttle = 0.5f;
        const auto end = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < end) {
            f.time += 10;
            sender.send(telemetry::encodeOutGauge(f));
            std::this_thread::sleep_for(10ms);
        }
    }

    // Waits until the program has printed `text` (with --log).
    bool printed(const std::string& text, std::chrono::seconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (readFile(logs() / "program.out").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::string errors() const { return readFile(logs() / "program.err"); }

    test::TempDir work;
    int port = test::freeUdpPort();
    test::UdpSender sender{port};
};

TEST_F(OutputPath, TheDemoDriveReachesTheSinkWholeAndInStepWithTheRender) {
    PulseServer server(work / "pulse");
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    const std::string driveFile = RONKA_FZR_DRIVE;
    const auto drive = telemetry::parseDriveFile(driveFile);
    ASSERT_TRUE(drive.ok() && !drive.drive.rows.empty());
    PlaySetup setup;
    setup.programExe = RONKAVOX_EXE;
    setup.replayExe = RONKAVOX_REPLAY_EXE;
    setup.root = root();
    setup.port = port;
    setup.drive = driveFile;
    setup.driveLength = std::chrono::milliseconds(drive.drive.rows.back().tMs);
    setup.logDir = logs();
    const auto reference = renderReference(root(), driveFile, setup.tail, &error);
    ASSERT_TRUE(reference) << error;

    const PlayResult play = playDrive(server, setup);
    ASSERT_EQ(play.error, "") << play.programOutput;
    EXPECT_EQ(play.programExit, 0) << play.programOutput;
    EXPECT_EQ(play.captureExit, 0) << readFile(logs() / "parec.log");
    EXPECT_EQ(server.stop(10s), 0) << server.log();

    const OutputComparison c = compareOutput(*reference, play.capture, PulseServer::kRate, play.expectedOffset);
    ASSERT_TRUE(c.aligned);
    std::ostringstream silences;
    for (const auto& s : c.silences) silences << "\n  at " << s.atMs / 1000 << " s: " << s.lengthMs << " ms";
    EXPECT_EQ(c.dropouts(10), 0) << "silences while the render sounds:" << silences.str();
    EXPECT_GE(c.envelopeCorrelation, 0.9);
    // The delay is a measurement (bench/output_glitches.sh), reported here;
    // only a value outside any sense fails.
    EXPECT_GT(c.latencyMs, 0);
    EXPECT_LT(c.latencyMs, 400);
    RecordProperty("datagram_to_sink_ms", std::to_string(c.latencyMs));
    RecordProperty("envelope_correlation", std::to_string(c.envelopeCorrelation));
    RecordProperty("server_underruns", std::to_string(play.underruns));
    std::printf("datagram to sink %.1f ms, level correlation %.3f, %zu short silences, %d server underruns\n",
                c.latencyMs, c.envelopeCorrelation, c.silences.size(), play.underruns);
}

TEST_F(OutputPath, WhenTheServerEndsTheProgramPlaysOnSilentlyAndSaysSoOnce) {
    PulseServer server(work / "pulse");
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    ChildProcess program(programOptions(RONKAVOX_EXE, root(), logs(), server.clientEnvironment()));
    ASSERT_TRUE(waitUntilListening(program, port, 20s)) << errors();
    drive("FZR", 1s);
    ASSERT_TRUE(printed("car: FZ50 GTR"));

    ASSERT_EQ(server.stop(10s), 0);
    // Datagrams go on arriving, a car change loads a set into the lost
    // output, and the program takes all of it.
    drive("FZR", 1s);
    drive("XRT", 1s);
    EXPECT_TRUE(printed("car: XR GT TURBO"));
    drive("FZR", 500ms);
    EXPECT_TRUE(program.running());
    EXPECT_EQ(occurrences(errors(), "the sound output has gone"), 1) << errors();

    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(15s), 0) << errors();
    app::Settings written{};
    EXPECT_TRUE(app::readSettingsFile((root() / app::kSettingsFileName).string(), written));
}

TEST_F(OutputPath, WithNoSoundOutputAtStartTheProgramPlaysOnSilentlyAndSaysSoOnce) {
    // No server behind the address, and no other way out (ALSA would find
    // a sound card on a desktop).
    ChildProcess program(programOptions(RONKAVOX_EXE, root(), logs(),
                                        {{"PULSE_SERVER", "unix:" + (work / "nobody-here").string()},
                                         {"HOME", work.str()},
                                         {"ALSOFT_DRIVERS", "pulse"}}));
    ASSERT_TRUE(waitUntilListening(program, port, 20s)) << errors();
    drive("FZR", 1s);
    EXPECT_TRUE(printed("car: FZ50 GTR"));
    drive("XRT", 1s);
    EXPECT_TRUE(printed("car: XR GT TURBO"));
    EXPECT_EQ(occurrences(errors(), "no sound output could be opened"), 1) << errors();

    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(15s), 0) << errors();
}

// With no sound card ALSA fails too: the program's one line is all that is
// said, not ALSA's and OpenAL Soft's own messages.
TEST_F(OutputPath, WhenEveryBackendFailsOnlyTheProgramsOwnLineIsPrinted) {
    const fs::path conf = work / "alsoft-nowhere.conf";
    std::ofstream(conf) << "[alsa]\ndevice = ronkavox-no-such-card\n";
    ChildProcess program(programOptions(RONKAVOX_EXE, root(), logs(),
                                        {{"PULSE_SERVER", "unix:" + (work / "nobody-here").string()},
                                         {"HOME", work.str()},
                                         {"ALSOFT_CONF", conf.string()},
                                         {"ALSOFT_DRIVERS", "pulse,alsa"}}));
    ASSERT_TRUE(waitUntilListening(program, port, 20s)) << errors();
    drive("FZR", 1s);
    EXPECT_TRUE(printed("car: FZ50 GTR"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(15s), 0) << errors();
    const std::string e = errors();
    EXPECT_EQ(occurrences(e, "no sound output could be opened"), 1) << e;
    EXPECT_EQ(occurrences(e, "ALSA lib"), 0) << e;
    EXPECT_EQ(occurrences(e, "AL lib"), 0) << e;
}

// RMS of the left channel of a recording.
double level(const std::vector<int16_t>& s) {
    double sum = 0;
    for (std::size_t i = 0; i < s.size(); i += 2) sum += double(s[i]) * double(s[i]);
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size() / 2)) / 32768.0;
}

// A machine with two sound cards: --list-devices names both, and the program
// plays on the one its options file or --device chooses; a card that is not
// there gives the default one and a line that says so.
TEST_F(OutputPath, ListsTheCardsAndPlaysOnTheOneChosen) {
    PulseServer server(work / "pulse", true);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    ChildOptions list = programOptions(RONKAVOX_EXE, root(), logs(), server.clientEnvironment());
    list.args = {RONKAVOX_EXE, "--list-devices"};
    {
        ChildProcess lister(list);
        EXPECT_EQ(lister.wait(20s), 0) << errors();
    }
    const std::string listed = readFile(logs() / "program.out");
    for (const char* card : {PulseServer::kSinkDescription, PulseServer::kOtherSinkDescription})
        EXPECT_NE(listed.find(std::string(card) + "\n"), std::string::npos) << listed;

    struct Case {
        const char* name;
        std::string options;               // ronkavox.conf
        std::vector<std::string> args;     // added to the command line
        const char* playsAt;               // the monitor that must hear the car
        const char* silentAt;
        int notFoundLines;
    } cases[] = {
        {"chosen in the options file", std::string("output_device = ") + PulseServer::kOtherSinkDescription + "\n", {},
         PulseServer::kOtherMonitor, PulseServer::kMonitor, 0},
        {"--device before the options file", std::string("output_device = ") + PulseServer::kOtherSinkDescription + "\n",
         {"--device", PulseServer::kSinkDescription}, PulseServer::kMonitor, PulseServer::kOtherMonitor, 0},
        {"a card that is not there", "output_device = Unplugged USB card\n", {}, PulseServer::kMonitor,
         PulseServer::kOtherMonitor, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(logs() / "program.err");
        {
            std::ofstream(root() / "ronkavox.conf") << c.options;
        }
        SinkCapture heard(server, (work / "heard.log").string(), 10, c.playsAt);
        SinkCapture silent(server, (work / "silent.log").string(), 10, c.silentAt);
        ASSERT_TRUE(heard.start(&error)) << error;
        ASSERT_TRUE(silent.start(&error)) << error;
        ChildOptions o = programOptions(RONKAVOX_EXE, root(), logs(), server.clientEnvironment());
        o.args.insert(o.args.end(), c.args.begin(), c.args.end());
        ChildProcess program(o);
        ASSERT_TRUE(waitUntilListening(program, port, 20s)) << errors();
        drive("FZR", 1500ms);
        program.signal(SIGTERM);
        EXPECT_EQ(program.wait(15s), 0) << errors();
        heard.stop();
        silent.stop();
        EXPECT_GT(level(heard.samples()), 0.01);
        EXPECT_LT(level(silent.samples()), 1e-4);
        EXPECT_EQ(occurrences(errors(), "there is no output device \"Unplugged USB card\""), c.notFoundLines)
            << errors();
    }
}

}  // namespace
}  // namespace ronka::outputpath
