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
#include "child_process.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using ronka::test::Child;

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
