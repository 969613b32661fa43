// Writes that cannot happen: a full disk and a read-only program folder.
// Whatever fails, a file that was there stays as it was, no half-written or
// temporary file is left behind, and the failure is not taken for success.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fake_messages.h"
#include "ui/port/port_dialog_logic.h"
#include "ui/port/settings_file_port_host.h"
#include "app/program.h"
#include "app/settings_file.h"
#include "engine/random_source.h"
#include "engine/status_view.h"
#include "engine/timer.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "file_faults.h"
#include "soundset/sound_set_record.h"
#include "telemetry/poll_reactor.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace ronka {
namespace {

namespace fs = std::filesystem;

// Every file under a folder with its contents.
std::vector<std::pair<std::string, std::string>> snapshot(const test::TempDir& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), dir.path()).string();
        files.emplace_back(rel, dir.read(rel));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One way the program writes a file, with what it writes.
struct Writer {
    const char* name;
    const char* file;  // relative to the program folder
    std::function<bool(const std::string& root)> write;
};

soundset::SoundSetRecord changedSet() {
    soundset::SoundSetRecord rec = soundset::SoundSetRecord::defaults();
    rec.set(soundset::pos::rpm_on1, 2500);
    return rec;
}

app::Settings changedSettings() {
    app::Settings s = app::defaultSettings();
    s.vol_knob[7][1] = 17;
    s.outgauge_port = 30000;
    return s;
}

const Writer kWriters[] = {
    {"SetFile", "User Files/XRT/XRT.dat",
     [](const std::string& root) { return soundset::writeSetFile(root, "XRT", changedSet()); }},
    {"SettingsAtShutdown", "ronka.dat",
     [](const std::string& root) {
         return app::writeSettingsFile((fs::path(root) / app::kSettingsFileName).string(), changedSettings());
     }},
    {"PortDialogOk", "ronka.dat",
     [](const std::string& root) {
         app::Settings s = changedSettings();
         test::FakeMessages messages;
         ui::SettingsFilePortHost host((fs::path(root) / app::kSettingsFileName).string(), messages);
         ui::PortDialogLogic dialog(s, host);
         dialog.textChanged("30000");
         return dialog.accept();
     }},
};

enum class Fault { FullDisk, ReadOnlyFolder };

struct FaultCase {
    Fault fault;
    Writer writer;
    bool fileExists;  // a file of an earlier run is there
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << (c.fault == Fault::FullDisk ? "full disk, " : "read-only folder, ") << c.writer.file;
}

class WriteFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        root.write("User Files/XRT/XRT_on_low.wav", "RIFF");
        if (GetParam().fileExists) root.write(GetParam().writer.file, "from an earlier run\r\n");
    }
    test::TempDir root;
};

TEST_P(WriteFault, FailsAndLeavesTheFolderAsItWas) {
    const FaultCase& c = GetParam();
    const auto before = snapshot(root);
    {
        // The disk has room for a few bytes, or the file's folder cannot be
        // written to.
        std::unique_ptr<test::FileSizeLimit> full;
        std::unique_ptr<test::ReadOnlyFolder> readOnly;
        if (c.fault == Fault::FullDisk) {
            full = std::make_unique<test::FileSizeLimit>(40);
        } else {
            readOnly = std::make_unique<test::ReadOnlyFolder>((root / c.writer.file).parent_path());
            if (readOnly->writable()) GTEST_SKIP() << "this system lets the test write into a read-only folder";
        }
        EXPECT_FALSE(c.writer.write(root.str()));
    }
    EXPECT_EQ(snapshot(root), before);

    // Once there is room again, the same write goes through.
    EXPECT_TRUE(c.writer.write(root.str()));
    EXPECT_NE(root.read(c.writer.file), "from an earlier run\r\n");
}

std::vector<FaultCase> allCases() {
    std::vector<FaultCase> cases;
    for (Fault f : {Fault::FullDisk, Fault::ReadOnlyFolder})
        for (const Writer& w : kWriters)
            for (bool exists : {true, false}) cases.push_back({f, w, exists});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteFault, ::testing::ValuesIn(allCases()), [](const auto& p) {
    return std::string(p.param.fault == Fault::FullDisk ? "FullDisk" : "ReadOnly") + p.param.writer.name +
           (p.param.fileExists ? "Replacing" : "New");
});

// The program started from a folder it cannot write to (a read-only
// installation or medium): it runs, and its shutdown changes nothing there.
class ReadOnlyProgramFolder : public ::testing::Test {
protected:
    std::unique_ptr<app::Program> make() {
        return std::make_unique<app::Program>(
            app::ProgramServices{sound, messages, reactor, fuelTimer, random, keys, view, root.str(), root.str(), settingsTimer,
                                 errors});
    }

    test::TempDir root;
    test::FakeSoundLibrary sound;
    test::FakeMessages messages;
    telemetry::PollReactor reactor;
    int64_t now = 0;
    engine::VirtualTimer fuelTimer{[this] { return now; }, 3000, false};
    engine::VirtualTimer settingsTimer{[this] { return now; }, app::kSettingsWriteDelayMs, false};
    std::ostringstream errors;
    engine::SeededRandom random{1};
    engine::NoKeys keys;
    engine::NullStatusView view;
};

TEST_F(ReadOnlyProgramFolder, WithoutSettingsItRunsOnTheDefaults) {
    const auto before = snapshot(root);
    test::ReadOnlyFolder readOnly(root.path());
    if (readOnly.writable()) GTEST_SKIP() << "this system lets the test write into a read-only folder";

    auto p = make();
    p->startUp();
    // What the default file would have held: knob 10, port 35555, built-in
    // sets, every layer on; not a program that is silent on a random port.
    const app::AppState& s = p->state();
    EXPECT_EQ(s.settings.outgauge_port, 35555);
    app::Settings expected = app::defaultSettings();
    expected.vol_knob[0][0] = 10;
    EXPECT_EQ(s.settings, expected);
    EXPECT_EQ(s.engine.master_vol, -1200);
    p->shutDown(100, 200);
    EXPECT_EQ(snapshot(root), before);
}

TEST_F(ReadOnlyProgramFolder, ItsSettingsAreReadAndKeptAsTheyWere) {
    app::Settings stored = app::defaultSettings();
    stored.outgauge_port = test::freeUdpPort();
    stored.vol_knob[19][0] = 20;
    stored.layer_table[2][0][19] = 0;
    ASSERT_TRUE(app::writeSettingsFile((root / app::kSettingsFileName).string(), stored));
    const auto before = snapshot(root);
    test::ReadOnlyFolder readOnly(root.path());
    if (readOnly.writable()) GTEST_SKIP() << "this system lets the test write into a read-only folder";

    auto p = make();
    p->startUp();
    EXPECT_TRUE(p->state().listening);
    EXPECT_EQ(p->state().settings.vol_knob[19][0], 20);
    p->state().settings.vol_knob[19][0] = 3;
    p->shutDown(100, 200);
    EXPECT_EQ(snapshot(root), before);
}

}  // namespace
}  // namespace ronka
