// The editor's value controls as the window hands them the pointer (window
// twips) and the user's slider, scroll bar and text box actions: what the
// record, modified_flag, the captions, the sliders, the strips and the
// editor's Timer2 show afterwards.
#include <gtest/gtest.h>

#include "fake_sound_library.h"
#include "soundset/slots.h"
#include "ui/editor/editor_logic.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;
using soundset::SoundSetRecord;

// Car index stored as selected_car and passed to drawStrip, so each expected strip is drawn for
// the same car the editor shows.
constexpr int kXRT = 7;

// The program behind the editor: one car with every slot loaded.
class Program final : public EditorHost, public SaveFormsHost {
public:
    // Keeps references to the fixture's engine state and fake sound library; the fixture declares
    // both before this object, so they outlive it.
    Program(engine::EngineState& e, test::FakeSoundLibrary& sound) : e_(e), sound_(sound) {}
    void playClick() override {}
    // Whatever car index it is asked for, every slot gets a fresh buffer made from the same four
    // bytes and the record goes back to defaults, so each test starts from a full set with default
    // values.
    void loadCar(int) override {
        static constexpr uint8_t kWav[] = {'R', 'I', 'F', 'F'};
        for (auto& b : e_.slots) b = sound_.dsCreateDSB(std::span<const uint8_t>(kWav), 1, nullptr);
        e_.record = SoundSetRecord::defaults();
    }
    bool chooseCar() override { return false; }
    void showLoadedLayers() override {}
    void setWatchdog(bool) override {}
    void editorClosed() override {}
    // The import window: the slot's new file did not load.
    WavOutcome assignWav(int code) override {
        // Frees the buffer of the slot whose code was given and reports {true, std::nullopt}; the
        // last test expects the editor then to hold 0 in that slot and grey its indicator.
        sound_.dsFree(e_.slots[static_cast<std::size_t>(soundset::slotIndexByCode(code))]);
        return {true, std::nullopt};
    }
    void removeWav(int) override {}
    void playSavedSound() override {}
    bool writeSet() override { return true; }
    void runModal(SaveForm) override {}

private:
    engine::EngineState& e_;
    test::FakeSoundLibrary& sound_;
};

// Members are built in declaration order, so the tables come before e, and e, the timers, sound
// and program all come before logic, which takes references to them in its initializer.
class EditorValuesTest : public ::testing::Test {
protected:
    // The modes and car are set before load() and shown(), and the sound calls are cleared
    // afterwards, so each test's sound.calls holds only what the test itself caused.
    EditorValuesTest() {
        e.edit_mode = 1;
        e.user_mode = 1;
        e.selected_car = kXRT;
        logic.load();
        logic.shown();
        sound.calls.clear();
    }

    // The middle of a control in window twips; its page shown first (a
    // change of tab silences the previews).
    std::pair<double, double> at(Kind kind, int id, int index = 0) {
        // Tabs are numbered from 1 and pages from 0, so page p is shown by tab p + 1; controls on
        // kWindowPage need no tab change.
        const EditorPlace& p = place(placeIndex(kind, id, index));
        // Calling at() therefore has a side effect: it may change the tab, which is why a test can
        // call it only to bring a page up.
        if (p.page != kWindowPage && logic.view().currentTab != p.page + 1) logic.selectTab(p.page + 1);
        const TwipRect r = windowRect(p);
        return {r.left + r.width / 2.0, r.top + r.height / 2.0};
    }
    // Presses a drag label, moves the pointer by `dy` twips in `steps`
    // equal events (negative is up) and releases it.
    void drag(DragLabelId id, int index, double dy, int steps = 1, int buttons = kLeftButton) {
        const auto [x, y] = at(Kind::ValueLabel, static_cast<int>(id), index);
        logic.press(kLeftButton, x, y);
        // Event i lands at y + dy * i / steps, so the last move ends exactly at y + dy; for
        // example dy = -9000 in 30 steps moves 300 twips up per event.
        for (int i = 1; i <= steps; ++i) logic.move(buttons, x, y + dy * i / steps);
        // The release always reports the left button, whatever `buttons` the moves carried.
        logic.release(kLeftButton, x, y + dy);
    }
    // A press and a release at the same point, i.e. a click with the given button.
    void press(Kind kind, int id, int index, int button) {
        const auto [x, y] = at(kind, id, index);
        logic.press(button, x, y);
        logic.release(button, x, y);
    }
    std::string caption(DragLabelId id, int index) {
        return logic.control(Kind::ValueLabel, static_cast<int>(id), index).text;
    }
    const StripPicture& strip(Strip s) { return logic.view().strips[static_cast<std::size_t>(s)]; }

    engine::KnobTable knobs{};
    engine::LayerTable layers{};
    engine::EngineState e{knobs, layers};
    int32_t modified = 0, tab = 1;
    int64_t now = 0;
    // Both timers start disabled and read `now`, which no test advances; the tests fire the
    // handlers directly through onTimer1 and onTimer2.
    engine::VirtualTimer timer1{[this] { return now; }, 10, false};
    engine::VirtualTimer timer2{[this] { return now; }, 5000, false};
    test::FakeSoundLibrary sound;
    Program program{e, sound};
    EditorLogic logic{{e, modified, tab}, program, program, sound, timer1, timer2};
};

TEST_F(EditorValuesTest, ACrossoverDragPushesItsGroupShowsItAndRedrawsItsStrip) {
    ASSERT_EQ(modified, 0);
    // Taken before the drag so the test can show that the LOW bar's border moved once the
    // crossover changed.
    const int lowLeft = strip(Strip::On).bars[1].border.left;
    // 9000 twips up: rpm_label1 from 2000 to 11000, past both neighbours.
    drag(DragLabelId::rpm_label_on, 1, -9000, 30);
    // The group keeps its points in order: 5000 and 8000 are pushed up to 11000 instead of being
    // left below point 1.
    EXPECT_EQ(e.record.rpm_on(1), 11000);
    EXPECT_EQ(e.record.rpm_on(2), 11000);
    EXPECT_EQ(e.record.rpm_on(3), 11000);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(caption(DragLabelId::rpm_label_on, k), "11000");
    EXPECT_EQ(modified, 1);
    EXPECT_NE(strip(Strip::On).bars[1].border.left, lowLeft);
    // The shown strip must equal a full redraw from the record and slots, not merely have changed.
    EXPECT_EQ(strip(Strip::On), drawStrip(Strip::On, e.record, e.slots, kXRT));
    // Back down: the pushed points stay where they were pushed.
    drag(DragLabelId::rpm_label_on, 1, 9000, 30);
    EXPECT_EQ(e.record.rpm_on(1), 2000);
    EXPECT_EQ(e.record.rpm_on(2), 11000);
    EXPECT_EQ(caption(DragLabelId::rpm_label_on, 1), "2000");
    // The throttle-off group was never touched.
    EXPECT_EQ(e.record.rpm_off(1), 2000);
}

TEST_F(EditorValuesTest, SlowUpwardDragsNeverChangeAValueDownwardOnesAlwaysDo) {
    // 40 events of 5 twips up must leave band 2's volume at 0.
    drag(DragLabelId::vol_Label, 2, -5 * 40, 40);  // 5 twips up per event
    EXPECT_EQ(e.record.band_vol(2), 0);
    // 40 events of 5 twips down each take 10 off: 5000 - 400 = 4600 for the throttle-off point
    // behind label index 5.
    drag(DragLabelId::rpm_label_off, 5, 5 * 40, 40);  // 5 twips down per event
    EXPECT_EQ(e.record.rpm_off(2), 5000 - 40 * 10);
    EXPECT_EQ(caption(DragLabelId::rpm_label_off, 5), "4600");
}

TEST_F(EditorValuesTest, RightPressesResetAndRedrawWhatTheLabelShows) {
    // pos::band_vol + 2 is band 3, the MID band, drawn as bars[2]; display_new_setting redraws it
    // at top 31.
    e.record.set(pos::band_vol + 2, -2000);
    logic.display_new_setting();
    ASSERT_EQ(strip(Strip::On).bars[2].border.top, 31);
    // A right press resets band 3 to 0, and the bar's top returns to 0 in the same call.
    press(Kind::ValueLabel, static_cast<int>(DragLabelId::vol_Label), 3, kRightButton);
    EXPECT_EQ(e.record.band_vol(3), 0);
    EXPECT_EQ(strip(Strip::On).bars[2].border.top, 0) << "the MID bar grows to full height at once";
    EXPECT_EQ(caption(DragLabelId::vol_Label, 3), "0");
    EXPECT_EQ(modified, 1);
}

TEST_F(EditorValuesTest, AFrequencyLabelMovesItsSliderAndTheSliderItsLabel) {
    const int slider = static_cast<int>(SliderId::freq_Slider);
    // A drag of a million twips up stops at 44100, and the slider at the same index follows.
    drag(DragLabelId::freq_Label, 2, -1e6);  // far above 44100
    EXPECT_EQ(e.record.band_freq(2), 44100);
    EXPECT_EQ(logic.control(Kind::Slider, slider, 2).value, 44100);
    // A slider value is stored as given and written into its label.
    logic.userMovedSlider(SliderId::freq_Slider, 2, -300);
    EXPECT_EQ(e.record.band_freq(2), -300);
    EXPECT_EQ(caption(DragLabelId::freq_Label, 2), "-300");
    // The slider's right press resets both the record and the slider to 0.
    logic.userPressedSlider(SliderId::freq_Slider, 2, kRightButton);
    EXPECT_EQ(e.record.band_freq(2), 0);
    EXPECT_EQ(logic.control(Kind::Slider, slider, 2).value, 0);
    EXPECT_EQ(caption(DragLabelId::freq_Label, 2), "0");
    // Another index is left alone.
    EXPECT_EQ(logic.control(Kind::Slider, slider, 1).value, 0);
}

TEST_F(EditorValuesTest, EffectSlidersRecomputeTheirDerivedValues) {
    // Slider index 2 lands in derived array element [1]: the arrays count from 0, the indices from
    // 1.
    logic.userMovedSlider(SliderId::backfire_Slider, 2, 3);
    EXPECT_EQ(e.derived.backfire_threshold[1], 40);
    EXPECT_EQ(modified, 1);
    logic.userMovedSlider(SliderId::valve_Slider, 1, 5);
    EXPECT_EQ(e.record.valve_spring(1), 5.0f);
    // Beyond the slider's end from a wheel or key: brought into range.
    logic.userMovedSlider(SliderId::backfire_Slider, 1, 99);
    EXPECT_EQ(e.record.backfire_timing(1), 10);
    EXPECT_EQ(logic.control(Kind::Slider, static_cast<int>(SliderId::backfire_Slider), 1).value, 10);
}

TEST_F(EditorValuesTest, TextBoxesAndScrollBarsKeepEachOtherInStep) {
    struct Case {
        BoxId box;
        std::string typed;
        double stored;
        std::string shown;
        int bar;
    };
    // Each row gives text typed, value stored, text shown and bar position: the range bar stands
    // at ten times the value (4.6 gives 46), the frequency bar at a tenth (44100 gives 4410),
    // "50000" is brought to 44100, "25" to 20, and an empty box stores 1.0.
    const Case cases[] = {
        {BoxId::gbl_range_label, "", 1.0, "1.0 ", 10},
        {BoxId::gbl_range_label, "4.55", 4.6f, "4.6 ", 46},
        {BoxId::gbl_freq_offset_label, "50000", 44100, "44100", 4410},
        {BoxId::gbl_range_dt_off_label, "25", 20, "20.0 ", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        modified = 0;
        // Each row starts from modified = 0 so that every edit must set it again.
        logic.userEditedText(c.box, c.typed);
        EXPECT_EQ(e.record.value(numberBoxInfo(c.box).field), c.stored);
        EXPECT_EQ(logic.control(Kind::TextBox, static_cast<int>(c.box)).text, c.shown);
        EXPECT_EQ(logic.control(Kind::ScrollBar, static_cast<int>(c.box)).value, c.bar);
        EXPECT_EQ(modified, 1);
    }
    // 4.04 while the bar stands at 40: stored as typed, the text kept.
    logic.userMovedBar(BoxId::gbl_range_label, 40);
    EXPECT_EQ(logic.control(Kind::TextBox, static_cast<int>(BoxId::gbl_range_label)).text, "4.0 ");
    logic.userEditedText(BoxId::gbl_range_label, "4.04");
    EXPECT_EQ(e.record.gbl_range(), 4.04f);
    EXPECT_EQ(logic.control(Kind::TextBox, static_cast<int>(BoxId::gbl_range_label)).text, "4.04");
    EXPECT_EQ(logic.control(Kind::ScrollBar, static_cast<int>(BoxId::gbl_range_label)).value, 40);
}

TEST_F(EditorValuesTest, GroupButtonsStepTheirGroupAndShowIt) {
    const int up = 0, down = 1;
    // 500 clicks of the up button take bands 1 to 4 from 0 to 50000, 100 per click; band 5 is
    // outside the group and stays 0.
    for (int i = 0; i < 500; ++i) press(Kind::GroupButton, static_cast<int>(GroupButton::Command2), up, kLeftButton);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(e.record.band_freq(i), 50000) << "no limit on the group step";
        EXPECT_EQ(caption(DragLabelId::freq_Label, i), "50000");
        EXPECT_EQ(logic.control(Kind::Slider, static_cast<int>(SliderId::freq_Slider), i).value, 0)
            << "the sliders stay";
    }
    EXPECT_EQ(e.record.band_freq(5), 0);
    // The seven shift-up volumes start at -1950, and the right press on the lower button must
    // leave each at exactly -2000.
    for (int n = 1; n <= 7; ++n) e.record.set(pos::shift_up_vol + n - 1, -1950);
    press(Kind::GroupButton, static_cast<int>(GroupButton::shift_up_lump), down, kRightButton);
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(e.record.shift_up_vol(n), -2000);
        EXPECT_EQ(caption(DragLabelId::Label2, n), "-2000");
    }
    EXPECT_EQ(modified, 1);
}

TEST_F(EditorValuesTest, TheFuelPreviewRepeatsAtTheIntervalTheLabelSets) {
    const int fuel = e.slots[slot::fuel];
    press(Kind::PlayButton, kPlayFuel, 0, kLeftButton);
    EXPECT_TRUE(timer2.enabled());
    // The timer is running at the 100 ms interval; the press also starts one play at once.
    EXPECT_EQ(timer2.interval(), 100) << "a new set's 5 ms repeats no faster than every 100 ms";
    EXPECT_EQ(logic.control(Kind::PlayButton, kPlayFuel).text, kFuelStopCaption);
    EXPECT_EQ(sound.calls.back(), "PlayNR " + std::to_string(fuel));
    // Right press on the interval: 5 s at once, while the preview runs.
    press(Kind::ValueLabel, static_cast<int>(DragLabelId::fuel_interval_Label), 0, kRightButton);
    EXPECT_EQ(caption(DragLabelId::fuel_interval_Label, 0), "5");
    EXPECT_EQ(timer2.interval(), 5000);
    // Dragged far down the interval stops at 100 ms, shown in seconds as "0.1".
    drag(DragLabelId::fuel_interval_Label, 0, 1e6);
    EXPECT_EQ(e.record.fuel_interval(), 100);
    EXPECT_EQ(caption(DragLabelId::fuel_interval_Label, 0), "0.1");
    EXPECT_EQ(timer2.interval(), 100);
    sound.calls.clear();
    // Each timer2 tick plays the fuel buffer once more, with nothing else.
    logic.onTimer2();
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlayNR " + std::to_string(fuel)}));
    // A second left press stops the repeat and restores the play caption.
    press(Kind::PlayButton, kPlayFuel, 0, kLeftButton);
    EXPECT_FALSE(timer2.enabled());
    EXPECT_EQ(logic.control(Kind::PlayButton, kPlayFuel).text, kFuelPlayCaption);
}

TEST_F(EditorValuesTest, PlayButtonsAndEffectLabelsReachTheSoundAtOnce) {
    const int turbo = e.slots[slot::turbo];
    press(Kind::PlayButton, static_cast<int>(PlayButton::play_turbo), 0, kLeftButton);
    ASSERT_TRUE(sound.dsIsPlaying(turbo));
    sound.calls.clear();
    // The sound gets the new volume while it plays: the record's value plus master_vol.
    drag(DragLabelId::Label2_turbo, 0, 100);  // ten steps down
    EXPECT_EQ(e.record.turbo_vol(), -600);
    EXPECT_EQ(sound.calls.back(), "SetVolume " + std::to_string(turbo) + " " + std::to_string(-600 + e.master_vol));
    // At the frequency label's top the derived turbo base frequency is 88200.
    drag(DragLabelId::freq_Label_turbo, 0, -1e6);
    EXPECT_EQ(e.derived.turbo_base_freq, 88200);
    press(Kind::PlayButton, static_cast<int>(PlayButton::play_turbo), 0, kRightButton);
    EXPECT_FALSE(sound.dsIsPlaying(turbo));
    // A one-shot plays at its field alone.
    at(Kind::PlayButton, static_cast<int>(PlayButton::shift_play), 3);
    sound.calls.clear();
    press(Kind::PlayButton, static_cast<int>(PlayButton::shift_play), 3, kLeftButton);
    // Button index 3 plays slot shift_up1 + 2 once, with PlayEx and a last argument of 0.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlayEx " + std::to_string(e.slots[slot::shift_up1 + 2]) + " 0"}));
}

TEST_F(EditorValuesTest, ALostReleaseOrFocusLossEndsTheDragForGood) {
    const auto [x1, y1] = at(Kind::ValueLabel, static_cast<int>(DragLabelId::rpm_label_on), 1);
    const auto [x2, y2] = at(Kind::ValueLabel, static_cast<int>(DragLabelId::rpm_label_on), 2);
    logic.press(kLeftButton, x1, y1);
    // Released outside the window; the pointer comes back without a button
    // and the user then holds a button over another label without pressing
    // it (a press elsewhere that the window never saw).
    logic.move(0, x2, y2 + 3000);
    // The left button is held but no press was seen, so this label must not start a drag.
    logic.move(kLeftButton, x2, y2);
    logic.move(kLeftButton, x2, y2 - 3000);
    // Nothing in the record changed and modified stayed 0.
    EXPECT_EQ(e.record, SoundSetRecord::defaults());
    EXPECT_EQ(modified, 0);
    // Focus lost in the middle of a drag: later moves change nothing.
    logic.press(kLeftButton, x1, y1);
    // 100 twips up add 100 rpm while the drag is live: 2000 becomes 2100.
    logic.move(kLeftButton, x1, y1 - 100);
    EXPECT_EQ(e.record.rpm_on(1), 2100);
    // After focusLost the same drag no longer reaches the record.
    logic.focusLost();
    logic.move(kLeftButton, x1, y1 - 3000);
    EXPECT_EQ(e.record.rpm_on(1), 2100);
}

TEST_F(EditorValuesTest, VolumeLabelsMoveOnlyWithTheLeftButtonAloneSplitLabelsWithAny) {
    // With both buttons held the volume label must not move.
    drag(DragLabelId::vol_Label_dt, 1, 100, 1, kLeftButton | kRightButton);
    EXPECT_EQ(e.record.dt_vol(1), 0);
    // Any button moves the split label: 500 twips up give 250, and caption index 0 shows 156
    // beside it.
    drag(DragLabelId::Label_dt_split_speed, 1, -500, 1, kRightButton);
    EXPECT_EQ(e.record.dt_split_speed(), 250);
    EXPECT_EQ(caption(DragLabelId::Label_dt_split_speed, 1), "250");
    EXPECT_EQ(caption(DragLabelId::Label_dt_split_speed, 0), "156");
    EXPECT_EQ(strip(Strip::OnDt), drawStrip(Strip::OnDt, e.record, e.slots, kXRT));
}

TEST_F(EditorValuesTest, TheShiftGroupButtonsTellTheirRightClick) {
    for (int id : {static_cast<int>(GroupButton::shift_up_lump), static_cast<int>(GroupButton::shift_down_lump)})
        for (int index : {0, 1}) {
            const auto [x, y] = at(Kind::GroupButton, id, index);
            // Both shift group buttons, at both indices, give the same tooltip; Command2 gives an
            // empty string.
            EXPECT_EQ(logic.toolTipAt(x, y), "Right Click \u00B1100");
        }
    const auto [x, y] = at(Kind::GroupButton, static_cast<int>(GroupButton::Command2), 0);
    EXPECT_EQ(logic.toolTipAt(x, y), "");
}

TEST_F(EditorValuesTest, AnImportThatLeftTheSlotEmptyLeavesItsIndicatorGrey) {
    ASSERT_NE(logic.control(Kind::Indicator, 0, 6).back, kIndicatorGrey);
    // WAV button 6 belongs to the off_low slot, whose indicator is index 6.
    press(Kind::WavButton, 6, 0, kLeftButton);
    EXPECT_EQ(e.slots[slot::off_low], 0);
    EXPECT_EQ(logic.control(Kind::Indicator, 0, 6).back, kIndicatorGrey);
    // The throttle-off strip keeps three bars once the off_low slot holds no buffer.
    EXPECT_TRUE(strip(Strip::Off).bars.size() == 3) << "its bar is gone";
}

}  // namespace
}  // namespace ronka::ui::editor
