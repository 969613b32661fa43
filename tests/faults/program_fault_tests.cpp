// The real program in a program folder it cannot write to.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/settings_file.h"
#include "child_process.h"
#include "file_faults.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace ronka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Exit status of a child that could not be denied the right to write.
constexpr int kCannotDropRights = 77;

// Runs the built program on a program folder whose own folders cannot be written to, feeds it
// telemetry, stops it, and checks that the folder's bytes and file list are unchanged.
TEST(ReadOnlyProgram, RunsAndEndsWithoutChangingAByte) {
    test::TempDir dir, run;
    const fs::path media = RONKA_MEDIA_DIR;
    fs::create_directory_symlink(media / "Sounds", dir / "Sounds");
    fs::create_directory_symlink(media / "resources", dir / "resources");
    fs::create_directories(dir / "User Files" / "FZR");
    app::Settings settings = app::defaultSettings();
    settings.outgauge_port = test::freeUdpPort();
    // The settings are written before the folders lose their write bits, with a free port so the
    // program listens where the sender below sends; `before` holds the exact bytes compared at the
    // end.
    ASSERT_TRUE(app::writeSettingsFile((dir / app::kSettingsFileName).string(), settings));
    const std::string before = dir.read(app::kSettingsFileName);

    // Read and execute bits for owner, group and others, with no write bit: the folders can be
    // listed and entered but gain no new or renamed files.
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& p : {dir / "User Files" / "FZR", dir / "User Files", dir.path()})
        fs::permissions(p, readOnly);

    test::Child program({RONKAVOX_EXE, "--root", dir.str(), "--log"},
                        {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + run.str(), "ALSOFT_LOGLEVEL=0"}, [] {
                            // Runs in the child before exec; if it cannot take away the right to
                            // override file permissions, exit status 77 makes the loop below skip
                            // the test.
                            if (!test::dropFileOverridesForExec()) ::_exit(kCannotDropRights);
                        });

    test::UdpSender sender(settings.outgauge_port);
    telemetry::OutGaugeFrame f;
    f.car = "FZR";
    f.gear = 3;
    f.rpm = 5000;
    bool heard = false;
    const auto end = std::chrono::steady_clock::now() + 15s;
    // Frame time grows by 10 per datagram (t = 1 sends 10, t = 2 sends 20), sent about every 10 ms
    // until the log names the car or 15 s pass.
    for (uint32_t t = 1; !heard && std::chrono::steady_clock::now() < end; ++t) {
        f.time = t * 10;
        sender.send(telemetry::encodeOutGauge(f));
        std::this_thread::sleep_for(10ms);
        heard = program.output().find("car: FZ50 GTR") != std::string::npos;
        // A zero wait only polls the child's exit status.
        if (!heard && program.waitExit(0ms) == kCannotDropRights) GTEST_SKIP() << "cannot take the right to write";
    }
    EXPECT_TRUE(heard) << program.output();

    // SIGTERM is the normal shutdown, so exit status 0 is expected.
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitExit(15s), 0) << program.output();

    for (const fs::path& p : {dir.path(), dir / "User Files", dir / "User Files" / "FZR"})
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(dir.read(app::kSettingsFileName), before);
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    // The iterator does not follow the symlinked folders, so only their names appear, and any
    // temporary or backup file left behind would add an entry.
    EXPECT_EQ(left, (std::vector<std::string>{"FZR", "Sounds", "User Files", "resources", "ronka.dat"}));
}

}  // namespace
}  // namespace ronka
