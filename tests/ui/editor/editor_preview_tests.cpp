// The editor's preview and test run without a display: the pointer on the
// strips and rpm_meter in window twips, the live refresh on Timer1, and the
// test run with cmdTestRun, UP_DOWN and test_end over a program that records
// what it is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_sound_library.h"
#include "soundset/slots.h"
#include "ui/editor/editor_logic.h"
#include "ui/editor/test_end_logic.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;
using Calls = std::vector<std::string>;

constexpr int kXRT = 7;
constexpr TwipArea kScreen{0, 0, 15360, 11520};  // 1024 x 768 pixels

std::string at(TwipPosition p) { return std::to_string(p.left) + "," + std::to_string(p.top); }

// The program behind the editor: its answers are fixed, its calls recorded.
class Program final : public EditorHost, public SaveFormsHost, public TestRunHost {
public:
    explicit Program(engine::EngineState& e) : e_(e) {}
    Calls calls;
    int testEndsOpen = 0;

    void playClick() override { calls.push_back("click"); }
    void loadCar(int) override {}
    bool chooseCar() override { return false; }
    void showLoadedLayers() override {}
    void setWatchdog(bool on) override { calls.push_back(on ? "watchdog on" : "watchdog off"); }
    void editorClosed() override { calls.push_back("closed"); }
    WavOutcome assignWav(int) override { return {}; }
    void removeWav(int) override {}
    void playSavedSound() override {}
    bool writeSet() override { return true; }
    void runModal(SaveForm) override { calls.push_back("prompt"); }

    // The engine's entries, as the engine makes them.
    void startEngineTestRun() override {
        calls.push_back("engine start");
        e_.edit_mode = 0;
        e_.test_run = 1;
    }
    void endEngineTestRun() override {
        calls.push_back("engine end");
        e_.edit_mode = 1;
        e_.test_run = 0;
    }
    void playUpDownClick(bool raising) override { calls.push_back(raising ? "click raise" : "click lower"); }
    TwipArea screenArea() override { return kScreen; }
    void placeEditor(TwipPosition p, EditorPlacement how) override {
        static constexpr const char* kHow[] = {"lowered", "raised", "centred"};
        calls.push_back(std::string(kHow[static_cast<int>(how)]) + " " + at(p));
    }
    void showTestEnd() override {
        calls.push_back("test_end");
        ++testEndsOpen;
    }
    void closeTestEnd() override {
        if (testEndsOpen == 0) return;
        calls.push_back("test_end unloaded");
        --testEndsOpen;
    }

private:
    engine::EngineState& e_;
};

class EditorPreviewTest : public ::testing::Test {
protected:
    EditorPreviewTest() {
        static constexpr uint8_t kWav[] = {'R', 'I', 'F', 'F'};
        for (auto& b : e.slots) b = sound.dsCreateDSB(kWav, 1, nullptr);
        e.record = soundset::SoundSetRecord::defaults();  // 4 Hz per rpm, points 2000, 5000, 8000
        e.edit_mode = 1;
        e.user_mode = 1;
        e.selected_car = kXRT;
        logic.setTestRunHost(program);
        logic.load();
        logic.shown();
        program.calls.clear();
        sound.calls.clear();
    }

    // A point of a control in window twips: `x` twips from its left edge,
    // half-way down.
    struct Point {
        double x, y;
    };
    Point on(Kind kind, int id, int index, double x) const {
        const TwipRect r = windowRect(place(placeIndex(kind, id, index)));
        return {r.left + x, r.top + r.height / 2.0};
    }
    Point strip(Strip s, double x) const { return on(Kind::Strip, static_cast<int>(s), 0, x); }
    Point rpmMeter(double x) const { return on(Kind::Scale, 0, 0, x); }
    void press(int button, Point p) { logic.press(button, p.x, p.y); }
    void move(int buttons, Point p) { logic.move(buttons, p.x, p.y); }
    void release(int button, Point p) { logic.release(button, p.x, p.y); }
    void click(WindowButton b) {
        const Point p = on(Kind::Button, static_cast<int>(b), 0, 30);
        press(kLeftButton, p);
        release(kLeftButton, p);
    }

    const ControlView& c(Kind kind, int id, int index = 0) { return logic.control(kind, id, index); }
    std::string readout(Readout r) { return c(Kind::Readout, static_cast<int>(r)).text; }
    const test::FakeSoundLibrary::Buffer& buf(int s) { return *sound.find(e.slots[static_cast<std::size_t>(s)]); }
    bool playing(int s) { return buf(s).playing; }
    const ControlView& upDown() { return c(Kind::Button, static_cast<int>(WindowButton::UP_DOWN)); }
    const ControlView& testRunButton() { return c(Kind::Button, static_cast<int>(WindowButton::cmdTestRun)); }

    engine::KnobTable knobs{};
    engine::LayerTable layers{};
    engine::EngineState e{knobs, layers};
    int32_t modified = 0, tab = 1;
    int64_t now = 0;
    engine::VirtualTimer timer1{[this] { return now; }, 10, false};
    engine::VirtualTimer timer2{[this] { return now; }, 5000, false};
    test::FakeSoundLibrary sound;
    Program program{e};
    EditorLogic logic{{e, modified, tab}, program, program, sound, timer1, timer2};
};

// ---- the preview through the pointer ---------------------------------------------

TEST_F(EditorPreviewTest, AStripPlaysUnderThePointerTheRightReleaseHoldsAndTheLeftSilences) {
    ASSERT_TRUE(timer1.enabled());
    // 1875 twips into the throttle-on strip: 3000 rpm.
    press(kLeftButton, strip(Strip::On, 1875));
    EXPECT_TRUE(playing(slot::on_verylow) && playing(slot::on_low) && playing(slot::on_mid));
    EXPECT_EQ(buf(slot::on_low).rate, 3000 * 4);
    EXPECT_EQ(readout(Readout::rpm_label), "3000");
    EXPECT_TRUE(logic.previewView().lineShown[0]);
    EXPECT_EQ(logic.previewView().lineX[0], 1875);

    // Moves follow the pointer and stop at the strip's end, even outside it.
    move(kLeftButton, strip(Strip::On, 3750));
    EXPECT_EQ(readout(Readout::rpm_label), "6000");
    move(kLeftButton, {strip(Strip::On, 20000).x, 0});
    EXPECT_EQ(readout(Readout::rpm_label), "14000");
    EXPECT_EQ(logic.previewView().lineX[0], 8750);

    // The left release silences the strip.
    release(kLeftButton, strip(Strip::On, 20000));
    EXPECT_FALSE(playing(slot::on_verylow) || playing(slot::on_low) || playing(slot::on_mid));
    EXPECT_EQ(readout(Readout::rpm_label), "0");
    EXPECT_FALSE(logic.previewView().lineShown[0]);
    EXPECT_EQ(logic.previewView().meterTop[1], kMeterHidden);

    // The right release holds the note where it is.
    press(kRightButton, strip(Strip::On, 1875));
    release(kRightButton, strip(Strip::On, 1875));
    EXPECT_TRUE(playing(slot::on_low));
    EXPECT_EQ(readout(Readout::rpm_label), "3000");
    EXPECT_TRUE(logic.previewView().lineShown[0]);
    const int plays = buf(slot::on_low).plays;
    // A move with no button held no longer plays.
    move(0, strip(Strip::On, 4000));
    EXPECT_EQ(readout(Readout::rpm_label), "3000");
    EXPECT_TRUE(playing(slot::on_low));

    // A later press moves the held note without restarting it; the left
    // release then silences it.
    press(kLeftButton, strip(Strip::On, 2500));
    EXPECT_EQ(readout(Readout::rpm_label), "4000");
    EXPECT_EQ(buf(slot::on_low).plays, plays);
    release(kLeftButton, strip(Strip::On, 2500));
    EXPECT_FALSE(playing(slot::on_verylow) || playing(slot::on_low) || playing(slot::on_mid));
    EXPECT_FALSE(logic.previewView().lineShown[0]);
}

TEST_F(EditorPreviewTest, TheAxisLabelAndTheDrivetrainStripsTakeThePointerToo) {
    // rpm_meter plays both engine strips with both lines.
    press(kLeftButton, rpmMeter(1875));
    EXPECT_TRUE(playing(slot::on_low) && playing(slot::off_low));
    EXPECT_TRUE(logic.previewView().lineShown[0] && logic.previewView().lineShown[1]);
    release(kLeftButton, rpmMeter(1875));
    EXPECT_FALSE(playing(slot::on_low) || playing(slot::off_low));

    // The drivetrain page: 2187.5 twips is 100 km/h, 62 mph.
    logic.selectTab(2);
    press(kRightButton, strip(Strip::OnDt, 2187.5));
    release(kRightButton, strip(Strip::OnDt, 2187.5));
    EXPECT_EQ(readout(Readout::speed_label_dt), "100");
    EXPECT_EQ(readout(Readout::Label37), "62");
    EXPECT_TRUE(playing(slot::dt_on_low));
    // The throttle-off strip silences it and reads engine speed.
    press(kLeftButton, strip(Strip::OffDt, 5000));
    EXPECT_FALSE(playing(slot::dt_on_low));
    EXPECT_EQ(readout(Readout::rpm_label_dt), "8000");
    EXPECT_EQ(readout(Readout::speed_label_dt), "0");
    // A lost release (the button came up outside the window) ends the press.
    move(0, strip(Strip::OffDt, 5000));
    EXPECT_FALSE(playing(slot::dt_off_high));
    EXPECT_EQ(readout(Readout::rpm_label_dt), "0");
}

TEST_F(EditorPreviewTest, AValueChangedDuringAHoldIsHeardOnTheNextRefresh) {
    press(kRightButton, strip(Strip::On, 1875));
    release(kRightButton, strip(Strip::On, 1875));
    const int32_t before = buf(slot::on_low).volume;
    const int32_t meterBefore = logic.previewView().meterTop[1];
    e.record.set(pos::band_vol + 1, -600);  // LOW
    e.record.set(pos::band_freq + 1, 2000);
    logic.onTimer1();
    EXPECT_EQ(buf(slot::on_low).volume, before - 600);
    EXPECT_EQ(buf(slot::on_low).rate, 3000 * 4 + 2000);
    EXPECT_EQ(logic.previewView().meterTop[1], meterBefore + 300);
    EXPECT_EQ(buf(slot::on_low).plays, 1);
}

// ---- the test run --------------------------------------------------------------------

TEST_F(EditorPreviewTest, TestRunLowersHandsOverAndEndsWithEverythingRestored) {
    sound.dsPlayLooping(e.slots[slot::fuel]);  // the fuel warning's preview
    press(kRightButton, strip(Strip::On, 1875));  // a held preview
    release(kRightButton, strip(Strip::On, 1875));
    timer2.setEnabled(true);
    program.calls.clear();

    click(WindowButton::cmdTestRun);
    // Lowered to top 11424 on a 15360 x 11520 twip screen, 96 twips left in sight.
    EXPECT_EQ(program.calls, (Calls{"click", "engine start", "lowered 2010,11424", "watchdog on", "test_end"}));
    EXPECT_FALSE(timer1.enabled());
    EXPECT_FALSE(timer2.enabled());
    EXPECT_FALSE(playing(slot::fuel));
    EXPECT_FALSE(playing(slot::on_low)) << "the preview is silenced before the engine takes the buffers";
    EXPECT_EQ(logic.preview().preview_att()[1], kPreviewSilent);
    EXPECT_FALSE(logic.previewView().lineShown[0]);
    EXPECT_EQ(readout(Readout::rpm_label), "0");
    EXPECT_TRUE(upDown().visible && upDown().enabled);
    EXPECT_EQ(upDown().text, "5");
    EXPECT_FALSE(testRunButton().enabled);
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(c(Kind::Picture, 0, i).visible);
    EXPECT_EQ(c(Kind::CarName, 0).back, (Rgb{255, 130, 0}));
    EXPECT_EQ(c(Kind::CarName, 0).fore, (Rgb{60, 60, 49}));
    EXPECT_TRUE(logic.testRunning());

    // The strips are inert; a second start does nothing.
    sound.calls.clear();
    press(kLeftButton, strip(Strip::On, 1875));
    release(kLeftButton, strip(Strip::On, 1875));
    EXPECT_TRUE(sound.calls.empty());
    program.calls.clear();
    logic.cmdTestRun();
    EXPECT_TRUE(program.calls.empty());

    // UP_DOWN raises, then lowers again.
    const auto upDownPoint = on(Kind::Button, static_cast<int>(WindowButton::UP_DOWN), 0, 15);
    press(kLeftButton, upDownPoint);
    release(kLeftButton, upDownPoint);
    EXPECT_EQ(program.calls, (Calls{"click raise", "raised 2010,4488"}));
    EXPECT_EQ(upDown().text, "6");
    EXPECT_FALSE(logic.editorLowered());
    program.calls.clear();
    press(kRightButton, upDownPoint);
    release(kRightButton, upDownPoint);
    EXPECT_EQ(program.calls, (Calls{"click lower", "lowered 2010,11424"}));
    EXPECT_EQ(upDown().text, "5");
    EXPECT_TRUE(logic.editorLowered());
    // Raised again before the end: the end centres it all the same.
    press(kLeftButton, upDownPoint);
    release(kLeftButton, upDownPoint);
    program.calls.clear();

    logic.endTestRun();  // test_end unloads
    EXPECT_EQ(program.calls, (Calls{"test_end unloaded", "watchdog off", "engine end", "centred 2010,2040"}));
    EXPECT_TRUE(timer1.enabled());
    EXPECT_FALSE(upDown().visible);
    EXPECT_FALSE(upDown().enabled);
    EXPECT_TRUE(testRunButton().enabled);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(c(Kind::Picture, 0, i).visible);
    EXPECT_EQ(c(Kind::CarName, 0).back, (Rgb{214, 211, 206}));
    EXPECT_EQ(e.edit_mode, 1);
    EXPECT_FALSE(logic.testRunning());
    // The preview works again.
    press(kLeftButton, strip(Strip::On, 1875));
    EXPECT_TRUE(playing(slot::on_low));
    release(kLeftButton, strip(Strip::On, 1875));
    // Ending twice ends once.
    program.calls.clear();
    logic.endTestRun();
    EXPECT_TRUE(program.calls.empty());
}

TEST_F(EditorPreviewTest, ClosingTheEditorDuringATestRunEndsTheRunFirst) {
    click(WindowButton::cmdTestRun);
    modified = 1;
    program.calls.clear();
    EXPECT_TRUE(logic.close());
    // The run's end steps, then the editor's own closing with its question
    // while the editor holds the engine again.
    ASSERT_GE(program.calls.size(), 5U);
    EXPECT_EQ(Calls(program.calls.begin(), program.calls.begin() + 5),
              (Calls{"test_end unloaded", "watchdog off", "engine end", "centred 2010,2040", "prompt"}));
    EXPECT_EQ(program.testEndsOpen, 0);
    EXPECT_EQ(e.test_run, 0);
}

TEST_F(EditorPreviewTest, ATabChosenDuringATestRunLeavesTheEnginesSoundsPlaying) {
    click(WindowButton::cmdTestRun);
    // What the engine started at its car change.
    for (int s : {slot::on_low, slot::dt_off_low, slot::road_noise}) sound.dsPlayLooping(e.slots[static_cast<std::size_t>(s)]);
    logic.selectTab(3);
    EXPECT_EQ(tab, 3);
    for (int s : {slot::on_low, slot::dt_off_low, slot::road_noise}) EXPECT_TRUE(playing(s)) << s;
}

TEST_F(EditorPreviewTest, AWavButtonDuringATestRunLeavesTheEnginesSoundsAndHasTheSetStartedAgain) {
    for (int button : {kLeftButton, kRightButton}) {
        click(WindowButton::cmdTestRun);
        for (int s : {slot::on_low, slot::dt_off_low, slot::road_noise})
            sound.dsPlayLooping(e.slots[static_cast<std::size_t>(s)]);
        e.last_car_code = 0x00545258;  // the car of the datagrams, as the engine keeps it
        logic.pressWavButton(soundset::kSlots[slot::on_mid].code, button);
        for (int s : {slot::on_low, slot::dt_off_low, slot::road_noise}) EXPECT_TRUE(playing(s)) << button << " " << s;
        // The next datagram runs the test run's car change again, which
        // starts the set with the slot as it now is.
        EXPECT_EQ(e.last_car_code, engine::kCarCodeReload) << button;
        logic.endTestRun();
    }
}

TEST(TestEnd, OpensInsideTheScreenAndUnloadsOnce) {
    int ended = 0;
    TestEndLogic t([&] { ++ended; });
    // Main window near the top of the screen: 2000 twips above would be off it.
    EXPECT_EQ(TestEndLogic::load({6000, 500}, kScreen), (TwipPosition{6600, 0}));
    EXPECT_EQ(TestEndLogic::load({6000, 6000}, kScreen), (TwipPosition{6600, 4000}));
    t.press();
    t.unload();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(t.closed());
}

}  // namespace
}  // namespace ronka::ui::editor
