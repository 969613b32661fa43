// The play buttons and the fuel warning preview.
#include "ui/editor/effect_play.h"

#include <gtest/gtest.h>

#include "fake_sound_library.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {
namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;
using soundset::SoundSetRecord;

// Each test gets a fresh fake library, a default record and a fuel preview whose timer reads the
// fixture's own clock.
class EffectPlay : public ::testing::Test {
protected:
    EffectPlay() {
        static constexpr uint8_t kWav[] = {'R', 'I', 'F', 'F'};
        // Each slot gets its own handle from the fake, so the expected strings can tell the slots
        // apart.
        for (auto& b : slots) b = lib.dsCreateDSB(kWav, 1, nullptr);
        // Clears the buffer-creation calls so that take() returns only what the test itself
        // caused.
        lib.calls.clear();
    }
    // Formats a slot's handle the way the fake writes it in its call log.
    std::string h(int s) const { return std::to_string(slots[static_cast<std::size_t>(s)]); }
    // Returns the logged calls and empties the log, so each check sees only the calls made since
    // the last one.
    std::vector<std::string> take() { return std::exchange(lib.calls, {}); }

    test::FakeSoundLibrary lib;
    SoundSetRecord record = SoundSetRecord::defaults();
    engine::DerivedValues derived;
    soundset::SlotBuffers slots{};
    // The valve and the looped sounds add this value to their own volume; the expected volumes
    // below include it.
    int32_t master_vol = -1200;
    int32_t car = 7;
    EditorValues values{record, derived, slots, master_vol, car};
    int64_t now = 0;
    engine::VirtualTimer timer2{[this] { return now; }, 0, false};
    FuelPreview fuel{timer2};
};

// Index n of shift_play maps to shift_up1 + n - 1 with the volume at shift_up_vol + n - 1, so
// index 3 plays shift_up1 + 2 at -300. Index 0 of the down row is shift_r. Out-of-range indices
// log nothing.
TEST_F(EffectPlay, OneShotsPlayAtTheirVolume) {
    record.set(pos::shift_up_vol + 2, -300);
    record.set(pos::shift_down_vol, -400);
    record.set(pos::backfire_vol + 1, -500);
    record.set(pos::valve_vol, -600);
    pressPlayButton(PlayButton::shift_play, 3, values, lib);
    pressPlayButton(PlayButton::shift_play_down, 0, values, lib);
    // No volume is set for this entry, so it plays at the record's value of 0.
    pressPlayButton(PlayButton::shift_play_down, 6, values, lib);
    pressPlayButton(PlayButton::shift_play_backfire, 2, values, lib);
    // -600 plus master_vol -1200 gives the -1800 expected below.
    pressPlayButton(PlayButton::shift_play_valve, 1, values, lib);  // the valve adds master_vol
    pressPlayButton(PlayButton::shift_play, 0, values, lib);       // no such index
    pressPlayButton(PlayButton::shift_play, 8, values, lib);
    EXPECT_EQ(take(), (std::vector<std::string>{"PlayEx " + h(slot::shift_up1 + 2) + " -300",
                                                "PlayEx " + h(slot::shift_r) + " -400",
                                                "PlayEx " + h(slot::shift_down1 + 5) + " 0",
                                                "PlayEx " + h(slot::backfire2) + " -500",
                                                "PlayEx " + h(slot::valve) + " -1800"}));
}

// A first press sets up and starts the loop; a second press on the same button stops it.
TEST_F(EffectPlay, LoopsToggle) {
    record.set(pos::turbo_freq, 1000);
    record.set(pos::turbo_vol, -500);
    // The frequency is 44100 plus the stored offset: 1000 gives 45100. The volume is -500 + -1200
    // = -1700.
    pressPlayButton(PlayButton::play_turbo, 0, values, lib);
    EXPECT_EQ(take(), (std::vector<std::string>{"SetFrequency " + h(slot::turbo) + " 45100",
                                                "SetVolume " + h(slot::turbo) + " -1700", "PlayNR " + h(slot::turbo)}));
    pressPlayButton(PlayButton::play_turbo, 0, values, lib);
    EXPECT_EQ(take(), (std::vector<std::string>{"Stop " + h(slot::turbo)}));
    // Only a volume call is logged here; -2200 already includes the -1200 master value.
    pressPlayButton(PlayButton::play_road_noise, 0, values, lib);  // no frequency
    EXPECT_EQ(take(), (std::vector<std::string>{"SetVolume " + h(slot::road_noise) + " -2200",
                                                "PlayNR " + h(slot::road_noise)}));
    pressPlayButton(PlayButton::play_brakes, 0, values, lib);
    // With no offset stored, the brakes play at the 44100 base.
    EXPECT_EQ(take()[0], "SetFrequency " + h(slot::brakes) + " 44100");
}

// Seven shift-up entries use indices 1 to 7; the down row uses indices 0 to 6, so index 7 there
// maps to -1, meaning no slot.
TEST_F(EffectPlay, PlayButtonsShowWhileTheirSlotHoldsABuffer) {
    EXPECT_EQ(playButtonSlot(PlayButton::shift_play, 1), slot::shift_up1);
    EXPECT_EQ(playButtonSlot(PlayButton::shift_play, 7), slot::shift_up1 + 6);
    EXPECT_EQ(playButtonSlot(PlayButton::shift_play_down, 0), slot::shift_r);
    EXPECT_EQ(playButtonSlot(PlayButton::shift_play_down, 1), slot::shift_down1);
    EXPECT_EQ(playButtonSlot(PlayButton::shift_play_backfire, 1), slot::backfire1);
    EXPECT_EQ(playButtonSlot(PlayButton::shift_play_valve, 1), slot::valve);
    EXPECT_EQ(playButtonSlot(PlayButton::play_turbo, 0), slot::turbo);
    EXPECT_EQ(playButtonSlot(PlayButton::play_brakes, 0), slot::brakes);
    EXPECT_EQ(playButtonSlot(PlayButton::play_road_noise, 0), slot::road_noise);
    EXPECT_EQ(playButtonSlot(PlayButton::shift_play_down, 7), -1);
}

TEST_F(EffectPlay, TheFuelPreviewRepeatsNoFasterThanEvery100Ms) {
    // A new set's interval is 5 ms; the file keeps it, the preview does not follow it.
    ASSERT_EQ(record.fuel_interval(), 5);
    // The first press clamps the 5 ms interval to 100, plays at the volume shown below and
    // switches the caption to Stop. The record still keeps 5.
    fuel.press(values, lib);
    EXPECT_TRUE(fuel.running());
    EXPECT_EQ(timer2.interval(), 100);
    EXPECT_EQ(fuel.caption(), kFuelStopCaption);
    EXPECT_EQ(take(), (std::vector<std::string>{"SetVolume " + h(slot::fuel) + " -1200", "PlayNR " + h(slot::fuel)}));
    EXPECT_EQ(record.fuel_interval(), 5);

    // A tick only replays the sound; the volume set on the press still applies.
    fuel.tick(values, lib);
    EXPECT_EQ(take(), (std::vector<std::string>{"PlayNR " + h(slot::fuel)}));

    // Dragging the interval applies at once, also while it runs.
    record.set(pos::fuel_interval, 2500);
    fuel.intervalChanged(record);
    EXPECT_EQ(timer2.interval(), 2500);
    record.set(pos::fuel_interval, -7);
    // A negative interval is clamped up to the 100 ms floor, like the 5 ms default.
    fuel.intervalChanged(record);
    EXPECT_EQ(timer2.interval(), 100);

    fuel.press(values, lib);
    EXPECT_FALSE(fuel.running());
    EXPECT_EQ(fuel.caption(), kFuelPlayCaption);
    EXPECT_EQ(take(), (std::vector<std::string>{"Stop " + h(slot::fuel)}));
}

TEST_F(EffectPlay, OtherWindowsStopTheFuelPreview) {
    fuel.press(values, lib);
    // switchOff stops the preview but leaves the caption as it was.
    fuel.switchOff();  // a change of tab, Save, a car change, the test run
    EXPECT_FALSE(fuel.running());
    EXPECT_EQ(fuel.caption(), kFuelStopCaption);  // keeps its text
    fuel.press(values, lib);
    take();
    // A WAV button stops a running preview, logs Stop and restores the Play caption.
    fuel.wavButtonPressed(values, lib);
    EXPECT_FALSE(fuel.running());
    EXPECT_EQ(fuel.caption(), kFuelPlayCaption);
    EXPECT_EQ(take(), (std::vector<std::string>{"Stop " + h(slot::fuel)}));
}

}  // namespace
}  // namespace ronka::ui::editor
