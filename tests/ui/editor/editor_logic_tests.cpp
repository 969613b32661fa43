// The editor's rules without a display: opening, the full refresh, the tabs,
// Change car, Save, OK, Cancel, Close, the save prompt and the saved notice,
// over a program whose answers the tests script.
#include "ui/editor/editor_logic.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fake_sound_library.h"
#include "soundset/slots.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;
using Calls = std::vector<std::string>;

// Cars 1 and 19 have no turbo controls, while 7 and 17 do. Car 1 has four gears, which lets the
// tests see hidden shift rows.
constexpr int kUF1 = 1, kXRT = 7, kFXR = 17, kFZR = 19;

// The program behind the editor: sets "on disk" per car, the slots each car
// has, scripted answers of the car selection and the two forms.
class Program final : public EditorHost, public SaveFormsHost {
public:
    Program(engine::EngineState& e, int32_t& modified) : e_(e), modified_(modified) {}

    std::map<int, soundset::SoundSetRecord> sets;   // the set file of each car
    std::map<int, std::vector<int>> loadedSlots;    // the slots each car's folder fills
    std::deque<int> carChoices;                     // the car selection's answers; 0 closes without a car
    // Each modal run pops one action for its form. An empty queue makes runModal return without
    // any answer.
    std::deque<std::function<void(SaveForms&)>> promptActions, noticeActions;
    // When false, writeSet reports failure and stores nothing, so the tests can check that a
    // failed write never counts as saved.
    bool writeWorks = true;
    // Must point at the editor's own SaveForms before any scripted action runs; the fixture sets
    // it once the editor exists.
    SaveForms* forms = nullptr;
    Calls calls;
    // What the engine held while the question was open.
    std::vector<int32_t> editModeDuringPrompt;

    void playClick() override { calls.push_back("click"); }
    // Clears every slot and then gives each listed slot its own buffer, 101, 102 and so on in list
    // order; for XRT that is 101..104. The record is replaced only when the car has a set, so a
    // car without one keeps the previous record.
    void loadCar(int car) override {
        calls.push_back("load " + std::to_string(car));
        e_.slots.fill(0);
        audio::SoundBuffer next = 100;
        for (int s : loadedSlots[car]) e_.slots[static_cast<std::size_t>(s)] = ++next;
        if (sets.count(car)) e_.record = sets[car];
    }
    // Consumes one scripted answer per call. An empty queue and 0 both mean nothing was chosen:
    // the car, the record and the flag stay as they were. A real choice selects the car, loads it
    // and clears the modified flag.
    bool chooseCar() override {
        calls.push_back("choose");
        if (carChoices.empty()) return false;
        const int car = carChoices.front();
        carChoices.pop_front();
        if (car == 0) return false;
        e_.selected_car = car;
        loadCar(car);
        modified_ = 0;
        return true;
    }
    void showLoadedLayers() override { calls.push_back("layers"); }
    void setWatchdog(bool on) override { calls.push_back(on ? "watchdog on" : "watchdog off"); }
    void editorClosed() override { calls.push_back("closed"); }
    // Buffer 900 + code marks the slot as loaded. Returning the code's indicator lets the editor
    // light it without a full refresh.
    WavOutcome assignWav(int code) override {
        calls.push_back("import " + std::to_string(code));
        // The recording copied into the slot loads; its indicator is lit.
        e_.slots[static_cast<std::size_t>(soundset::slotIndexByCode(code))] = 900 + code;
        return {true, indicatorOfCode(code)};
    }
    void removeWav(int code) override {
        calls.push_back("remove " + std::to_string(code));
        e_.slots[static_cast<std::size_t>(soundset::slotIndexByCode(code))] = 0;
    }
    void playSavedSound() override { calls.push_back("saved sound"); }
    // On success the current record becomes the selected car's set "on disk", which tests later
    // compare against.
    bool writeSet() override {
        calls.push_back("write");
        if (!writeWorks) return false;
        sets[e_.selected_car] = e_.record;
        return true;
    }
    // Notes which form opened and, for the prompt, the engine's edit mode at that moment. It then
    // runs the next scripted action against the forms while the form is still open.
    void runModal(SaveForm form) override {
        auto& actions = form == SaveForm::Prompt ? promptActions : noticeActions;
        calls.push_back(form == SaveForm::Prompt ? "prompt" : "notice");
        if (form == SaveForm::Prompt) editModeDuringPrompt.push_back(e_.edit_mode);
        if (actions.empty()) return;  // closed from outside
        auto action = actions.front();
        actions.pop_front();
        action(*forms);
    }

private:
    engine::EngineState& e_;
    int32_t& modified_;
};

// The scripted answers. Yes and No use the left button because the prompt ignores the others.
const auto yes = [](SaveForms& f) { f.pressYes(kLeftButton); };
const auto no = [](SaveForms& f) { f.pressNo(kLeftButton); };
const auto key = [](SaveForms& f) { f.promptKey(); };
const auto noticeClick = [](SaveForms& f) { f.noticePress(); };

class EditorTest : public ::testing::Test {
protected:
    // Puts the engine in edit mode with a nonzero last car code, so closing can be seen to reset
    // both. XRT gets a set with gbl_range 6.5 and four loaded slots.
    EditorTest() {
        e.edit_mode = 1;
        e.user_mode = 1;
        e.last_car_code = 5526104;
        program.sets[kXRT] = soundset::SoundSetRecord::defaults();
        program.sets[kXRT].set(pos::gbl_range, 6.5);
        program.loadedSlots[kXRT] = {slot::on_low, slot::dt_off_low, slot::shift_up1 + 4, slot::turbo};
        // Members are built before the constructor body runs, so logic already exists here.
        program.forms = &logic.saveForms();
    }

    // The editor opened for `car` (0: the car selection opens over it).
    void open(int car) {
        e.selected_car = car;
        logic.load();
        logic.shown();
        program.calls.clear();
    }
    // A change as a value control makes it.
    void change() {
        // Changes a value and raises the flag, as a value control would, so Save and the prompt
        // have something to write.
        e.record.set(pos::band_vol, -700);
        modified = 1;
    }
    const ControlView& c(Kind kind, int id, int index = 0) { return logic.control(kind, id, index); }
    bool visible(Kind kind, int id, int index = 0) { return c(kind, id, index).visible; }
    std::string text(Kind kind, int id, int index = 0) { return c(kind, id, index).text; }

    // Declaration order matters: e refers to knobs and layers, program to e and modified, and
    // logic to everything above it, so each must be declared after what it uses.
    engine::KnobTable knobs{};
    engine::LayerTable layers{};
    engine::EngineState e{knobs, layers};
    // The editor writes the selected tab number into tab (see the tab test), and it starts at 1.
    int32_t modified = 0, tab = 1;
    int64_t now = 0;
    // Both timers read the fixture's now, so no test depends on the wall clock.
    engine::VirtualTimer timer1{[this] { return now; }, 10, false};
    engine::VirtualTimer timer2{[this] { return now; }, 5000, false};
    test::FakeSoundLibrary sound;
    Program program{e, modified};
    EditorLogic logic{{e, modified, tab}, program, program, sound, timer1, timer2};
};

// ---- opening and the refresh ------------------------------------------------

TEST_F(EditorTest, OpeningLoadsTheCarAndShowsItsSetAsUnchanged) {
    e.selected_car = kXRT;
    logic.load();
    // The watchdog is turned off before the car loads, and loading enables timer1.
    EXPECT_EQ(program.calls, (Calls{"watchdog off", "load 7"}));
    EXPECT_TRUE(timer1.enabled());
    EXPECT_EQ(modified, 0) << "the refresh ran the pitch box's rules, yet the set counts as unchanged";
    EXPECT_EQ(text(Kind::CarName, 0), "XRT");
    EXPECT_EQ(c(Kind::CarName, 0).back, (Rgb{214, 211, 206}));
    // The bar counts in tenths, so 6.5 shows as 65 and the box text is rewritten to match.
    EXPECT_EQ(text(Kind::TextBox, static_cast<int>(BoxId::gbl_range_label)), "6.5 ") << "rewritten to the bar's grid";
    EXPECT_EQ(c(Kind::ScrollBar, static_cast<int>(BoxId::gbl_range_label)).value, 65);
    EXPECT_EQ(text(Kind::ValueLabel, static_cast<int>(DragLabelId::rpm_label_on), 2), "5000");
    EXPECT_EQ(text(Kind::ValueLabel, static_cast<int>(DragLabelId::fuel_interval_Label)), "0.005");
    // Only the first page sits at 0; the other three are parked at kPageHiddenLeft.
    EXPECT_EQ(logic.view().pageLeft, (std::array<int, 4>{0, kPageHiddenLeft, kPageHiddenLeft, kPageHiddenLeft}));
    EXPECT_EQ(c(Kind::Tab, 0, 1).value, 151);
    EXPECT_EQ(c(Kind::Tab, 0, 2).value, 154);
    // Its strips show the loaded recording's bar only.
    ASSERT_EQ(logic.view().strips[0].bars.size(), 1u);
    EXPECT_EQ(logic.view().strips[0].bars[0].band, 2);
    program.calls.clear();
    logic.shown();
    // A second shown() after a car is loaded makes no host calls.
    EXPECT_TRUE(program.calls.empty()) << "with a car the opening has ended";
}

TEST_F(EditorTest, WithoutACarTheCarSelectionOpensOverTheShownEditor) {
    program.carChoices = {kFXR};
    program.sets[kFXR] = soundset::SoundSetRecord::defaults();
    e.selected_car = 0;
    logic.load();
    EXPECT_EQ(text(Kind::CarName, 0), "-----");
    EXPECT_EQ(c(Kind::CarName, 0).back, (Rgb{255, 130, 0}));
    // With car 0, load() loads nothing; the car selection waits for shown().
    EXPECT_EQ(program.calls, (Calls{"watchdog off"})) << "nothing loads before the window shows";
    logic.shown();
    EXPECT_EQ(program.calls, (Calls{"watchdog off", "choose", "load 17"}));
    EXPECT_EQ(text(Kind::CarName, 0), "FXR");
    EXPECT_EQ(modified, 0);
}

TEST_F(EditorTest, TheRefreshShowsEveryValueOfTheNewSet) {
    soundset::SoundSetRecord uf1 = soundset::SoundSetRecord::defaults();
    uf1.set(pos::gbl_range_dt_off, 0);
    uf1.set(pos::gbl_range_dt_on, 2500);
    uf1.set(pos::dt_split_speed, 250);
    uf1.set(pos::backfire_timing + 1, 3);
    uf1.set(pos::valve_spring, 4.5);
    uf1.set(pos::fuel_interval, 5250);
    program.sets[kUF1] = uf1;
    program.loadedSlots[kUF1] = {slot::shift_up1 + 4, slot::on_low};
    open(kXRT);
    program.carChoices = {kUF1};
    // XRT is unmodified, so Change car goes straight to the selection with no prompt.
    logic.changeCar();

    EXPECT_EQ(modified, 0);
    // A pitch factor of 0 is brought into its range: shown and held as 1.
    EXPECT_EQ(text(Kind::TextBox, static_cast<int>(BoxId::gbl_range_dt_off_label)), "1.0 ");
    EXPECT_EQ(e.record.gbl_range_dt_off(), 1.0f);
    // Both drivetrain pitch boxes show the new set, not the previous one's.
    EXPECT_EQ(text(Kind::TextBox, static_cast<int>(BoxId::gbl_range_dt_on_label)), "2500");
    EXPECT_EQ(c(Kind::ScrollBar, static_cast<int>(BoxId::gbl_range_dt_on_label)).value, 250);
    // The split speed appears under two label indices, 250 at index 1 and 156 at index 0.
    EXPECT_EQ(text(Kind::ValueLabel, static_cast<int>(DragLabelId::Label_dt_split_speed), 1), "250");
    EXPECT_EQ(text(Kind::ValueLabel, static_cast<int>(DragLabelId::Label_dt_split_speed), 0), "156");
    EXPECT_EQ(c(Kind::Slider, static_cast<int>(SliderId::backfire_Slider), 2).value, 3);
    EXPECT_EQ(e.derived.backfire_threshold[1], 40);
    EXPECT_EQ(c(Kind::Slider, static_cast<int>(SliderId::valve_Slider), 1).value, 4) << "4.5 to the nearest, even";
    // fuel_interval is held in thousandths and shown in seconds: 5250 / 1000 gives 5.25, and the
    // default 5 gives "0.005".
    EXPECT_EQ(text(Kind::ValueLabel, static_cast<int>(DragLabelId::fuel_interval_Label)), "5.25");
    EXPECT_EQ(text(Kind::CarName, 0), "UF1");
    // Four gears: up-shift rows 5..7 and down-shift rows 4..6 hidden, but the
    // loaded fifth up-shift keeps its play button.
    for (int n = 1; n <= 7; ++n) {
        // WAV button ids are 20 + n for up-shift row n and 30 + n for down-shift row n.
        EXPECT_EQ(visible(Kind::WavButton, 20 + n), n <= 4) << n;
        EXPECT_EQ(visible(Kind::ValueLabel, static_cast<int>(DragLabelId::Label2), n), n <= 4) << n;
        EXPECT_EQ(visible(Kind::PlayButton, static_cast<int>(PlayButton::shift_play), n), n == 5) << n;
    }
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(visible(Kind::WavButton, 30 + n), n <= 3) << n;
    // The indicators: the one loaded slot lit, the others grey.
    for (const IndicatorInfo& i : kIndicators)
        EXPECT_EQ(c(Kind::Indicator, 0, i.slotCode).back, (i.slotCode == 2 ? Rgb{255, 128, 128} : kIndicatorGrey))
            << i.slotCode;
}

TEST_F(EditorTest, TurboControlsByCarAndIndicatorsBySlot) {
    struct Case {
        int car;
        bool turbo;
    };
    // Cars without a set keep the record left by the previous iteration. Since nothing is
    // modified, no iteration is prompted.
    for (const Case& k : {Case{kFZR, false}, Case{kFXR, true}, Case{kXRT, true}, Case{kUF1, false}}) {
        SCOPED_TRACE(k.car);
        program.loadedSlots[k.car] = {slot::dt_off_low};
        program.carChoices = {k.car};
        logic.changeCar();
        // Codes 51 and 52 are the turbo-only WAV buttons, and notice 9 shows in their place on
        // cars without a turbo.
        EXPECT_EQ(visible(Kind::WavButton, 52), k.turbo);
        EXPECT_EQ(visible(Kind::WavButton, 51), k.turbo);
        EXPECT_EQ(visible(Kind::ValueLabel, static_cast<int>(DragLabelId::freq_Label_turbo)), k.turbo);
        EXPECT_EQ(visible(Kind::Slider, static_cast<int>(SliderId::valve_Slider), 1), k.turbo);
        EXPECT_EQ(visible(Kind::Notice, 9), !k.turbo);
        int springRate = 0;
        for (std::size_t i = 0; i < editorPlaces().size(); ++i)
            if (editorPlaces()[i].caption == "Spring rate") springRate = logic.view().controls[i].visible ? 1 : 2;
        EXPECT_EQ(springRate, k.turbo ? 1 : 2);
        // Only "DT Throttle-OFF LOW": Shape_dt 3 beside Cmd_dt 3 is lit.
        EXPECT_EQ(c(Kind::Indicator, 0, 13).back, (Rgb{173, 203, 255}));
        EXPECT_EQ(c(Kind::Indicator, 0, 2).back, kIndicatorGrey);
    }
}

TEST_F(EditorTest, TabsShowOnePageAndSilenceThePreviews) {
    open(kXRT);
    const audio::SoundBuffer turbo = e.slots[slot::turbo];
    // Tab 1 is already current, so there is no click, yet the fuel preview is still stopped.
    logic.selectTab(1);
    EXPECT_TRUE(program.calls.empty()) << "the tab shown: no click";
    EXPECT_EQ(sound.calls.back(), "Stop " + std::to_string(e.slots[slot::fuel]));
    timer2.setEnabled(true);
    // Switching to another tab clicks, disables timer2 and stops the turbo preview, among others.
    logic.selectTab(3);
    EXPECT_EQ(program.calls, (Calls{"click"}));
    EXPECT_FALSE(timer2.enabled());
    EXPECT_NE(std::find(sound.calls.begin(), sound.calls.end(), "Stop " + std::to_string(turbo)), sound.calls.end());
    EXPECT_EQ(logic.view().pageLeft, (std::array<int, 4>{kPageHiddenLeft, kPageHiddenLeft, 0, kPageHiddenLeft}));
    EXPECT_EQ(tab, 3);
    // A press on a tab picture does the same, with any button.
    const TwipRect r = windowRect(place(placeIndex(Kind::Tab, 0, 4)));
    // Tab pictures react to the right button too, unlike the bottom buttons.
    logic.press(kRightButton, r.left + 10, r.top + 10);
    EXPECT_EQ(tab, 4);
    // The selected tab and the one it replaced show different picture values.
    EXPECT_EQ(c(Kind::Tab, 0, 4).value, 157);
    EXPECT_EQ(c(Kind::Tab, 0, 3).value, 156);
}

// ---- modified_flag, Save, OK, Cancel, Close -----------------------------------

TEST_F(EditorTest, SaveWithoutAChangeWritesNothingAndShowsNothing) {
    open(kXRT);
    // With the flag clear, Save makes no host calls at all.
    logic.save();
    EXPECT_TRUE(program.calls.empty());
    change();
    program.noticeActions = {noticeClick};
    logic.save();
    // The write comes first; only after it succeeds do the saved sound and the notice follow, and
    // the flag is cleared.
    EXPECT_EQ(program.calls, (Calls{"write", "saved sound", "notice"}));
    EXPECT_EQ(program.sets[kXRT].band_vol(1), -700);
    EXPECT_EQ(modified, 0);
}

TEST_F(EditorTest, OkThenNoClosesWithoutWritingAndHandsTheEngineBack) {
    open(kXRT);
    const soundset::SoundSetRecord onDisk = program.sets[kXRT];
    change();
    program.promptActions = {no};
    logic.okOrCancel();
    // The editor clicks on OK and again on No, then closes and hands the watchdog back. Nothing is
    // written, so the stored set is unchanged.
    EXPECT_EQ(program.calls, (Calls{"click", "prompt", "click", "closed", "watchdog on"}));
    EXPECT_EQ(program.sets[kXRT], onDisk);
    EXPECT_EQ(modified, 0);
    EXPECT_TRUE(logic.view().closed);
    EXPECT_EQ(e.edit_mode, 0);
    EXPECT_EQ(e.last_car_code, 0) << "the engine reloads the set at the next datagram";
    EXPECT_FALSE(timer1.enabled());
    // Unloading again is harmless.
    EXPECT_TRUE(logic.close());
    EXPECT_EQ(program.calls.size(), 5u);
}

TEST_F(EditorTest, AKeyInThePromptLeavesTheChangesAndCloseAsksASecondTime) {
    open(kXRT);
    change();
    program.promptActions = {key, yes};
    program.noticeActions = {[](SaveForms& f) { f.noticeKey(); }};
    logic.okOrCancel();
    // The key dismisses the first prompt without an answer, so the editor asks again, and the
    // second answer, Yes, saves before closing.
    EXPECT_EQ(program.calls, (Calls{"click", "prompt", "prompt", "click", "write", "saved sound", "notice",
                                    "closed", "watchdog on"}));
    EXPECT_EQ(program.sets[kXRT].band_vol(1), -700);
    EXPECT_EQ(modified, 0);
    EXPECT_TRUE(logic.view().closed);
}

TEST_F(EditorTest, TheQuestionComesWhileTheEditorStillHoldsTheEngine) {
    open(kXRT);
    change();
    program.promptActions = {no};
    // The close box asks the same question as OK.
    EXPECT_TRUE(logic.close());  // the close box
    ASSERT_EQ(program.editModeDuringPrompt.size(), 1u);
    // The engine leaves edit mode only after the answer.
    EXPECT_EQ(program.editModeDuringPrompt[0], 1) << "datagrams are still ignored while it is open";
    EXPECT_EQ(e.edit_mode, 0);
}

TEST_F(EditorTest, AWriteThatFailsIsNeverReportedAsSaved) {
    open(kXRT);
    program.writeWorks = false;
    change();
    // Save: no notice, the flag stays.
    logic.save();
    // A failed write gives no saved sound and no notice, and the flag stays raised.
    EXPECT_EQ(program.calls, (Calls{"write"}));
    EXPECT_EQ(modified, 1);
    // OK, then "Yes": the editor stays open, still holding the engine.
    program.calls.clear();
    program.promptActions = {yes};
    logic.okOrCancel();
    EXPECT_EQ(program.calls, (Calls{"click", "prompt", "click", "write"}));
    EXPECT_FALSE(logic.view().closed);
    EXPECT_EQ(e.edit_mode, 1);
    EXPECT_EQ(modified, 1);
    // The close box likewise.
    program.promptActions = {yes};
    // close() returns false, so the window stays open after a failed save.
    EXPECT_FALSE(logic.close());
    EXPECT_FALSE(logic.view().closed);
    // Change car: no car selection after it.
    program.calls.clear();
    program.promptActions = {yes};
    program.carChoices = {kFXR};
    logic.changeCar();
    // The failed save stops Change car before the selection, so the scripted FXR is never used.
    EXPECT_EQ(std::count(program.calls.begin(), program.calls.end(), "choose"), 0);
    EXPECT_EQ(e.selected_car, kXRT);
}

TEST_F(EditorTest, ANoticePressClearsTheFlagAndUnloadsThePrompt) {
    open(kXRT);
    change();
    program.promptActions = {yes};
    program.noticeActions = {[](SaveForms& f) {
        EXPECT_FALSE(f.view().promptShown) << "the notice hides the prompt";
        EXPECT_TRUE(f.promptLoaded());
        f.noticePress();
        EXPECT_FALSE(f.promptLoaded());
    }};
    // Calls askSave directly, without going through OK, Cancel or Close.
    EXPECT_EQ(logic.saveForms().askSave(), AskResult::Saved);
    EXPECT_EQ(modified, 0);
    // Only the left button answers the prompt.
    change();
    program.promptActions = {[](SaveForms& f) {
        // Right and middle presses are ignored; only the key ends this prompt, and dismissing it
        // keeps the flag.
        f.pressYes(kRightButton);
        f.pressNo(kMiddleButton);
        EXPECT_TRUE(f.promptLoaded());
        f.promptKey();
    }};
    EXPECT_EQ(logic.saveForms().askSave(), AskResult::Dismissed);
    EXPECT_EQ(modified, 1);
}

// ---- Change car ---------------------------------------------------------------

TEST_F(EditorTest, ChangeCarAsksFirstAndLoadsTheNewCar) {
    open(kXRT);
    // A right-button press at 2000 followed by a release leaves a held note, which shows a cursor
    // line that the car change must clear.
    logic.preview().press(PreviewArea::On, kRightButton, 2000);
    logic.preview().release(PreviewArea::On, kRightButton);  // a held note
    ASSERT_TRUE(logic.previewView().lineShown[0]);
    change();
    program.sets[kFXR] = soundset::SoundSetRecord::defaults();
    program.carChoices = {kFXR};
    program.promptActions = {no};
    logic.changeCar();
    // The clicks come from Change car and from No; the selection then loads FXR.
    EXPECT_EQ(program.calls, (Calls{"click", "prompt", "click", "choose", "load 17"}));
    EXPECT_EQ(text(Kind::CarName, 0), "FXR");
    // The preview's lines, meters and readouts of the previous car are gone.
    EXPECT_EQ(logic.previewView().lineShown, (std::array<bool, 4>{}));
    EXPECT_EQ(logic.previewView().meterTop[1], kMeterHidden);
    EXPECT_EQ(text(Kind::Readout, static_cast<int>(Readout::rpm_label)), "0");
    // FXR's default set has band_vol 0, so the change made on XRT is gone.
    EXPECT_EQ(e.record.band_vol(1), 0);
}

TEST_F(EditorTest, ChangeCarStopsWhileChangesAreStillUnsaved) {
    open(kXRT);
    change();
    program.carChoices = {kFXR};
    program.promptActions = {key};
    logic.changeCar();
    EXPECT_EQ(program.calls, (Calls{"click", "prompt"}));
    EXPECT_EQ(e.selected_car, kXRT);
    EXPECT_EQ(e.record.band_vol(1), -700);
    EXPECT_EQ(modified, 1);
}

TEST_F(EditorTest, ACarSelectionClosedWithoutACarKeepsTheFlagAndTheDisplay) {
    open(kXRT);
    // With selected car 0 there is no car to prompt about, and the selection is closed without a
    // choice.
    e.record.set(pos::band_vol, -300);  // changed with no car to ask for
    modified = 1;
    e.selected_car = 0;
    program.carChoices = {0};
    logic.changeCar();
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(text(Kind::CarName, 0), "XRT") << "nothing was loaded, nothing refreshed";
}

TEST_F(EditorTest, DuringATestRunTheCarNameOnlyStopsTheFuelWarning) {
    open(kXRT);
    timer2.setEnabled(true);
    // Edit mode 0 stands for a test run. Change car then only disables timer2 and makes no host
    // calls.
    e.edit_mode = 0;
    program.carChoices = {kFXR};
    logic.changeCar();
    EXPECT_FALSE(timer2.enabled());
    EXPECT_TRUE(program.calls.empty());
}

// ---- WAV buttons and the pointer ----------------------------------------------

TEST_F(EditorTest, WavButtonsImportAndRemove) {
    open(kXRT);
    const TwipRect r = windowRect(place(placeIndex(Kind::WavButton, 2)));
    // A right press and release on slot 2 removes its recording and asks the host to show the
    // loaded layers; the flag stays clear.
    logic.press(kRightButton, r.left + 5, r.top + 5);
    logic.release(kRightButton, r.left + 5, r.top + 5);
    EXPECT_EQ(program.calls, (Calls{"remove 2", "layers"}));
    EXPECT_EQ(c(Kind::Indicator, 0, 2).back, kIndicatorGrey);
    EXPECT_EQ(modified, 0) << "slot files take effect without Save";
    program.calls.clear();
    // A left press imports on the press itself, relights the indicator and raises the flag.
    logic.press(kLeftButton, r.left + 5, r.top + 5);
    EXPECT_EQ(program.calls, (Calls{"import 2"}));
    EXPECT_EQ(c(Kind::Indicator, 0, 2).back, (Rgb{255, 128, 128}));
    EXPECT_EQ(modified, 1);
}

TEST_F(EditorTest, TheBottomButtonsAndTheCarNameAreClickedWithTheLeftButton) {
    open(kXRT);
    change();
    const TwipRect save = windowRect(place(placeIndex(Kind::Button, static_cast<int>(WindowButton::cmdApply))));
    const TwipRect name = windowRect(place(placeIndex(Kind::CarName, 0)));
    program.noticeActions = {noticeClick};
    // Pressed on Save, released elsewhere: no click.
    logic.press(kLeftButton, save.left + 5, save.top + 5);
    logic.release(kLeftButton, name.left + 5, name.top + 5);
    EXPECT_TRUE(program.calls.empty());
    logic.press(kLeftButton, save.left + 5, save.top + 5);
    logic.release(kLeftButton, save.left + 5, save.top + 5);
    EXPECT_EQ(program.calls, (Calls{"write", "saved sound", "notice"}));
    program.calls.clear();
    program.carChoices = {0};
    // A left click on the car name clicks and opens the selection; answer 0 ends it there.
    logic.press(kLeftButton, name.left + 5, name.top + 5);
    logic.release(kLeftButton, name.left + 5, name.top + 5);
    EXPECT_EQ(program.calls, (Calls{"click", "choose"}));
}

TEST(EditorLayout, EveryControlOfThePagesIsPlacedOnceInsideItsPage) {
    // The fixed captions of each page, as the pages read them.
    const std::vector<std::vector<std::string_view>> captions = {
        {"ON", "OFF", "Throttle", "rpm", "r.p.m.", "Global Range", "Global freq offset", "Master Freq", "Freq offset",
         "Vol offset"},
        {"Throttle ON", "Throttle OFF", "Range", "r.p.m.", "Km/h", "mph", "Freq offset", "Vol offset"},
        {"Up Shift", "Down Shift", "Reverse", "First", "2nd", "3rd", "4th", "5th", "6th", "7th", "Volume", "BackFire",
         "Timing", "File"},
        {"Turbo Charger", "Blow Off  Valve", "Spring rate", "Brake Squeal", "Road Noise", "Fuel Warning", "File",
         "Volume", "Frequency", "Interval", "sec.", "Limit", "%"},
    };
    for (int page = 0; page < kPageCount; ++page) {
        const auto shown = captionsOfPage(page);
        for (std::string_view want : captions[static_cast<std::size_t>(page)])
            EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << page << ": " << want;
    }
    // Every drag label index, slot button, play button, number box and slider
    // has exactly one place, named as the rules name it.
    std::vector<std::string> names;
    for (const EditorPlace& p : editorPlaces()) {
        // Captions and frames are skipped here because their names may repeat.
        if (p.kind == Kind::Caption || p.kind == Kind::Frame) continue;
        names.push_back(placeName(p));
        const TwipRect r = p.rect;
        // Window-level controls must fit the whole editor, while page controls must fit the page
        // area.
        const TwipRect bounds = p.page == kWindowPage ? TwipRect{0, 0, kEditorWidth, kEditorHeight}
                                                      : TwipRect{0, 0, kPageArea.width, kPageArea.height};
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right() <= bounds.width && r.bottom() <= bounds.height)
            << names.back();
    }
    std::sort(names.begin(), names.end());
    // After sorting, any duplicate name sits next to its twin.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a control placed twice";
    for (const DragLabelInfo& d : kDragLabels)
        for (int i = d.firstIndex; i < d.firstIndex + d.count; ++i)
            EXPECT_GE(placeIndex(Kind::ValueLabel, static_cast<int>(d.id), i), 0) << d.name << " " << i;
    for (const soundset::SlotInfo& s : soundset::kSlots) EXPECT_GE(placeIndex(Kind::WavButton, s.code), 0) << s.code;
    for (const PlayButtonInfo& b : kPlayButtons)
        for (int i = b.firstIndex; i < b.firstIndex + b.count; ++i)
            EXPECT_GE(placeIndex(Kind::PlayButton, static_cast<int>(b.id), i), 0) << b.name;
    EXPECT_GE(placeIndex(Kind::PlayButton, kPlayFuel), 0);
    for (const SliderInfo& s : kSliders)
        for (int i = s.firstIndex; i < s.firstIndex + s.count; ++i)
            EXPECT_GE(placeIndex(Kind::Slider, static_cast<int>(s.id), i), 0) << s.name;
    // These are the same indicator codes as the slot mapping: 1..8 and 11..14.
    for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}) {
        EXPECT_GE(placeIndex(Kind::Meter, 0, m), 0);
        EXPECT_GE(placeIndex(Kind::Indicator, 0, m), 0);
    }
    for (int l = 1; l <= 4; ++l) EXPECT_GE(placeIndex(Kind::CursorLine, 0, l), 0);
    // The strips keep their fixed size.
    const TwipRect strip = place(placeIndex(Kind::Strip, static_cast<int>(Strip::On))).rect;
    EXPECT_EQ(strip.width, kStripWidthTwips);
    EXPECT_EQ(strip.height, kStripHeightTwips);
}

}  // namespace
}  // namespace ronka::ui::editor
