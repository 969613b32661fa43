// The drive tools as programs, run beside the test: the demo drives they
// write, replay and record against each other over loopback, ended with
// SIGINT, and what they say about bad command lines and files (POSIX
// processes and signals).

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drive/udp_socket.h"
#include "drive_samples.h"
#include "telemetry/drive_file.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::drive;
using test::shortDriveText;

namespace {

// Runs the command through the shell with all output thrown away. Returns -1 when the process did
// not exit normally, for example when a signal killed it.
int runTool(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port nobody uses right now, for a program to take over; 0 if none.
uint16_t freeUdpPort() {
    std::string error;
    // Port 0 asks the system for any free port. The probe socket is destroyed when this function
    // returns, so another process could take the port before the program under test binds it.
    const UdpSocket probe = UdpSocket::openReceiver(0, &error);
    return probe.localPort();
}

// Runs a command line; its exit status and what it printed on both streams.
std::pair<int, std::string> runToolOutput(const std::string& command) {
    std::string output;
    // `2>&1` merges standard error into the same pipe, so one read loop collects both streams in
    // the order written.
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, output};
    char buf[512];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    // `pclose` waits for the command and returns a wait status, decoded just as `runTool` decodes
    // it.
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A program running beside the test, its standard error read through a pipe.
class Child {
public:
    // The child's standard error is duplicated onto the pipe's write end, and both original pipe
    // ends are closed in the child. The vector is taken by value, so the `data()` pointers stay
    // valid during the spawn. If the pipe fails, `pid_` and `err_` stay -1 and `started()` returns
    // false.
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
        // `posix_spawn` does not search PATH, so `argv[0]` must be a path to the program. The
        // child inherits this process's environment.
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
    }
    // Kills and reaps a child that is still running, so a failed assertion leaves no process
    // behind. After `interruptAndWait`, `pid_` is -1 and this step is skipped.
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
        // Each read blocks until the program writes to standard error or closes it; text already
        // collected is searched again on every pass.
        while (stderr_.find(text) == std::string::npos)
            if (!readSome()) return false;
        return true;
    }

    // Sends the signal and collects the exit status and the rest of the
    // standard error.
    std::optional<int> interruptAndWait(int signal) {
        ::kill(pid_, signal);
        // Reads standard error to its end before `waitpid`, so the program's last messages are
        // captured even when they exceed what the pipe holds.
        while (readSome()) {
        }
        int status = 0;
        // Clearing `pid_` stops the destructor from signalling or reaping a process that is
        // already reaped. The result is nullopt when the program was ended by the signal rather
        // than exiting on its own.
        const pid_t pid = std::exchange(pid_, -1);
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }

    const std::string& stderrText() const { return stderr_; }

private:
    // Returns false on end of file and also on any read error.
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

// Runs the generator into a temporary directory and compares each demo file byte for byte with the
// copy in `RONKA_DRIVES_DIR`; binary mode keeps line endings as they are. A missing committed file
// reads as empty, so the comparison fails.
TEST(DemoDrives, CommittedFilesAreWhatTheGeneratorWrites) {
    ronka::test::TempDir dir;
    const std::string command = std::string(RONKA_MAKE_DRIVES_EXE) + " " + dir.str() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : {"fzr_demo.csv", "bf1_demo.csv", "xrt_turbo.csv"}) {
        const std::string fresh = dir.read(file);
        std::ifstream in(std::string(RONKA_DRIVES_DIR) + "/" + file, std::ios::binary);
        const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(fresh.empty()) << file;
        EXPECT_TRUE(fresh == committed) << file << " differs from a fresh ronkavox-make-drives run";
    }
}

// The two programs against each other over loopback: everything the replay
// sends is in the recording when Ctrl-C ends the recorder.
TEST(DriveTools, ProgramsRoundTripADriveOverLoopback) {
    ronka::test::TempDir dir;
    const std::string text = shortDriveText(40);
    dir.write("drive.csv", text);
    const auto original = telemetry::parseDriveText(text);
    ASSERT_TRUE(original.ok());

    // A result of 0 means no port could be found.
    const uint16_t port = freeUdpPort();
    ASSERT_NE(port, 0);
    const std::string out = (dir / "recorded.csv").string();
    Child record({RONKA_RECORD_EXE, "--port", std::to_string(port), out});
    ASSERT_TRUE(record.started());
    // Waits for the recorder to say it is listening before the replay starts, so no datagram is
    // sent before anyone is there to receive it.
    ASSERT_TRUE(record.waitFor("listening on UDP port")) << record.stderrText();

    const std::string replay = std::string(RONKA_REPLAY_EXE) + " --port " + std::to_string(port) +
                               " --speed 20 " + (dir / "drive.csv").string();
    EXPECT_EQ(runTool(replay), 0) << replay;

    // SIGINT must make the recorder exit with status 0 and print its datagram count; a process
    // killed by the signal gives nullopt.
    EXPECT_EQ(record.interruptAndWait(SIGINT), 0) << record.stderrText();
    EXPECT_NE(record.stderrText().find("recorded 40 datagrams"), std::string::npos) << record.stderrText();

    const auto back = telemetry::parseDriveFile(out);
    ASSERT_TRUE(back.ok()) << telemetry::describeDriveError(out, *back.error);
    // Each recorded row must encode to the same bytes as the row that was replayed.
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
    // A port that is really free, so the last case fails on creating its output file rather than
    // on binding the port.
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
    // Both streams are merged, so the expected text may come from either one. The exit statuses
    // are 0 for help, 2 for bad arguments or bad input, and 1 when the output file cannot be
    // created.
    for (const auto& c : cases) {
        const auto [status, output] = runToolOutput(c.command);
        EXPECT_EQ(status, c.status) << c.command;
        EXPECT_NE(output.find(c.output), std::string::npos) << c.command << "\n  got: " << output;
    }
}
