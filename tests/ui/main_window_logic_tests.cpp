/*
 * Drives MainWindowLogic the way the widget would: presses, moves and releases at the centres of
 * controls taken from mainPlace, then checks the view it exposes, the engine state it shares and
 * what it asks of its host. The fixture connects one EngineState to the logic, to a host that
 * records each request as a line of text, to a scripted random source and to a LogicView that
 * passes engine status calls back to the logic, so engine::startUp's output lands in the same
 * view. Each test first calls startAs, which runs both startups, picks the car and drains the
 * recorded calls, so a later take() holds only what the test's own actions caused. The free
 * functions layerBuffers, mutePanelVisibility and placeOnScreens are checked against tables of
 * cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "engine/engine_state.h"
#include "ui/main/main_window_logic.h"

using namespace ronka;
using namespace ronka::ui;
using ronka::engine::layerBuffers;

namespace {

// Remembers every call as a line of text, in order.
class RecordingHost final : public MainWindowHost {
public:
    // Each overridden action appends one line here, in call order; tests compare whole sequences,
    // so both order and count matter.
    std::vector<std::string> calls;
    // uiSoundPlaying answers true for any number listed here, which lets a test make the logic
    // find a sound already playing and stop it first.
    std::vector<int> playingUi;  // interface sounds that report playing
    // Counted rather than written into calls, so expected call lists do not have to include it.
    int settingsChanges = 0;

    // Gives lines such as "user 3" or "builtin 0"; tests build their expected lines with this same
    // function so the two always match.
    static std::string name(LayerBuffer b) {
        return std::string(b.set == LayerBuffer::Set::User ? "user " : "builtin ") + std::to_string(b.index);
    }
    void stopBuffer(LayerBuffer b) override { calls.push_back("stop " + name(b)); }
    void loopBuffer(LayerBuffer b) override { calls.push_back("loop " + name(b)); }
    void fuelTimerOff() override { calls.push_back("fuel timer off"); }
    void forceCarReload() override { calls.push_back("reload"); }
    void silenceAndStopLoops() override { calls.push_back("silence loops"); }
    void releaseBuiltInLoops() override { calls.push_back("release built-in loops"); }
    bool uiSoundPlaying(int n) override {
        for (int p : playingUi)
            if (p == n) return true;
        return false;
    }
    void stopUiSound(int n) override { calls.push_back("stop ui " + std::to_string(n)); }
    void playUiSound(int n) override { calls.push_back("play ui " + std::to_string(n)); }
    void setUiSoundVolume(int n, int32_t v) override {
        calls.push_back("volume ui " + std::to_string(n) + " " + std::to_string(v));
    }
    void settingsChanged() override { ++settingsChanges; }
    void openPortDialog() override { calls.push_back("port dialog"); }
    void clearEditorModified() override { calls.push_back("clear modified"); }
    void openEditor() override { calls.push_back("editor"); }

    // The calls since the last take, cleared.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// Hands out the queued values front first; tests also check how many are left, which shows whether
// the logic drew a number at all.
class ScriptedRandom final : public engine::RandomSource {
public:
    std::deque<double> values;
    double next() override {
        // With nothing queued every draw is 0.5, so tests that never script the source still get a
        // fixed value.
        if (values.empty()) return 0.5;
        const double v = values.front();
        values.pop_front();
        return v;
    }
};

// Centre of a control in twips.
struct Point {
    double x, y;
};
// Clicking at the centre keeps each click well inside the control, whatever the logic does at its
// edges.
Point centre(MainControl c, int index = 0) {
    const TwipRect r = mainPlace(c, index);
    return {r.left + r.width / 2.0, r.top + r.height / 2.0};
}

// The engine's view of the window, as the widget forwards it.
class LogicView final : public engine::StatusView {
public:
    // Stands in for the widget: the engine writes status through this view, and every call lands
    // in the logic's own setters.
    explicit LogicView(MainWindowLogic& logic) : logic_(logic) {}
    void setCarName(const std::string& t) override { logic_.setCarName(t); }
    void setStatusText(const std::string& t) override { logic_.setStatusText(t); }
    void setMuteSwitch(int layer, bool on) override { logic_.setMuteSwitch(layer, on); }
    void setMuteVisible(int layer, bool visible) override { logic_.setMuteVisible(layer, visible); }
    void setMode(bool userSets) override { logic_.setMode(userSets); }
    void setKnob(int32_t knob) override { logic_.setKnob(knob); }
    // Cautions are dropped; no test here looks at them.
    void showCaution(const std::string&) override {}

private:
    MainWindowLogic& logic_;
};

class MainWindowLogicTest : public ::testing::Test {
protected:
    // Must be declared before state: members are built in declaration order and state is built
    // from these arrays. The tests change settings and see the effect through the logic (and the
    // logic's switch changes show up in settings.layer_table), so state works on these arrays
    // themselves, and reassigning settings later still reaches it.
    app::Settings settings = app::defaultSettings();
    engine::EngineState state{settings.vol_knob, settings.layer_table};
    // Short names for fields of state, so tests read and set them directly.
    std::array<int32_t, 8>& layer_on = state.layer_on;
    int32_t& user_mode = state.user_mode;
    int32_t& edit_mode = state.edit_mode;
    int32_t& cur_car = state.cur_car;
    int32_t& master_vol = state.master_vol;
    int32_t& vol_drag_base = state.vol_drag_base;
    RecordingHost host;
    ScriptedRandom random;
    // Declared after state, host and random, which it is built from.
    MainWindowLogic logic{state, host, random};
    LogicView view{logic};

    // Zeroed so the startup test can see startUp set them.
    MainWindowLogicTest() {
        master_vol = 0;
        vol_drag_base = 0;
    }

    // The program's start: the window's own first, then the engine's,
    // which the window shows.
    void startUp() {
        // The window's own start comes first; the engine's start then reports the car, mode,
        // switches and knob through view into the logic.
        logic.startUp();
        engine::startUp(state, view, user_mode);
    }
    // The car is chosen after startup, which works on car 0 (the startup test sees car 0's knob
    // reset), so the later actions of a test act on this car. The take drains whatever startup
    // asked of the host.
    void startAs(int mode, int car) {
        user_mode = mode;
        startUp();
        cur_car = car;
        host.take();
    }
    // A press and release at the same point, which the logic treats as a click on that control.
    void click(MainControl c, int index = 0, int button = kLeftButton) {
        const Point p = centre(c, index);
        logic.press(button, p.x, p.y);
        logic.release(button, p.x, p.y);
    }
    // Clicks the expand button only when the panel is shut, so calling it twice is harmless; the
    // opening sound it plays is drained.
    void expand() {
        if (!logic.panelOpen()) click(MainControl::ADV);
        host.take();
    }
    // A left-button drag on the knob by dy twips (negative is up), then the release.
    void dragKnob(double dy, bool releaseAfter = true) {
        const Point p = centre(MainControl::VolPic);
        logic.press(kLeftButton, p.x, p.y);
        logic.move(kLeftButton, p.x, p.y + dy);
        if (releaseAfter) logic.release(kLeftButton, p.x, p.y + dy);
    }
    // The knob is kept per car and per mode, indexed [car][mode].
    int knobNow() const { return settings.vol_knob[cur_car][user_mode]; }
};

// ---------------------------------------------------------------------------

TEST_F(MainWindowLogicTest, StartUpShowsTheModeAndTheLayersOfNoCar) {
    struct Case {
        int32_t storedMode;
        int32_t mode;
        int lamp, button;
    } cases[] = {{0, 0, 131, 176}, {1, 1, 132, 175}, {5, 1, 132, 175}, {-1, 1, 132, 175}};
    for (const Case& c : cases) {
        settings = app::defaultSettings();
        // Set away from 10 so that the check further down proves startup resets car 0's knob in
        // mode 0.
        settings.vol_knob[0][0] = 3;
        // Car 0 is never stored, so a fresh file leaves its switches off; give
        // it a pattern here and the other mode's row the opposite.
        const std::array<int32_t, 8> pattern{1, 1, 0, 1, 1, 1, 0, 1};
        for (int k = 0; k < 8; ++k) {
            // The other mode's row gets the opposite pattern, so the switches seen after startup
            // prove the row of the resolved mode was used.
            settings.layer_table[k][c.mode][0] = pattern[k];
            settings.layer_table[k][1 - c.mode][0] = 1 - pattern[k];
        }
        user_mode = c.storedMode;
        // Any car code other than none; the check below proves startup clears it.
        state.last_car_code = 5;
        // Drained first, so the check after startup sees only what startup itself asked for, which
        // is nothing.
        host.take();
        startUp();

        const MainView& v = logic.view();
        EXPECT_EQ(user_mode, c.mode);
        EXPECT_EQ(v.lampPicture, c.lamp);
        EXPECT_EQ(v.modePicture, c.button);
        // The first datagram loads its car: the start forces a reload itself.
        EXPECT_EQ(state.last_car_code, engine::kCarCodeNone);
        EXPECT_TRUE(host.take().empty());
        EXPECT_EQ(settings.vol_knob[0][0], 10);
        // Knob 10 gives master -1200 and drag base -2. The drag cases show master = (knob - 22) *
        // 100 for knobs 1 to 24, e.g. 15 gives -700 and 24 gives 200, with knob 0 giving -100000,
        // and the base is always knob - 12.
        EXPECT_EQ(master_vol, -1200);
        EXPECT_EQ(vol_drag_base, -2);
        EXPECT_EQ(v.knobPicture, 110);
        EXPECT_EQ(v.knobText, "10");
        EXPECT_EQ(v.heightTwips, 2175);
        EXPECT_EQ(v.widthTwips, 3030);
        EXPECT_EQ(v.advPicture, 134);
        EXPECT_EQ(v.portPicture, 178);
        EXPECT_EQ(v.editPicture, 180);
        EXPECT_EQ(v.creditsPicture, 0);
        EXPECT_EQ(v.statusText, "Ronkavox");
        const std::array<int32_t, 8> expectOn{1, 1, 0, 1, 1, 1, 0, 1};
        EXPECT_EQ(layer_on, expectOn) << c.storedMode;
        // A switch that is on shows picture 159 + 2k and one that is off 160 + 2k; e.g. layer 2
        // off shows 164.
        for (int k = 0; k < 8; ++k) EXPECT_EQ(v.mutePicture[k], (expectOn[k] ? 159 : 160) + 2 * k) << k;
    }
}

// ---------------------------------------------------------------------------
// Volume knob

TEST_F(MainWindowLogicTest, DraggingTheKnobMovesOneStepPer140Twips) {
    // One step needs a full 140 twips either way: 139 down and 139.4 up change nothing, 141 down
    // is one step, and 279 up is still one. The knob stops at 0 and 24; e.g. 1260 down is nine
    // steps from 10 to 1, master -2100.
    struct Case {
        double dy;  // negative is up
        int knob;
        int32_t master;
        const char* text;
    } cases[] = {
        {-700, 15, -700, "15"},     {139, 10, -1200, "10"},    {141, 9, -1300, "9"},
        {-139.4, 10, -1200, "10"},  {-140, 11, -1100, "11"},   {-279, 11, -1100, "11"},
        {-1680, 22, 0, "22"},       {-1820, 23, 100, "23"},    {-99999, 24, 200, "24"},
        {1400, 0, -100000, "0"},    {1260, 1, -2100, "1"},     {1e9, 0, -100000, "0"},
        {0, 10, -1200, "10"},
    };
    for (const Case& c : cases) {
        // Each case starts over; the knob and its drag base are then set to agree, because a drag
        // turns from the base (knob 10 is base -2).
        startAs(1, 5);
        settings.vol_knob[5][1] = 10;
        vol_drag_base = -2;
        dragKnob(c.dy);
        EXPECT_EQ(knobNow(), c.knob) << c.dy;
        EXPECT_EQ(master_vol, c.master) << c.dy;
        EXPECT_EQ(logic.view().knobPicture, 100 + c.knob) << c.dy;
        EXPECT_EQ(logic.view().knobText, c.text) << c.dy;
        // The base is taken from the knob only at the release: knob - 12, e.g. 15 gives 3.
        EXPECT_EQ(vol_drag_base, c.knob - 12) << c.dy;  // taken at the release
        EXPECT_FALSE(logic.knobDragging());
    }
    // Only this car in this mode turned.
    EXPECT_EQ(settings.vol_knob[5][0], 10);
    EXPECT_EQ(settings.vol_knob[4][1], 10);
}

TEST_F(MainWindowLogicTest, EachDragStartsFromWhereTheLastOneEnded) {
    startAs(0, 3);
    // The second drag turns from 15, where the first ended: 280 down is two steps, giving 13.
    dragKnob(-700);                    // 10 -> 15
    EXPECT_EQ(knobNow(), 15);
    dragKnob(280);                     // 15 -> 13
    EXPECT_EQ(knobNow(), 13);

    // Within one drag every move counts from the press, not from the last move.
    const Point p = centre(MainControl::VolPic);
    logic.press(kLeftButton, p.x, p.y);
    EXPECT_TRUE(logic.knobDragging());
    // The drag keeps the press point's offset from the knob's top, truncated to an int.
    EXPECT_EQ(logic.knobDragY(), static_cast<int32_t>(p.y - mainPlace(MainControl::VolPic).top));
    // Five moves to the same point, each 140 up from the press, make one step (13 to 14), not
    // five.
    for (int i = 0; i < 5; ++i) logic.move(kLeftButton, p.x, p.y - 140);
    EXPECT_EQ(knobNow(), 14);
    // Far below the press the knob clamps to 0 rather than going negative.
    logic.move(kLeftButton, p.x, p.y + 5000);  // the pointer may leave the knob while held
    EXPECT_EQ(knobNow(), 0);
    logic.release(kLeftButton, p.x, p.y + 5000);
    // 0 - 12 at the release.
    EXPECT_EQ(vol_drag_base, -12);
}

TEST_F(MainWindowLogicTest, RightPressResetsTheKnobAndOnlyTheLeftButtonDrags) {
    startAs(1, 7);
    // 1400 up is ten steps from 10; the base becomes 20 - 12 = 8 at the release.
    dragKnob(-1400);  // 20
    ASSERT_EQ(knobNow(), 20);

    const Point p = centre(MainControl::VolPic);
    // A right press on the knob puts it back to 10 at once and starts a drag, but the base waits
    // for the release.
    logic.press(kRightButton, p.x, p.y);
    EXPECT_EQ(knobNow(), 10);
    EXPECT_EQ(master_vol, -1200);
    EXPECT_EQ(logic.view().knobPicture, 110);
    EXPECT_EQ(logic.view().knobText, "10");
    EXPECT_EQ(vol_drag_base, 8);  // unchanged until the release
    EXPECT_TRUE(logic.knobDragging());

    // None of these moves turns the knob during a drag that the right button began, including one
    // with the left button also held.
    for (int buttons : {int{kRightButton}, int{kMiddleButton}, kLeftButton | kRightButton, 0})
        logic.move(buttons, p.x, p.y - 1400);
    EXPECT_EQ(knobNow(), 10);
    logic.release(kRightButton, p.x, p.y - 1400);
    // The release takes the base from the reset knob: 10 - 12.
    EXPECT_EQ(vol_drag_base, -2);

    // A middle press marks the drag but resets nothing.
    logic.press(kMiddleButton, p.x, p.y);
    logic.move(kMiddleButton, p.x, p.y - 700);
    logic.release(kMiddleButton, p.x, p.y - 700);
    EXPECT_EQ(knobNow(), 10);

    // After a release, moves with the left button held but no press on the knob do nothing.
    logic.move(kLeftButton, p.x, p.y - 1400);
    EXPECT_EQ(knobNow(), 10);
}

// The number under the knob drags like the knob itself: 280 up is two steps from 10.
TEST_F(MainWindowLogicTest, TheKnobReadoutTurnsTheKnobToo) {
    startAs(0, 2);
    const Point p = centre(MainControl::vol_no);
    logic.press(kLeftButton, p.x, p.y);
    logic.move(kLeftButton, p.x, p.y - 280);
    logic.release(kLeftButton, p.x, p.y - 280);
    EXPECT_EQ(knobNow(), 12);
}

// ---------------------------------------------------------------------------
// Mute panel

TEST_F(MainWindowLogicTest, LayerBuffersFollowTheTable) {
    using S = LayerBuffer::Set;
    // Copies the range that layerBuffers returns into a vector, so whole lists can be compared.
    auto list = [](int layer, int mode) {
        std::vector<LayerBuffer> v;
        for (const LayerBuffer& b : layerBuffers(layer, mode)) v.push_back(b);
        return v;
    };
    namespace slot = soundset::slot;
    // In user mode layer 0 is the eight engine slots and layer 1 the four drivetrain slots; layers
    // 4 to 7 are one slot each.
    EXPECT_EQ(list(0, 1), (std::vector<LayerBuffer>{
                              {S::User, slot::off_verylow}, {S::User, slot::off_low}, {S::User, slot::off_mid},
                              {S::User, slot::off_high}, {S::User, slot::on_verylow}, {S::User, slot::on_low},
                              {S::User, slot::on_mid}, {S::User, slot::on_high}}));
    EXPECT_EQ(list(1, 1), (std::vector<LayerBuffer>{{S::User, slot::dt_off_low}, {S::User, slot::dt_off_high},
                                                    {S::User, slot::dt_on_low}, {S::User, slot::dt_on_high}}));
    EXPECT_EQ(list(4, 1), (std::vector<LayerBuffer>{{S::User, slot::turbo}}));
    EXPECT_EQ(list(5, 1), (std::vector<LayerBuffer>{{S::User, slot::fuel}}));
    EXPECT_EQ(list(6, 1), (std::vector<LayerBuffer>{{S::User, slot::brakes}}));
    EXPECT_EQ(list(7, 1), (std::vector<LayerBuffer>{{S::User, slot::road_noise}}));
    // In the built-in mode layer 0 is buffers 0 to 7, layer 1 buffers 10 to 13, layers 6 and 7
    // buffers 14 and 15; layers 4 and 5 have none there, and layers 2 and 3 have none in either
    // mode.
    EXPECT_EQ(list(0, 0).size(), 8u);
    EXPECT_EQ(list(0, 0).front(), (LayerBuffer{S::BuiltIn, 0}));
    EXPECT_EQ(list(0, 0).back(), (LayerBuffer{S::BuiltIn, 7}));
    EXPECT_EQ(list(1, 0), (std::vector<LayerBuffer>{{S::BuiltIn, 10}, {S::BuiltIn, 11}, {S::BuiltIn, 12},
                                                    {S::BuiltIn, 13}}));
    EXPECT_EQ(list(6, 0), (std::vector<LayerBuffer>{{S::BuiltIn, 14}}));
    EXPECT_EQ(list(7, 0), (std::vector<LayerBuffer>{{S::BuiltIn, 15}}));
    for (int mode : {0, 1}) {
        EXPECT_TRUE(list(2, mode).empty());
        EXPECT_TRUE(list(3, mode).empty());
    }
    EXPECT_TRUE(list(4, 0).empty());
    EXPECT_TRUE(list(5, 0).empty());
    // A layer outside 0 to 7 gives an empty list rather than failing.
    EXPECT_TRUE(list(8, 1).empty());
    EXPECT_TRUE(list(-1, 0).empty());
}

TEST_F(MainWindowLogicTest, SwitchingALayerOffStopsItsBuffersAndOnStartsTheLoops) {
    for (int mode : {0, 1}) {
        for (int k = 0; k < 8; ++k) {
            startAs(mode, 9);
            expand();
            // All switches on first, so the first click turns layer k off and the second turns it
            // back on.
            for (int j = 0; j < 8; ++j) layer_on[j] = 1;

            // Off: every buffer of the layer stops; the fuel warning also stops repeating.
            click(MainControl::Image_mute, k);
            std::vector<std::string> off;
            for (const LayerBuffer& b : layerBuffers(k, mode)) off.push_back("stop " + RecordingHost::name(b));
            // Layer 5 also turns the fuel timer off, after its buffers stop.
            if (k == 5) off.push_back("fuel timer off");
            EXPECT_EQ(host.take(), off) << "layer " << k << " mode " << mode;
            EXPECT_EQ(layer_on[k], 0);
            EXPECT_EQ(logic.view().mutePicture[k], 160 + 2 * k);

            // On: engine, drivetrain and road noise loops start; the engine starts the rest.
            click(MainControl::Image_mute, k);
            std::vector<std::string> on;
            // Only layers 0, 1 and 7 start their loops when switched on; the others start nothing.
            if (k == 0 || k == 1 || k == 7)
                for (const LayerBuffer& b : layerBuffers(k, mode)) on.push_back("loop " + RecordingHost::name(b));
            EXPECT_EQ(host.take(), on) << "layer " << k << " mode " << mode;
            EXPECT_EQ(layer_on[k], 1);
            EXPECT_EQ(logic.view().mutePicture[k], 159 + 2 * k);
        }
    }
}

TEST_F(MainWindowLogicTest, SwitchesAreRememberedPerCarAndMode) {
    startAs(1, 4);
    expand();
    // Set directly, so nothing is stored yet; the click then stores the whole row, including
    // layers 1 and 4 that were already off.
    layer_on = {1, 0, 1, 1, 0, 1, 1, 1};
    click(MainControl::Image_mute, 3);
    const std::array<int32_t, 8> expect{1, 0, 1, 0, 0, 1, 1, 1};
    for (int k = 0; k < 8; ++k) {
        // All eight are copied, not only the one pressed.
        EXPECT_EQ(settings.layer_table[k][1][4], expect[k]) << k;
        // The table is indexed [layer][mode][car]; mode 0 of car 4 and car 3 in mode 1 keep their
        // defaults of 1.
        EXPECT_EQ(settings.layer_table[k][0][4], 1) << k;  // the other mode keeps its own
        EXPECT_EQ(settings.layer_table[k][1][3], 1) << k;  // and so does every other car
    }
    // A second press puts it back and stores again.
    click(MainControl::Image_mute, 3);
    EXPECT_EQ(layer_on[3], 1);
    EXPECT_EQ(settings.layer_table[3][1][4], 1);
    EXPECT_EQ(settings.layer_table[1][1][4], 0);
}

TEST_F(MainWindowLogicTest, AnyButtonTogglesASwitch) {
    startAs(0, 1);
    expand();
    layer_on.fill(1);
    for (int button : {int{kLeftButton}, int{kRightButton}, int{kMiddleButton}}) {
        click(MainControl::Image_mute, 2, button);
        EXPECT_EQ(layer_on[2], 0) << button;
        click(MainControl::Image_mute, 2, button);
        EXPECT_EQ(layer_on[2], 1) << button;
    }
}

// Road noise starts its loop only when not in user mode with the editor set; in the one case where
// both are 1, no call is made.
TEST_F(MainWindowLogicTest, RoadNoiseStaysQuietWhileTheEditorHoldsTheUserSet) {
    struct Case {
        int mode;
        int32_t edit;
        bool starts;
    } cases[] = {{1, 1, false}, {1, 0, true}, {0, 1, true}, {0, 0, true}};
    for (const Case& c : cases) {
        startAs(c.mode, 2);
        expand();
        edit_mode = c.edit;
        layer_on[7] = 0;
        click(MainControl::Image_mute, 7);
        EXPECT_EQ(layer_on[7], 1);
        // 159 + 2 * 7: the switch shows on even when the loop is held back.
        EXPECT_EQ(logic.view().mutePicture[7], 173);
        EXPECT_EQ(host.take().size(), c.starts ? 1u : 0u) << c.mode << " " << c.edit;
    }
}

TEST_F(MainWindowLogicTest, SwitchesCanOnlyBePressedWhereTheyCanBeSeen) {
    startAs(1, 2);
    layer_on.fill(1);
    // Collapsed: the panel lies outside the window.
    click(MainControl::Image_mute, 0);
    EXPECT_EQ(layer_on[0], 1);
    expand();
    // A switch the engine has hidden does not toggle either, even with the panel open.
    logic.setMuteVisible(0, false);
    click(MainControl::Image_mute, 0);
    EXPECT_EQ(layer_on[0], 1);
    EXPECT_TRUE(host.take().empty());
    logic.setMuteVisible(0, true);
    click(MainControl::Image_mute, 0);
    EXPECT_EQ(layer_on[0], 0);
}

// mutePanelVisibility shows a layer's switch when one of its slots is loaded: on_high shows layer
// 0, shift_r layer 2, valve layer 4, road_noise layer 7.
TEST_F(MainWindowLogicTest, PanelVisibilityFollowsTheLoadedSlots) {
    namespace slot = soundset::slot;
    struct Case {
        std::vector<int> loaded;
        std::array<bool, 8> shown;
    } cases[] = {
        {{}, {false, false, false, false, false, false, false, false}},
        {{slot::on_high}, {true, false, false, false, false, false, false, false}},
        {{slot::dt_on_low, slot::shift_r}, {false, true, true, false, false, false, false, false}},
        {{slot::backfire2, slot::valve}, {false, false, false, true, true, false, false, false}},
        {{slot::fuel, slot::brakes, slot::road_noise}, {false, false, false, false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        soundset::SlotBuffers slots{};
        // 40 + i makes each loaded entry nonzero; entries left at zero count as not loaded here.
        for (int i : c.loaded) slots[i] = 40 + i;
        EXPECT_EQ(mutePanelVisibility(slots), c.shown);
    }
}

// ---------------------------------------------------------------------------
// Expand / collapse and About

TEST_F(MainWindowLogicTest, TheExpandButtonOpensAndClosesThePanel) {
    startAs(0, 0);
    // Two rounds show the button toggles again and again: open is 3750 twips high with picture 133
    // and sound 104, shut is 2175 high with 134 and 103; width stays 3030.
    for (int round = 0; round < 2; ++round) {
        click(MainControl::ADV);
        EXPECT_TRUE(logic.panelOpen());
        EXPECT_EQ(logic.view().heightTwips, 3750);
        EXPECT_EQ(logic.view().widthTwips, 3030);
        EXPECT_EQ(logic.view().advPicture, 133);
        EXPECT_EQ(host.take(), std::vector<std::string>{"play ui 104"});

        click(MainControl::ADV, 0, kRightButton);  // any button
        EXPECT_FALSE(logic.panelOpen());
        EXPECT_EQ(logic.view().heightTwips, 2175);
        EXPECT_EQ(logic.view().advPicture, 134);
        EXPECT_EQ(host.take(), std::vector<std::string>{"play ui 103"});
    }
}

TEST_F(MainWindowLogicTest, AboutShowsCreditsByChance) {
    // The draw gives n = floor(random * 10) + 1: n of 1 shows nothing, 2 to 6 show picture 148
    // with sound 102, 7 to 10 show 149 with sound 101. The other credit's sound is stopped first
    // if playing, its own is not; e.g. 0.75 gives n = 8 and, with 101 playing, only plays 101
    // again.
    struct Case {
        double random;
        int picture;
        std::vector<int> playing;
        std::vector<std::string> calls;
    } cases[] = {
        {0.0, 0, {}, {}},                                        // n = 1: nothing
        {0.0999, 0, {101, 102}, {}},
        {0.1, 148, {}, {"play ui 102"}},                         // n = 2
        {0.5999, 148, {101}, {"stop ui 101", "play ui 102"}},    // n = 6
        {0.6, 149, {}, {"play ui 101"}},                         // n = 7
        {0.9999, 149, {102}, {"stop ui 102", "play ui 101"}},    // n = 10
        {0.75, 149, {101}, {"play ui 101"}},                     // its own sound is started again
    };
    for (const Case& c : cases) {
        startAs(0, 0);
        host.playingUi = c.playing;
        random.values = {c.random};
        click(MainControl::About_2);
        EXPECT_TRUE(logic.aboutShown()) << c.random;
        EXPECT_EQ(logic.view().creditsPicture, c.picture) << c.random;
        EXPECT_EQ(host.take(), c.calls) << c.random;

        // The next click takes the credits away and draws nothing.
        random.values = {0.9};
        // The second click lands near the corner rather than the centre; it hides the credits
        // without drawing, so the queued 0.9 is still there.
        const TwipRect about = mainPlace(MainControl::About_2);
        logic.press(kLeftButton, about.left + 1, about.top + 1);
        logic.release(kLeftButton, about.left + 1, about.top + 1);
        EXPECT_FALSE(logic.aboutShown());
        EXPECT_EQ(logic.view().creditsPicture, 0);
        EXPECT_TRUE(host.take().empty());
        EXPECT_EQ(random.values.size(), 1u);
    }
}

TEST_F(MainWindowLogicTest, AboutNeedsALeftClickOnTheButton) {
    startAs(0, 0);
    random.values = {0.5, 0.5, 0.5};
    click(MainControl::About_2, 0, kRightButton);
    EXPECT_FALSE(logic.aboutShown());
    // Let go elsewhere: no click.
    const Point a = centre(MainControl::About_2), k = centre(MainControl::VolPic);
    logic.press(kLeftButton, a.x, a.y);
    logic.release(kLeftButton, k.x, k.y);
    EXPECT_FALSE(logic.aboutShown());
    EXPECT_EQ(knobNow(), 10);  // and the knob under the release did not react
    click(MainControl::About_2);
    EXPECT_TRUE(logic.aboutShown());
}

TEST_F(MainWindowLogicTest, CollapsingClearsTheCredits) {
    startAs(0, 0);
    click(MainControl::ADV);
    // 0.3 gives n = 4 and picture 148; 0.0 is kept for the next About click.
    random.values = {0.3, 0.0};
    click(MainControl::About_2);
    ASSERT_EQ(logic.view().creditsPicture, 148);
    click(MainControl::ADV);
    EXPECT_FALSE(logic.aboutShown());
    EXPECT_EQ(logic.view().creditsPicture, 0);
    // The next About click draws again; n = 1 shows nothing but counts as shown.
    click(MainControl::About_2);
    EXPECT_TRUE(logic.aboutShown());
    EXPECT_EQ(logic.view().creditsPicture, 0);
}

TEST_F(MainWindowLogicTest, CreditsCoverTheControlsBeneathThem) {
    startAs(0, 0);
    random.values = {0.8};
    click(MainControl::About_2);
    ASSERT_EQ(logic.view().creditsPicture, 149);
    host.take();
    // The credits lie over the mode button, the port button and the knob, so none of them reacts.
    click(MainControl::Image_USER);
    click(MainControl::Image_port);
    dragKnob(-700);
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(user_mode, 0);
    EXPECT_EQ(knobNow(), 10);
    // The buttons along the bottom stay usable.
    click(MainControl::ADV);
    EXPECT_TRUE(logic.panelOpen());
}

// ---------------------------------------------------------------------------
// Mode, port and editor buttons

TEST_F(MainWindowLogicTest, TheModeButtonSwitchesModesAndForcesAReload) {
    startAs(0, 6);
    // Either button switches; each switch turns the fuel timer off, then forces a reload.
    click(MainControl::Image_USER);
    EXPECT_EQ(user_mode, 1);
    EXPECT_EQ(logic.view().lampPicture, 132);
    EXPECT_EQ(logic.view().modePicture, 175);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"fuel timer off", "reload"}));
    click(MainControl::Image_USER, 0, kRightButton);
    EXPECT_EQ(user_mode, 0);
    EXPECT_EQ(logic.view().lampPicture, 131);
    EXPECT_EQ(logic.view().modePicture, 176);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"fuel timer off", "reload"}));

    // The knob now acts on the other mode's entry.
    dragKnob(-140);
    EXPECT_EQ(settings.vol_knob[6][0], 11);
    EXPECT_EQ(settings.vol_knob[6][1], 10);
}

TEST_F(MainWindowLogicTest, ThePortButtonOpensTheDialogOnRelease) {
    startAs(0, 0);
    const Point p = centre(MainControl::Image_port);
    logic.press(kLeftButton, p.x, p.y);
    // The press only shows the button down; the dialog opens at the release, wherever it happens.
    EXPECT_EQ(logic.view().portPicture, 177);
    EXPECT_TRUE(host.take().empty());
    logic.release(kLeftButton, p.x + 3000, p.y + 3000);  // let go anywhere
    EXPECT_EQ(logic.view().portPicture, 178);
    EXPECT_EQ(host.take(), std::vector<std::string>{"port dialog"});
}

TEST_F(MainWindowLogicTest, TheEditorButtonHandsTheSoundsToTheEditor) {
    startAs(0, 3);
    const Point p = centre(MainControl::Image_edit);
    logic.press(kLeftButton, p.x, p.y);
    EXPECT_EQ(logic.view().editPicture, 179);
    // The press plays sound 108 at volume -400, in that order; the release then hands over, ending
    // in the editor.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"volume ui 108 -400", "play ui 108"}));

    logic.release(kLeftButton, p.x, p.y);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"clear modified", "silence loops", "release built-in loops",
                                                     "fuel timer off", "editor"}));
    // Opening the editor switches to the user sets and sets edit_mode, and disables both buttons.
    EXPECT_EQ(user_mode, 1);
    EXPECT_EQ(edit_mode, 1);
    EXPECT_EQ(logic.view().lampPicture, 132);
    EXPECT_EQ(logic.view().modePicture, 175);
    EXPECT_EQ(logic.view().editPicture, 179);  // stays down while the editor is open
    EXPECT_FALSE(logic.view().editEnabled);
    EXPECT_FALSE(logic.view().modeEnabled);

    // Both buttons are dead until the editor closes.
    click(MainControl::Image_edit);
    click(MainControl::Image_USER);
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(user_mode, 1);

    // Closing the editor enables both buttons again and raises the editor button.
    logic.editorClosed();
    EXPECT_TRUE(logic.view().editEnabled);
    EXPECT_TRUE(logic.view().modeEnabled);
    EXPECT_EQ(logic.view().editPicture, 180);
    click(MainControl::Image_USER);
    EXPECT_EQ(user_mode, 0);
}

// ---------------------------------------------------------------------------
// Pointer routing and what the engine sets

TEST_F(MainWindowLogicTest, APressCapturesItsControlUntilEveryButtonIsUp) {
    startAs(0, 0);
    const Point k = centre(MainControl::VolPic), port = centre(MainControl::Image_port);
    // The knob captures the pointer: the right press over the port button goes to the knob, which
    // neither resets nor lets the port button go down.
    logic.press(kLeftButton, k.x, k.y);
    // A second button pressed over the port button still goes to the knob.
    logic.press(kRightButton, port.x, port.y);
    EXPECT_EQ(logic.view().portPicture, 178);
    EXPECT_EQ(knobNow(), 10);
    logic.release(kRightButton, port.x, port.y);
    // The drag ends at the first release, although the left button is still held.
    EXPECT_FALSE(logic.knobDragging());
    logic.release(kLeftButton, port.x, port.y);
    EXPECT_TRUE(host.take().empty());
    // Releases never pressed and presses outside the window do nothing.
    logic.release(kLeftButton, port.x, port.y);
    logic.press(kLeftButton, -1, 10);
    logic.release(kLeftButton, -1, 10);
    // 2175 twips is the collapsed window's height, so this row already lies outside it.
    logic.press(kLeftButton, 100, 2175);  // below the collapsed window
    logic.release(kLeftButton, 100, 2175);
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(logic.view().portPicture, 178);
}

TEST_F(MainWindowLogicTest, ControlsAreFoundByPosition) {
    startAs(0, 0);
    expand();
    struct Case {
        MainControl control;
        int index;
    } cases[] = {{MainControl::VolPic, 0},     {MainControl::ADV, 0},        {MainControl::About_2, 0},
                 {MainControl::Image_USER, 0}, {MainControl::Image_port, 0}, {MainControl::Image_edit, 0},
                 {MainControl::Lump_green, 0}, {MainControl::Image_mute, 0}, {MainControl::Image_mute, 7}};
    for (const Case& c : cases) {
        const Point p = centre(c.control, c.index);
        // Filled with a value no case expects, so each passing check proves controlAt wrote the
        // hit.
        MainWindowLogic::Hit hit{MainControl::Label3, -1};
        ASSERT_TRUE(logic.controlAt(p.x, p.y, hit));
        EXPECT_EQ(hit.control, c.control);
        EXPECT_EQ(hit.index, c.index);
    }
    MainWindowLogic::Hit hit{MainControl::Label3, -1};
    const Point label = centre(MainControl::Label2);
    // A plain label is no control, and x at the width 3030 or y at the open height 3750 lies
    // outside the window.
    EXPECT_FALSE(logic.controlAt(label.x, label.y, hit));
    EXPECT_FALSE(logic.controlAt(3030, 100, hit));
    EXPECT_FALSE(logic.controlAt(100, 3750, hit));
}

// ---------------------------------------------------------------------------
// What the settings file keeps

TEST_F(MainWindowLogicTest, EveryChangeOfAKeptSettingTellsTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> act;
        int mode;
        bool changes;
    } cases[] = {
        {"knob drag", [this] { dragKnob(-280); }, 1, true},
        {"right press on the knob", [this] { click(MainControl::VolPic, 0, kRightButton); }, 0, true},
        {"layer switch", [this] {
             expand();
             click(MainControl::Image_mute, 3);
         }, 1, true},
        {"mode button", [this] { click(MainControl::Image_USER); }, 0, true},
        {"editor from the built-in sets", [this] { click(MainControl::Image_edit); }, 0, true},
        // Nothing the file keeps changes:
        {"knob drag back to where it was", [this] { dragKnob(-100); }, 1, false},
        {"right press on a knob at 10", [this] { click(MainControl::VolPic, 0, kRightButton); }, 1, false},
        {"expand button", [this] { click(MainControl::ADV); }, 0, false},
        {"editor in user mode", [this] { click(MainControl::Image_edit); }, 1, false},
    };
    for (const Case& c : cases) {
        settings = app::defaultSettings();
        // Car 7's mode 0 knob is set away from 10 so the right press in mode 0 changes it, while
        // mode 1 keeps its default 10 and the right press there changes nothing.
        settings.vol_knob[7][0] = 15;  // the right press resets it to 10
        startAs(c.mode, 7);
        host.settingsChanges = 0;
        c.act();
        EXPECT_EQ(host.settingsChanges > 0, c.changes) << c.what;
    }
}

TEST_F(MainWindowLogicTest, AKnobFarOutsideItsRangeFromAFileTurnsWithoutWrapping) {
    struct Case {
        int32_t stored;
        double dy;  // the drag after a click on the knob
        int knob;
    } cases[] = {
        {INT32_MIN, -140, 0}, {INT32_MIN + 5, -1400, 0}, {INT32_MAX, 140, 24}, {-500, -140, 0}, {500, 140, 24},
    };
    for (const Case& c : cases) {
        startAs(1, 4);
        settings.vol_knob[4][1] = c.stored;
        // The click sets the drag base from the stored knob, so the drag turns from the far-off
        // value itself.
        click(MainControl::VolPic);  // a press and release start the next drag from the stored knob
        dragKnob(c.dy);
        // The ends clamp with no wrap-around: INT32_MIN moved up, even ten steps, gives 0 and
        // INT32_MAX moved down gives 24. -500 one step up also gives 0, so the stored value is not
        // clamped before the steps are added.
        EXPECT_EQ(knobNow(), c.knob) << c.stored;
        EXPECT_EQ(logic.view().knobPicture, 100 + c.knob) << c.stored;
    }
}

TEST(PlaceOnScreens, ASavedPositionMovesOnlyWhenItIsOnNoScreen) {
    const ScreenRect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024};
    const std::vector<ScreenRect> both{left, right};
    // A position that overlaps any screen, even partly, is kept; one off every screen is moved
    // onto the fallback screen, the third argument, and held inside it, e.g. 3400 across gives
    // 1920 - 202 with its top kept.
    struct Case {
        const char* what;
        ScreenRect saved;
        int left, top;
    } cases[] = {
        {"inside the first screen", {100, 150, 202, 250}, 100, 150},
        {"inside the second screen", {2500, 700, 202, 250}, 2500, 700},
        {"across both screens", {1800, 300, 202, 250}, 1800, 300},
        {"partly off the bottom", {500, 1000, 202, 250}, 500, 1000},
        {"beyond the second screen", {3400, 300, 202, 250}, 1920 - 202, 300},
        {"below both", {2500, 1500, 202, 250}, 1920 - 202, 1080 - 250},
        {"far above and left", {-30000, -30000, 202, 250}, 0, 0},
        {"just touching the right edge", {3200, 10, 202, 250}, 1920 - 202, 10},
        {"the farthest a file can say", {INT32_MAX / 15, INT32_MIN / 15, 202, 250}, 1920 - 202, 0},
    };
    for (const Case& c : cases) {
        const ScreenRect at = placeOnScreens(c.saved, both, left);
        EXPECT_EQ(at.left, c.left) << c.what;
        EXPECT_EQ(at.top, c.top) << c.what;
        EXPECT_EQ(at.width, 202) << c.what;
    }
}

TEST_F(MainWindowLogicTest, TheEngineSetsTextsPicturesAndTheKnob) {
    startAs(1, 0);
    logic.setCarName("XR GT TURBO");
    logic.setStatusText("USERS MIX");
    // Layer 4 on shows 159 + 2 * 4 = 167.
    logic.setMuteSwitch(4, true);
    logic.setMuteVisible(6, false);
    // The mode picture and the lamp both follow: 176 and 131 are mode 0's pair.
    logic.setMode(false);
    // Knob 17 shows picture 100 + 17 and the text "17".
    logic.setKnob(17);
    logic.setMuteSwitch(8, false);  // out of range: ignored
    logic.setMuteVisible(-1, false);
    const MainView& v = logic.view();
    EXPECT_EQ(v.carName, "XR GT TURBO");
    EXPECT_EQ(v.statusText, "USERS MIX");
    EXPECT_EQ(v.mutePicture[4], 167);
    EXPECT_FALSE(v.muteVisible[6]);
    EXPECT_TRUE(v.muteVisible[5]);
    EXPECT_EQ(v.modePicture, 176);
    EXPECT_EQ(v.lampPicture, 131);  // the lamp goes with the mode
    EXPECT_EQ(v.knobPicture, 117);
    EXPECT_EQ(v.knobText, "17");
}

}  // namespace
