// The real program, started offscreen in a program directory of its own:
// datagrams over real UDP reach it, a second copy ends at once, and SIGTERM
// shuts it down with the settings written.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/settings_file.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A child process with its standard output on a pipe.
class Child {
public:
    Child(std::vector<std::string> args, const std::vector<std::string>& env) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        fd_ = out[0];
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }

    // Reads what the child printed so far.
    const std::string& output() {
        char buf[4096];
        for (;;) {
            const auto n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            out_.append(buf, static_cast<std::size_t>(n));
        }
        return out_;
    }

    // Exit status, or -1 when it did not end in time.
    int waitExit(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                output();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    void signal(int sig) { ::kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool exited_ = false;
    std::string out_;
};

class ProgramEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path media = RONKA_MEDIA_DIR;
        fs::create_directory_symlink(media / "Sounds", dir / "Sounds");
        fs::create_directory_symlink(media / "resources", dir / "resources");
        fs::create_directories(dir / "User Files");
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
        settings.outgauge_port = port;
        settings.win_top = 600;
        settings.win_left = 900;
        ASSERT_TRUE(ronka::app::writeSettingsFile((dir / "ronka.dat").string(), settings));
    }

    std::unique_ptr<Child> start() {
        return std::make_unique<Child>(
            std::vector<std::string>{RONKAVOX_EXE, "--root", dir.str(), "--log"},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (dir / "run").string(),
                                     "ALSOFT_LOGLEVEL=0"});
    }

    // Sends FZR datagrams (and noise) until the program shows the car.
    bool playsFzr(Child& program) {
        ronka::test::UdpSender sender(port);
        ronka::telemetry::OutGaugeFrame f;
        f.car = "FZR";
        f.gear = 3;
        f.rpm = 5000;
        f.speed = 30;
        f.throttle = 0.7f;
        std::mt19937 junk(7);
        const auto end = Clock::now() + 15s;
        for (uint32_t t = 1; Clock::now() < end; ++t) {
            f.time = t * 10;
            sender.send(ronka::telemetry::encodeOutGauge(f));
            // Anything else that arrives is harmless.
            std::vector<uint8_t> noise(static_cast<std::size_t>(junk() % 200));
            for (auto& b : noise) b = static_cast<uint8_t>(junk());
            sender.send(noise);
            std::this_thread::sleep_for(10ms);
            if (program.output().find("car: FZ50 GTR") != std::string::npos) return true;
        }
        return false;
    }

    ronka::test::TempDir dir;
    int port = ronka::test::freeUdpPort();
    ronka::app::Settings settings = ronka::app::defaultSettings();
};

TEST_F(ProgramEndToEnd, PlaysDatagramsAndWritesItsSettingsOnSigterm) {
    auto program = start();
    ASSERT_TRUE(playsFzr(*program)) << program->output();

    // One copy per user: a second start ends at once, the first runs on.
    auto second = start();
    EXPECT_EQ(second->waitExit(10s), 0);
    EXPECT_EQ(second->output(), "");

    fs::remove(dir / "ronka.dat");
    program->signal(SIGTERM);
    EXPECT_EQ(program->waitExit(15s), 0) << program->output();

    ronka::app::Settings written{};
    ASSERT_TRUE(ronka::app::readSettingsFile((dir / "ronka.dat").string(), written));
    ronka::app::Settings expected = settings;
    EXPECT_EQ(written, expected);
}

// Closing the terminal or logging out ends the program as SIGTERM does, with
// the settings written; and a lock file that no running copy holds (here an
// empty one, as a crash or a full disk may leave it) does not keep the
// program from starting.
TEST_F(ProgramEndToEnd, StartsOverAnEmptyLockFileAndWritesItsSettingsOnSighup) {
    dir.write("run/ronkavox.lock", "");
    auto program = start();
    ASSERT_TRUE(playsFzr(*program)) << program->output();

    fs::remove(dir / "ronka.dat");
    program->signal(SIGHUP);
    EXPECT_EQ(program->waitExit(15s), 0) << program->output();
    ronka::app::Settings written{};
    ASSERT_TRUE(ronka::app::readSettingsFile((dir / "ronka.dat").string(), written));
    EXPECT_EQ(written, settings);
}

}  // namespace
