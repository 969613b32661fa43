// The program installed with `cmake --install` into a prefix of its own and
// started as an ordinary user (nobody, when the test runs as root) with a
// home of its own: the first start makes the user's folder with the car
// folders, the example set and the settings; a set the user changes stays
// changed at the next start, which reads the user's sets from there; and
// nothing is ever written into the installed tree.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/settings_file.h"
#include "child_process.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace ronka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;
constexpr const char* kAppId = RONKA_APP_ID;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `dir` with its size and time: what a write would change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files[fs::relative(e.path(), dir).string()] = {e.is_regular_file() ? e.file_size() : 0,
                                                       e.last_write_time()};
    return files;
}

// Gives a file or a tree to the user the program runs as.
void giveToUser(const fs::path& p) {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0) << p;
    if (!fs::is_directory(p)) return;
    for (const auto& e : fs::recursive_directory_iterator(p)) ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        // Everyone may pass through the test's folders; the home is the user's.
        fs::permissions(t.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(home());
        giveToUser(home());
        test::Child install({CMAKE_EXE, "--install", RONKA_BUILD_DIR, "--prefix", prefix().string()}, {});
        ASSERT_EQ(install.waitExit(120s), 0) << install.output();
    }

    fs::path prefix() const { return t / "prefix"; }
    fs::path home() const { return t / "home"; }
    fs::path userFolder() const { return home() / ".local/share/ronkavox"; }
    fs::path data() const { return prefix() / "share/ronkavox"; }

    // The installed program, run as the user with nothing of the test's own
    // environment that would lead it elsewhere, and no sound card.
    std::unique_ptr<test::Child> run(std::vector<std::string> args) {
        args.insert(args.begin(), (prefix() / "bin/ronkavox").string());
        const std::string homeDir = home().string();
        return std::make_unique<test::Child>(
            args,
            std::vector<std::string>{"HOME=" + homeDir, "QT_QPA_PLATFORM=offscreen", "ALSOFT_DRIVERS=pulse",
                                     "PULSE_SERVER=unix:" + (t / "no-sound-server").string(), "ALSOFT_LOGLEVEL=0"},
            [] {
                for (const char* v : {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                      "ALSOFT_CONF", "DISPLAY", "WAYLAND_DISPLAY"})
                    ::unsetenv(v);
                if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                                         ::setuid(kNobody) != 0))
                    ::_exit(125);
            });
    }

    // Waits until the program has printed `text`, sending XRT datagrams to
    // `port` (when given) meanwhile.
    bool waitFor(test::Child& program, const std::string& text, int port = 0) {
        telemetry::OutGaugeFrame f;
        f.car = "XRT";
        f.gear = 3;
        f.rpm = 4000;
        f.throttle = 0.5f;
        std::unique_ptr<test::UdpSender> sender;
        if (port) sender = std::make_unique<test::UdpSender>(port);
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (program.output().find(text) != std::string::npos) return true;
            if (sender) {
                f.time += 10;
                sender->send(telemetry::encodeOutGauge(f));
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    test::TempDir t;
};

TEST_F(Installed, TheTreeHoldsTheProgramsDataDesktopEntryIconsAndManualPages) {
    for (const char* program : {"ronkavox", "ronkavox-render", "ronkavox-replay", "ronkavox-record", "ronkavox-listen"}) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / program));
        EXPECT_GT(fs::file_size(prefix() / "share/man/man1" / (std::string(program) + ".1.gz")), 100u);
    }
    for (const char* folder : {"Sounds/FZR", "Sounds/BF1", "Sounds/_misc", "Sounds/_shift", "resources/wave",
                               "User Files/XRT", "drives"})
        EXPECT_FALSE(fs::is_empty(data() / folder)) << folder;
    EXPECT_TRUE(fs::is_regular_file(data() / "alsoft.conf"));
    EXPECT_TRUE(fs::is_regular_file(data() / "User Files/XRT/XRT.dat"));
    // Only the example set: the user's folder gets every car's at the start.
    EXPECT_EQ(std::distance(fs::directory_iterator(data() / "User Files"), fs::directory_iterator()), 1);

    // The entry starts the program and names the icon that is installed.
    const std::string entry = readFile(prefix() / "share/applications" / (std::string(kAppId) + ".desktop"));
    EXPECT_NE(entry.find("\nExec=ronkavox\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + std::string(kAppId) + "\n"), std::string::npos) << entry;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const auto icon = prefix() / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) /
                          "apps" / (std::string(kAppId) + ".png");
        EXPECT_TRUE(fs::is_regular_file(icon)) << icon;
    }
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/icons/hicolor/scalable/apps" / (std::string(kAppId) + ".svg")));
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")));
    EXPECT_TRUE(fs::is_regular_file(prefix() / "share/doc/ronkavox/copyright"));
}

TEST_F(Installed, TheFirstStartMakesTheUsersFolderAndTheNextKeepsAChangedSet) {
    const auto installedTree = snapshot(prefix());

    // --help names the folder of the user's sets.
    {
        auto help = run({"--help"});
        ASSERT_EQ(help->waitExit(20s), 0);
        EXPECT_NE(help->output().find("Your sets are in " + (userFolder() / "User Files").string() + "\n"),
                  std::string::npos)
            << help->output();
    }

    // First start: the folder, the 19 car folders, the example set, the
    // settings and the options, made as the user.
    {
        auto program = run({"--log"});
        // The line comes when the start is done.
        ASSERT_TRUE(waitFor(*program, "sets: " + (userFolder() / "User Files").string() + "\n")) << program->output();
        program->signal(SIGTERM);
        ASSERT_EQ(program->waitExit(20s), 0) << program->output();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(userFolder() / "User Files"), fs::directory_iterator()), 19);
    for (const auto& e : fs::directory_iterator(data() / "User Files/XRT")) {
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_EQ(readFile(userFolder() / "User Files/XRT" / e.path().filename()), readFile(e.path()));
    }
    app::Settings settings{};
    ASSERT_TRUE(app::readSettingsFile((userFolder() / app::kSettingsFileName).string(), settings));
    EXPECT_EQ(settings, app::defaultSettings());
    EXPECT_NE(readFile(userFolder() / "ronkavox.conf").find("\noutput_device ="), std::string::npos);
    if (::geteuid() == 0) {
        struct stat st {};
        ASSERT_EQ(::stat((userFolder() / "User Files/XRT/XRT.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
    }

    // In between, the user changes the example set (its settings file goes,
    // a recording is replaced), switches to the user sets and to another
    // port in the window, and forwards the telemetry to a dashboard.
    const fs::path xrt = userFolder() / "User Files/XRT";
    fs::remove(xrt / "XRT.dat");
    const std::string ownTurbo = readFile(xrt / "XRT_backfire1.wav");
    fs::copy_file(xrt / "XRT_backfire1.wav", xrt / "XRT_turbo.wav", fs::copy_options::overwrite_existing);
    const int port = test::freeUdpPort();
    settings.outgauge_port = port;
    settings.user_mode = 1;
    ASSERT_TRUE(app::writeSettingsFile((userFolder() / app::kSettingsFileName).string(), settings));
    test::UdpReceiver dashboard;
    std::ofstream(userFolder() / "ronkavox.conf", std::ios::app)
        << "forward = 127.0.0.1:" << dashboard.port() << "\n";
    giveToUser(userFolder());

    // Second start: the XRT plays the user's set from the user's folder,
    // which now has no settings file ("NO DATA"; the installed example still
    // has one), and the datagrams go on to the dashboard.
    {
        auto program = run({"--log"});
        ASSERT_TRUE(waitFor(*program, "sets: ")) << program->output();
        ASSERT_TRUE(waitFor(*program, "car: XR GT TURBO", port)) << program->output();
        ASSERT_TRUE(waitFor(*program, "state: NO DATA", port)) << program->output();
        program->signal(SIGTERM);
        ASSERT_EQ(program->waitExit(20s), 0) << program->output();
    }
    EXPECT_FALSE(fs::exists(xrt / "XRT.dat"));
    EXPECT_EQ(readFile(xrt / "XRT_turbo.wav"), ownTurbo);
    app::Settings after{};
    ASSERT_TRUE(app::readSettingsFile((userFolder() / app::kSettingsFileName).string(), after));
    EXPECT_EQ(after.outgauge_port, port);
    EXPECT_EQ(after.user_mode, 1);
    dashboard.drain(200);
    ASSERT_FALSE(dashboard.received.empty());
    telemetry::OutGaugeFrame first;
    ASSERT_TRUE(telemetry::decodeOutGaugeFrame(dashboard.received.front(), first));
    EXPECT_EQ(first.car, "XRT");

    EXPECT_EQ(snapshot(prefix()), installedTree) << "the program wrote into the installed tree";
}

}  // namespace
}  // namespace ronka
