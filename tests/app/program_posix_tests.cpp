// The program in a folder it cannot write to (permissions taken away for
// this thread, as an ordinary user has them; Linux).

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "program_test_fixture.h"
#include "read_only_folder.h"
#include "telemetry/outgauge_frame.h"

namespace ronka::app {
namespace {

TEST_F(ProgramTest, AFolderThatCannotBeWrittenRunsOnTheDefaultsAndSaysSoOnce) {
    test::ReadOnlyFolder readOnly(root.path());
    auto p = make();
    p->startUp();
    AppState& s = p->state();
    // The defaults, not zeros: knob 10, every layer on, the default port.
    EXPECT_EQ(s.settings.vol_knob[7][1], 10);
    EXPECT_EQ(s.settings.layer_table[0][0][7], 1);
    EXPECT_EQ(s.settings.import_preview_vol, -500);
    EXPECT_EQ(s.settings.win_top, 6420);
    EXPECT_EQ(s.listen_port, 35555);
    EXPECT_EQ(s.engine.master_vol, -1200);
    telemetry::OutGaugeFrame f;
    f.time = 10;
    f.car = "XRT";
    p->onDatagram(telemetry::encodeOutGauge(f));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(view.mute[static_cast<std::size_t>(k)], 159 + 2 * k) << k;
    EXPECT_EQ(view.knobText, "10");

    // Changes that cannot be written either are not said again.
    s.settings.vol_knob[7][1] = 17;
    p->settingsChanged();
    now += kSettingsWriteDelayMs;
    p->onSettingsTimerTick();
    p->shutDown(0, 0);
    EXPECT_FALSE(std::filesystem::exists(root / kSettingsFileName));
    EXPECT_EQ(std::count(view.statusLog.begin(), view.statusLog.end(), kTextSettingsNotSaved), 1);
    const std::string said = errors.str();
    EXPECT_EQ(said.find("settings cannot be saved"), said.rfind("settings cannot be saved")) << said;
    EXPECT_NE(said.find((root / kSettingsFileName).string() + ": " + std::generic_category().message(EACCES)),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace ronka::app
