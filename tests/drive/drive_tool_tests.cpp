#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "drive/drive_args.h"
#include "drive/record.h"
#include "drive/replay.h"
#include "drive/udp_socket.h"
#include "telemetry/drive_file.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::drive;
using telemetry::DriveRow;

namespace {

std::vector<std::string_view> words(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

// A short drive that sets every field, with a different value in every row.
std::string shortDriveText(int rows) {
    std::string text =
        "# test drive\n"
        "t_ms,time,car,flags,gear,plid,speed,rpm,turbo,engtemp,fuel,oilpressure,oiltemp,"
        "dashlights,showlights,throttle,brake,clutch,display1,display2,id\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += std::to_string(i * 10) + "," + std::to_string(900000 + i * 7) + "," + (i % 2 ? "XRT" : "FZR") +
                "," + std::to_string((i * 8) % 256) + "," + std::to_string(i % 9) + "," + n + "," + n + ".25," +
                std::to_string(1000 + i * 100) + ".5,0." + n + ",90." + n + ",0.0" + n + ",3,100," +
                std::to_string(i * 3) + ",16,0." + n + ",0.5,0," + "\"L" + n + ", s2\"," + "P" + n +
                "," + (i % 5 == 4 ? "" : std::to_string(-i)) + "\n";
    }
    return text;
}

int runTool(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port nobody uses right now, for a program to take over; 0 if none.
uint16_t freeUdpPort() {
    std::string error;
    const UdpSocket probe = UdpSocket::openReceiver(0, &error);
    return probe.localPort();
}

// Runs a command line; its exit status and what it printed on both streams.
std::pair<int, std::string> runToolOutput(const std::string& command) {
    std::string output;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, output};
    char buf[512];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A program running beside the test, its standard error read through a pipe.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) ::close(err_);
    }
    bool started() const { return pid_ > 0; }

    // Reads standard error until `text` shows up; false when the program
    // closes it first (it ended).
    bool waitFor(std::string_view text) {
        while (stderr_.find(text) == std::string::npos)
            if (!readSome()) return false;
        return true;
    }

    // Sends the signal and collects the exit status and the rest of the
    // standard error.
    std::optional<int> interruptAndWait(int signal) {
        ::kill(pid_, signal);
        while (readSome()) {
        }
        int status = 0;
        const pid_t pid = std::exchange(pid_, -1);
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }

    const std::string& stderrText() const { return stderr_; }

private:
    bool readSome() {
        char buf[512];
        const ssize_t n = ::read(err_, buf, sizeof buf);
        if (n <= 0) return false;
        stderr_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int err_ = -1;
    std::string stderr_;
};

}  // namespace

TEST(DriveArgs, ReplayDefaultsAndOptions) {
    auto r = parseReplayArgs(words({"drive.csv"}));
    ASSERT_TRUE(r.args) << r.error;
    EXPECT_EQ(r.args->host, "127.0.0.1");
    EXPECT_EQ(r.args->port, 35555);
    EXPECT_FALSE(r.args->loop);
    EXPECT_EQ(r.args->speed, 1.0);
    EXPECT_EQ(r.args->drive, "drive.csv");

    r = parseReplayArgs(words({"--loop", "--host", "sim.local", "--port=30000", "--speed", "2.5", "--", "-odd.csv"}));
    ASSERT_TRUE(r.args) << r.error;
    EXPECT_TRUE(r.args->loop);
    EXPECT_EQ(r.args->host, "sim.local");
    EXPECT_EQ(r.args->port, 30000);
    EXPECT_EQ(r.args->speed, 2.5);
    EXPECT_EQ(r.args->drive, "-odd.csv");

    EXPECT_TRUE(parseReplayArgs(words({"--help"})).help);
    EXPECT_TRUE(parseRecordArgs(words({"x.csv", "-h"})).help);
    EXPECT_TRUE(parseReplayArgs(words({"--bogus", "--version"})).version);
    const auto afterDashes = parseRecordArgs(words({"--", "--help"}));
    ASSERT_TRUE(afterDashes.args) << afterDashes.error;
    EXPECT_EQ(afterDashes.args->out, "--help");
    EXPECT_TRUE(parseRecordArgs(words({"--bogus", "x.csv"})).unknownOption);
    EXPECT_FALSE(parseRecordArgs(words({"--port", "0", "x.csv"})).unknownOption);

    const auto rec = parseRecordArgs(words({"--seconds", "1.5", "out.csv", "--port", "1"}));
    ASSERT_TRUE(rec.args) << rec.error;
    EXPECT_EQ(rec.args->seconds, 1.5);
    EXPECT_EQ(rec.args->port, 1);
    EXPECT_EQ(rec.args->out, "out.csv");
    EXPECT_EQ(parseRecordArgs(words({"out.csv"})).args->seconds, 0.0);
}

TEST(DriveArgs, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        bool replay;
        std::vector<std::string_view> argv;
        const char* error;
    } cases[] = {
        {true, words({}), "no file given"},
        {true, words({"a.csv", "b.csv"}), "one file only"},
        {true, words({"--port", "0", "a.csv"}), "--port: port must be a whole number from 1 to 65535"},
        {true, words({"--port", "65536", "a.csv"}), "from 1 to 65535"},
        {true, words({"--port", "12x", "a.csv"}), "not '12x'"},
        {true, words({"a.csv", "--port"}), "option --port needs a value"},
        {true, words({"--speed", "0", "a.csv"}), "--speed: the speed must be a number from 0.01 to 1000"},
        {true, words({"--speed", "fast", "a.csv"}), "not 'fast'"},
        {true, words({"--speed", "nan", "a.csv"}), "the speed must be"},
        {true, words({"--loop=yes", "a.csv"}), "option --loop takes no value"},
        {true, words({"--host=", "a.csv"}), "the host is empty"},
        {true, words({"--verbose", "a.csv"}), "unknown option '--verbose'"},
        {false, words({"--host", "x", "out.csv"}), "unknown option '--host'"},
        {false, words({"--seconds", "-1", "out.csv"}), "--seconds: the duration must be a number"},
        {false, words({"--seconds", "0", "out.csv"}), "the duration must be"},
        {false, words({}), "no file given"},
    };
    for (const auto& c : cases) {
        const std::string error = c.replay ? parseReplayArgs(c.argv).error : parseRecordArgs(c.argv).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwant: " << c.error;
    }
}

TEST(DriveTools, ReplayedDriveIsRecordedFieldForField) {
    const auto drive = telemetry::parseDriveText(shortDriveText(50));
    ASSERT_TRUE(drive.ok()) << drive.error->message;
    const auto& rows = drive.drive.rows;

    std::string error;
    UdpSocket listener = UdpSocket::openReceiver(0, &error);  // any free port
    ASSERT_TRUE(listener.valid()) << error;
    UdpSocket sender = UdpSocket::openSender("127.0.0.1", listener.localPort(), &error);
    ASSERT_TRUE(sender.valid()) << error;

    // A datagram too short to be the simulator's is counted, not recorded.
    std::array<uint8_t, 60> runt{};
    ASSERT_TRUE(sender.send(runt, &error)) << error;

    std::ostringstream recorded;
    std::atomic<bool> neverStop{false};
    RecordStats stats;
    // The time limit only keeps a broken test from hanging.
    std::thread recorder([&] { stats = recordDrive(listener, recorded, {30.0, rows.size()}, neverStop); });
    const ReplayStats sent = replayDrive(rows, sender, {10.0, false}, neverStop);
    recorder.join();

    EXPECT_EQ(sent.sent, rows.size());
    EXPECT_EQ(sent.failed, 0u);
    EXPECT_EQ(stats.recorded, rows.size());
    EXPECT_EQ(stats.tooShort, 1u);

    const auto back = telemetry::parseDriveText(recorded.str());
    ASSERT_TRUE(back.ok()) << telemetry::describeDriveError("recorded", *back.error);
    ASSERT_EQ(back.drive.rows.size(), rows.size());
    EXPECT_EQ(back.drive.rows.front().tMs, 0u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& a = rows[i].frame;
        const auto& b = back.drive.rows[i].frame;
        EXPECT_EQ(telemetry::encodeOutGauge(b), telemetry::encodeOutGauge(a)) << "row " << i;
        EXPECT_EQ(b.time, a.time);
        EXPECT_EQ(b.display1, a.display1);
        EXPECT_EQ(b.hasId, a.hasId) << "row " << i;
    }
}

TEST(DriveTools, LoopingKeepsTheTimeStampsIncreasing) {
    const auto drive = telemetry::parseDriveText("t_ms,rpm\n0,1000\n10,2000\n20,3000\n");
    ASSERT_TRUE(drive.ok());
    const auto& rows = drive.drive.rows;
    EXPECT_EQ(lapLengthMs(rows), 30u);

    std::string error;
    UdpSocket listener = UdpSocket::openReceiver(0, &error);
    ASSERT_TRUE(listener.valid()) << error;
    UdpSocket sender = UdpSocket::openSender("localhost", listener.localPort(), &error);
    ASSERT_TRUE(sender.valid()) << error;

    std::atomic<bool> stop{false};
    ReplayStats stats;
    std::thread replay([&] { stats = replayDrive(rows, sender, {20.0, true}, stop); });

    std::vector<telemetry::OutGaugeFrame> got;
    std::array<uint8_t, 256> buffer{};
    while (got.size() < 8) {
        if (listener.waitReadable(std::chrono::seconds(10)) != UdpSocket::Wait::Ready) break;
        while (auto n = listener.receive(buffer)) {
            telemetry::OutGaugeFrame f;
            ASSERT_TRUE(telemetry::decodeOutGaugeFrame(std::span(buffer.data(), *n), f));
            got.push_back(f);
        }
    }
    stop = true;
    replay.join();

    ASSERT_GE(got.size(), 8u);
    EXPECT_TRUE(stats.stopped);
    EXPECT_GE(stats.laps, 2u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(got[i].time, 10u * i) << i;  // 0 10 20, 30 40 50, 60 70
        EXPECT_EQ(got[i].rpm, 1000.0f * static_cast<float>(i % 3 + 1)) << i;
    }
}

TEST(DriveTools, UnresolvableHostAndBusyPortAreReported) {
    std::string error;
    EXPECT_FALSE(UdpSocket::openSender("no-such-host.invalid", 35555, &error).valid());
    EXPECT_NE(error.find("cannot resolve host 'no-such-host.invalid'"), std::string::npos) << error;

    UdpSocket first = UdpSocket::openReceiver(0, &error);
    ASSERT_TRUE(first.valid()) << error;
    EXPECT_FALSE(UdpSocket::openReceiver(first.localPort(), &error).valid());
    EXPECT_NE(error.find("cannot listen on UDP port"), std::string::npos) << error;
}

// The two programs against each other over loopback: everything the replay
// sends is in the recording when Ctrl-C ends the recorder.
TEST(DriveTools, ProgramsRoundTripADriveOverLoopback) {
    ronka::test::TempDir dir;
    const std::string text = shortDriveText(40);
    dir.write("drive.csv", text);
    const auto original = telemetry::parseDriveText(text);
    ASSERT_TRUE(original.ok());

    const uint16_t port = freeUdpPort();
    ASSERT_NE(port, 0);
    const std::string out = (dir / "recorded.csv").string();
    Child record({RONKA_RECORD_EXE, "--port", std::to_string(port), out});
    ASSERT_TRUE(record.started());
    ASSERT_TRUE(record.waitFor("listening on UDP port")) << record.stderrText();

    const std::string replay = std::string(RONKA_REPLAY_EXE) + " --port " + std::to_string(port) +
                               " --speed 20 " + (dir / "drive.csv").string();
    EXPECT_EQ(runTool(replay), 0) << replay;

    EXPECT_EQ(record.interruptAndWait(SIGINT), 0) << record.stderrText();
    EXPECT_NE(record.stderrText().find("recorded 40 datagrams"), std::string::npos) << record.stderrText();

    const auto back = telemetry::parseDriveFile(out);
    ASSERT_TRUE(back.ok()) << telemetry::describeDriveError(out, *back.error);
    ASSERT_EQ(back.drive.rows.size(), original.drive.rows.size());
    for (std::size_t i = 0; i < back.drive.rows.size(); ++i)
        EXPECT_EQ(telemetry::encodeOutGauge(back.drive.rows[i].frame),
                  telemetry::encodeOutGauge(original.drive.rows[i].frame))
            << "row " << i;
    EXPECT_TRUE(dir.read("recorded.csv").starts_with("# recorded by ronkavox-record"));
}

TEST(DriveTools, ProgramsExplainBadArgumentsAndMalformedFiles) {
    ronka::test::TempDir dir;
    dir.write("bad.csv", "# a comment\nt_ms,gear\n0,2\n10,300\n");
    dir.write("empty.csv", "t_ms,gear\n");
    dir.write("ok.csv", "t_ms,gear\n0,2\n");
    const std::string replay = RONKA_REPLAY_EXE, record = RONKA_RECORD_EXE;
    const std::string bad = (dir / "bad.csv").string();
    const std::string freePort = std::to_string(freeUdpPort());
    ASSERT_NE(freePort, "0");
    struct Case {
        std::string command;
        int status;
        std::string output;  // part of what the program prints
    } cases[] = {
        {replay + " --help", 0, "Usage: ronkavox-replay [--host H] [--port P] [--loop] [--speed X] DRIVE.csv"},
        {record + " --help", 0, "Usage: ronkavox-record [--port P] [--seconds S] OUT.csv"},
        {replay, 2, "ronkavox-replay: no file given\nTry 'ronkavox-replay --help'."},
        {replay + " --speed 0 x.csv", 2, "--speed: the speed must be a number from 0.01 to 1000, not '0'"},
        {replay + " " + bad, 2, "ronkavox-replay: " + bad + ":4: gear: 300 is out of range 0..255"},
        {replay + " " + (dir / "empty.csv").string(), 2, "the drive has no rows"},
        {replay + " " + (dir / "missing.csv").string(), 2, "missing.csv: cannot open the file"},
        {replay + " --host no-such-host.invalid " + (dir / "ok.csv").string(), 2,
         "cannot resolve host 'no-such-host.invalid'"},
        {record + " --port 70000 out.csv", 2, "--port: port must be a whole number from 1 to 65535, not '70000'"},
        {record + " --bogus out.csv", 2, "unknown option '--bogus'"},
        {record, 2, "ronkavox-record: no file given"},
        {record + " --port " + freePort + " --seconds 1 " + (dir / "no-such-dir" / "out.csv").string(), 1,
         "cannot create"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = runToolOutput(c.command);
        EXPECT_EQ(status, c.status) << c.command;
        EXPECT_NE(output.find(c.output), std::string::npos) << c.command << "\n  got: " << output;
    }
}
