// The drag gesture, the drag labels with their steps, ranges, resets and
// side effects, the crossover push rules, the sliders and the group buttons.
#include "ui/editor/value_controls.h"

#include <gtest/gtest.h>

#include <climits>

#include "fake_sound_library.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {
namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;
using soundset::SoundSetRecord;

// Car codes handed to the controls as `car`. The tests below show kBF1 lifting engine-speed limits
// from 14000 to 20000 and kFXR doubling the valve trigger, while kXRT keeps the plain rules.
constexpr int kXRT = 7, kFXR = 17, kBF1 = 16;

// ---- the gesture ------------------------------------------------------------

TEST(DragGesture, SlowUpwardDragsNeverStep) {
    // Each event moves `per` twips further up from the press. The anchor follows every counted
    // move, so each move is measured from the previous one. Even 9.99 twips per event over 300
    // events (about 2997 twips in all) never reaches a full 10 and never steps.
    for (double per : {0.5, 1.0, 5.0, 9.0, 9.99}) {
        SCOPED_TRACE(per);
        DragGesture g;
        g.press({1, 0}, 1000);
        for (int i = 1; i <= 300; ++i) {
            const auto steps = g.move({1, 0}, kLeftButton, 1000 - per * i, DragButtons::LeftAlone);
            ASSERT_TRUE(steps.has_value());
            EXPECT_EQ(*steps, 0) << i;
        }
    }
}

// Downward moves round away from zero: 0.5, 5 and 10 twips give -1, 10.5 gives -2 and 25 gives -3.
// Any downward move, however small, steps at least once.
TEST(DragGesture, EveryDownwardMoveStepsDown) {
    struct Row {
        double per;
        int32_t steps;
    };
    for (const Row r : {Row{0.5, -1}, Row{5, -1}, Row{10, -1}, Row{10.5, -2}, Row{25, -3}}) {
        SCOPED_TRACE(r.per);
        DragGesture g;
        g.press({1, 0}, 100);
        // Every move lands the same distance below the previous one, so with the anchor following,
        // all 50 moves count the same steps.
        for (int i = 1; i <= 50; ++i)
            EXPECT_EQ(g.move({1, 0}, kLeftButton, 100 + r.per * i, DragButtons::Any), r.steps);
    }
}

TEST(DragGesture, UpwardStepsPerFullTenTwipsAndTheAnchorFollows) {
    DragGesture g;
    g.press({3, 2}, 500.4);
    EXPECT_EQ(g.drag_anchor_y(), 500.4);
    // 500.4 - 470 = 30.4 twips up gives three full tens. The anchor then jumps to the pointer at
    // 470, not to 470.4, so the 0.4 remainder is dropped.
    EXPECT_EQ(g.move({3, 2}, kLeftButton, 470, DragButtons::Any), 3);  // 30.4 twips
    EXPECT_EQ(g.drag_anchor_y(), 470);
    // 470 - 451 = 19 twips is one step, and the leftover 9 twips are lost when the anchor moves to
    // 451.
    EXPECT_EQ(g.move({3, 2}, kLeftButton, 451, DragButtons::Any), 1);
    EXPECT_EQ(g.drag_anchor_y(), 451);
}

TEST(DragGesture, CountsOnlyForThePressedLabelWithAButtonHeld) {
    DragGesture g;
    // The pressed label is known by both parts of its pair, here {1, 1}. A move that is not
    // counted returns an empty optional.
    g.press({1, 1}, 500);
    // Another label, or the same kind with another index, is not dragged.
    EXPECT_FALSE(g.move({1, 2}, kLeftButton, 100, DragButtons::Any));
    EXPECT_FALSE(g.move({2, 1}, kLeftButton, 100, DragButtons::Any));
    // Left alone: a right or a second button held does not count (nor move the anchor).
    EXPECT_FALSE(g.move({1, 1}, kRightButton, 400, DragButtons::LeftAlone));
    EXPECT_FALSE(g.move({1, 1}, kLeftButton | kRightButton, 400, DragButtons::LeftAlone));
    // Refused moves leave the anchor at the press y of 500, so the next counted move measures 500
    // - 400 = 100 twips, which is ten steps.
    EXPECT_EQ(g.drag_anchor_y(), 500);
    EXPECT_EQ(g.move({1, 1}, kRightButton, 400, DragButtons::Any), 10);
    // No button held: the release was lost, the drag is over.
    EXPECT_FALSE(g.move({1, 1}, 0, 300, DragButtons::Any));
    // Once a move comes with no button, the drag stays ended, and a later left-button move is
    // refused until a new press.
    EXPECT_FALSE(g.dragging());
    EXPECT_FALSE(g.move({1, 1}, kLeftButton, 200, DragButtons::Any));
}

TEST(DragGesture, ReleaseAndFocusLossEndIt) {
    DragGesture g;
    g.press({1, 0}, 0);
    g.release();
    // After release, a move 100 twips up on the same label with the button held is refused.
    EXPECT_FALSE(g.move({1, 0}, kLeftButton, -100, DragButtons::Any));
    g.press({1, 0}, 0);
    g.focusLost();
    EXPECT_FALSE(g.dragging());
    EXPECT_FALSE(g.move({1, 0}, kLeftButton, -100, DragButtons::Any));
}

// ---- labels on a set ----------------------------------------------------------------

class Controls : public ::testing::Test {
protected:
    // Every slot gets a buffer from the recording library before the test body runs. The recorded
    // calls are then cleared, so a test sees only the calls its label actions make.
    Controls() {
        for (auto& b : slots) b = lib.dsCreateDSB(std::span<const uint8_t>(kWav), 1, nullptr);
        lib.calls.clear();
    }

    // Press at y, then move by `twips` (negative is up) in one event.
    void drag(DragLabelId id, int index, double twips, int buttons = kLeftButton) {
        // The press carries the right button only for a right-only drag and the left otherwise,
        // while the move gets the full mask. Every drag starts at y = 1000 and measures `twips`
        // from there.
        labels.press(id, index, buttons == kRightButton ? kRightButton : kLeftButton, 1000);
        labels.move(id, index, buttons, 1000 + twips);
        labels.release();
    }

    static constexpr uint8_t kWav[] = {'R', 'I', 'F', 'F'};
    test::FakeSoundLibrary lib;
    SoundSetRecord record = SoundSetRecord::defaults();
    engine::DerivedValues derived;
    soundset::SlotBuffers slots{};
    // The master volume is added to effect volumes. A turbo field of -480 is sent as -480 + -1200
    // = -1680, and a reset to 0 sends -1200 alone.
    int32_t master_vol = -1200;
    int32_t car = kXRT;
    EditorValues values{record, derived, slots, master_vol, car};
    DragLabels labels{values, lib};
};

// The defaults hold rpm_on(1) at 2000 and rpm_on(2) at 5000. The test checks that neither moves
// and that the whole record still equals the defaults.
TEST_F(Controls, ALostReleaseDoesNotMakeTheNextLabelJump) {
    // Pressed on rpm_label1, released outside the window (never seen).
    labels.press(DragLabelId::rpm_label_on, 1, kLeftButton, 500);
    // The pointer comes back over rpm_label2 without a button.
    EXPECT_FALSE(labels.move(DragLabelId::rpm_label_on, 2, 0, 100));
    // Even with the left button held, a move over a label other than the pressed one is refused,
    // so the stale drag cannot move rpm_label2.
    EXPECT_FALSE(labels.move(DragLabelId::rpm_label_on, 2, kLeftButton, 100));
    EXPECT_EQ(record.rpm_on(2), 5000);
    // And over rpm_label1 itself without a button: the drag ends.
    EXPECT_FALSE(labels.move(DragLabelId::rpm_label_on, 1, 0, 100));
    EXPECT_FALSE(labels.move(DragLabelId::rpm_label_on, 1, kLeftButton, 0));
    EXPECT_EQ(record.rpm_on(1), 2000);
    EXPECT_EQ(record, SoundSetRecord::defaults());
    // Focus loss ends a drag as well.
    labels.press(DragLabelId::vol_Label, 1, kLeftButton, 500);
    // Focus loss must end the drag, so that a later move with the button held leaves band_vol(1)
    // at its default 0.
    labels.focusLost();
    EXPECT_FALSE(labels.move(DragLabelId::vol_Label, 1, kLeftButton, 0));
    EXPECT_EQ(record.band_vol(1), 0);
}

// What each label does, as the editor's pages list it.
struct LabelRow {
    DragLabelId id;
    int index;
    int field;
    int step;
    int min, max;
    std::optional<int> reset;
    bool anyButton;
};

// Indices follow the pages. On-points are 1–3 and off-points 4–6, and both split-speed indices
// edit one field. Label2 counts from 1 while Label2_dowon counts from 0, and fuel_interval steps
// by 100 from 100 to 60000.
const LabelRow kLabelRows[] = {
    {DragLabelId::rpm_label_on, 1, pos::rpm_on1, 10, 0, 14000, {}, true},
    {DragLabelId::rpm_label_on, 3, pos::rpm_on3, 10, 0, 14000, {}, true},
    {DragLabelId::rpm_label_off, 4, pos::rpm_off1, 10, 0, 14000, {}, true},
    {DragLabelId::rpm_label_off, 6, pos::rpm_off3, 10, 0, 14000, {}, true},
    {DragLabelId::vol_Label, 1, pos::band_vol, 10, -2000, 0, 0, false},
    {DragLabelId::vol_Label, 8, pos::band_vol + 7, 10, -2000, 0, 0, false},
    {DragLabelId::freq_Label, 3, pos::band_freq + 2, 10, -44100, 44100, 0, false},
    {DragLabelId::vol_Label_dt, 4, pos::dt_vol + 3, 10, -2000, 0, 0, false},
    {DragLabelId::freq_Label_dt, 2, pos::dt_freq + 1, 10, -44100, 44100, 0, false},
    {DragLabelId::Label_dt_split_speed, 0, pos::dt_split_speed, 1, 0, 400, {}, true},
    {DragLabelId::Label_dt_split_speed, 1, pos::dt_split_speed, 1, 0, 400, {}, true},
    {DragLabelId::Label_dt_split_rpm, 0, pos::dt_split_rpm, 10, 0, 14000, {}, true},
    {DragLabelId::Label2, 1, pos::shift_up_vol, 10, -2000, 0, 0, false},
    {DragLabelId::Label2, 7, pos::shift_up_vol + 6, 10, -2000, 0, 0, false},
    {DragLabelId::Label2_dowon, 0, pos::shift_down_vol, 10, -2000, 0, 0, false},
    {DragLabelId::Label2_dowon, 6, pos::shift_down_vol + 6, 10, -2000, 0, 0, false},
    {DragLabelId::Label2_backfire, 2, pos::backfire_vol + 1, 10, -2000, 0, 0, false},
    {DragLabelId::Label2_turbo, 0, pos::turbo_vol, 10, -2000, 0, 0, false},
    {DragLabelId::freq_Label_turbo, 0, pos::turbo_freq, 10, -44100, 44100, 0, false},
    {DragLabelId::Label2_valve, 1, pos::valve_vol, 10, -2000, 0, 0, false},
    {DragLabelId::Label2_brakes, 0, pos::brakes_vol, 10, -2000, 0, 0, false},
    {DragLabelId::freq_Label_Brakes, 0, pos::brakes_freq, 10, -44100, 44100, 0, false},
    {DragLabelId::Label2_road_noise, 0, pos::road_noise_vol, 10, -2000, 0, 0, false},
    {DragLabelId::Label2_fuel, 0, pos::fuel_vol, 10, -2000, 0, 0, false},
    {DragLabelId::fuel_interval_Label, 0, pos::fuel_interval, 100, 100, 60000, 5000, false},
    {DragLabelId::fuel_limit_Label, 0, pos::fuel_limit, 1, 1, 100, 1, false},
};

TEST_F(Controls, EveryLabelStepsClampsAndResetsItsField) {
    for (const LabelRow& r : kLabelRows) {
        SCOPED_TRACE(testing::Message() << dragLabel(r.id).name << " " << r.index);
        EXPECT_EQ(dragLabelField(r.id, r.index), r.field);
        // The middle of the range, rounded toward zero to a multiple of 10. For example, -2000..0
        // gives -1000, -44100..44100 gives 0, 100..60000 gives 30050, and 1..100 gives 101 / 2 =
        // 50.
        const int mid = (r.min + r.max) / 2 / 10 * 10;
        record = SoundSetRecord::defaults();
        record.set(r.field, mid);

        // Ten twips up is exactly one full step.
        drag(r.id, r.index, -10);  // one step up
        EXPECT_EQ(record.i(r.field), mid + r.step);
        // 25 twips down rounds to three steps down, so from mid + step the field lands at mid - 2
        // * step.
        drag(r.id, r.index, 25);  // three down
        EXPECT_EQ(record.i(r.field), mid - 2 * r.step);
        // A drag far past the range stops at max, and the opposite drag stops at min, whatever the
        // step.
        drag(r.id, r.index, -1e7);
        EXPECT_EQ(record.i(r.field), r.max);
        drag(r.id, r.index, 1e7);
        EXPECT_EQ(record.i(r.field), r.min);

        // Dragging with the right button held counts only where any button drags.
        record.set(r.field, mid);
        drag(r.id, r.index, -10, kRightButton);
        // A right drag steps only on any-button labels. Elsewhere its press resets the field when
        // a reset exists and the move does not count, so a volume label at -1000 ends at 0, and a
        // label with neither stays at mid.
        const int afterRight = r.anyButton ? mid + r.step : (r.reset ? *r.reset : mid);
        EXPECT_EQ(record.i(r.field), afterRight);

        // A right press alone resets where the label has a reset value.
        record.set(r.field, mid);
        // press reports whether the record changed, which happens only on labels that have a reset
        // value.
        const bool changed = labels.press(r.id, r.index, kRightButton, 0);
        labels.release();
        EXPECT_EQ(changed, r.reset.has_value());
        EXPECT_EQ(record.i(r.field), r.reset ? *r.reset : mid);
    }
}

TEST_F(Controls, EngineSpeedLabelsReach20000ForBF1) {
    // Changing the fixture's car after the labels exist is enough: both the split-rpm limit and
    // the on-point limit rise from 14000 to 20000.
    car = kBF1;
    drag(DragLabelId::Label_dt_split_rpm, 0, -1e7);
    EXPECT_EQ(record.dt_split_rpm(), 20000);
    drag(DragLabelId::rpm_label_on, 3, -1e7);
    EXPECT_EQ(record.rpm_on(3), 20000);
}

TEST_F(Controls, SumsCannotWrapAround) {
    // Values a file may hold, one step beyond the 32-bit range.
    record.set(pos::band_freq, INT32_MAX);
    drag(DragLabelId::freq_Label, 1, -10);
    EXPECT_EQ(record.band_freq(1), 44100);
    record.set(pos::band_vol, INT32_MIN);
    drag(DragLabelId::vol_Label, 1, 10);
    EXPECT_EQ(record.band_vol(1), -2000);
    record.set(pos::rpm_on1, INT32_MAX);
    drag(DragLabelId::rpm_label_on, 1, -10);
    EXPECT_EQ(record.rpm_on(1), 14000);
}

TEST_F(Controls, EveryCountedMoveMarksTheSetChanged) {
    labels.press(DragLabelId::vol_Label, 2, kLeftButton, 100);
    // Five twips up is not a full step, yet the move still counts as a change and returns true.
    EXPECT_TRUE(labels.move(DragLabelId::vol_Label, 2, kLeftButton, 95));  // no step, still counted
    // A right-button move on a volume label, which drags with the left alone, is not counted.
    EXPECT_FALSE(labels.move(DragLabelId::vol_Label, 2, kRightButton, 50));
    // A left press on a volume label changes nothing, since only a right press resets.
    EXPECT_FALSE(labels.press(DragLabelId::vol_Label, 2, kLeftButton, 100));
}

// ---- crossover points ---------------------------------------------------------

TEST(Crossover, PushRulesKeepTheGroupInOrder) {
    struct Row {
        int point;
        std::array<int32_t, 3> before;
        int64_t value;
        std::array<int32_t, 3> after;
        int car;
    };
    // Moving a point past a neighbour pushes the neighbour to the same value. For example, point 1
    // at 5500 lifts point 2 from 5000 to 5500, and point 2 at 1000 pushes point 1 down to 1000.
    // Values clamp to 0 and to 14000, or to 20000 for kBF1, so 25000 becomes 20000.
    const Row rows[] = {
        {1, {2000, 5000, 8000}, 5500, {5500, 5500, 8000}, kXRT},
        {1, {2000, 5000, 8000}, 9000, {9000, 9000, 9000}, kXRT},
        {1, {2000, 5000, 8000}, -300, {0, 5000, 8000}, kXRT},
        {2, {2000, 5000, 8000}, 1000, {1000, 1000, 8000}, kXRT},
        {2, {2000, 5000, 8000}, 9000, {2000, 9000, 9000}, kXRT},
        {3, {2000, 5000, 8000}, 0, {0, 0, 0}, kXRT},
        {3, {2000, 5000, 8000}, 4000, {2000, 4000, 4000}, kXRT},
        {3, {2000, 5000, 8000}, 18000, {2000, 5000, 14000}, kXRT},
        {3, {2000, 5000, 8000}, 18000, {2000, 5000, 18000}, kBF1},
        {3, {2000, 5000, 8000}, 25000, {2000, 5000, 20000}, kBF1},
        // Out of order in a file: the same rules, point 3 following point 2.
        {1, {2000, 9000, 4000}, 3000, {3000, 9000, 4000}, kXRT},
        {1, {2000, 9000, 4000}, 5000, {5000, 9000, 9000}, kXRT},
        {1, {6000, 5000, 3000}, 6010, {6010, 6010, 6010}, kXRT},
        {2, {9000, 5000, 1000}, 5000, {5000, 5000, 5000}, kXRT},
    };
    // In the out-of-order rows, a pushed point 3 takes point 2's value. Point 1 set to 5000 passes
    // point 3 at 4000, so point 3 is pushed, but to point 2's 9000. At 3000 nothing passes 4000,
    // and point 3 keeps its value.
    for (const Row& r : rows) {
        // Group 0 is the on-points and group 3 the off-points, three fields further on. The same
        // rows run against point numbers 1–3 and 4–6.
        for (int group : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "point " << r.point + group << " to " << r.value);
            SoundSetRecord rec = SoundSetRecord::defaults();
            for (int k = 0; k < 3; ++k) rec.set(pos::rpm_on1 + group + k, r.before[static_cast<std::size_t>(k)]);
            setCrossoverPoint(rec, r.point + group, r.value, r.car);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(rec.i(pos::rpm_on1 + group + k), r.after[static_cast<std::size_t>(k)]);
            // The other group is untouched.
            const int other = group == 0 ? 3 : 0;
            // The group not named by the point must keep its default values.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(rec.i(pos::rpm_on1 + other + k), SoundSetRecord::defaults().i(pos::rpm_on1 + other + k));
        }
    }
}

TEST_F(Controls, DraggingAPointPastItsNeighboursPushesThemAndLeavesThemThere) {
    // Press at y 0, then move to -6500: 650 steps of 10 raise point 1 from 2000 to 8500, pushing
    // points 2 (5000) and 3 (8000) up to 8500.
    labels.press(DragLabelId::rpm_label_on, 1, kLeftButton, 0);
    labels.move(DragLabelId::rpm_label_on, 1, kLeftButton, -6500);  // +6500 rpm
    EXPECT_EQ(record.rpm_on(1), 8500);
    EXPECT_EQ(record.rpm_on(2), 8500);
    EXPECT_EQ(record.rpm_on(3), 8500);
    // Moving back to the press y returns point 1 to 2000. Pushes are not undone, so points 2 and 3
    // stay at 8500, and the off-point is never touched.
    labels.move(DragLabelId::rpm_label_on, 1, kLeftButton, 0);
    labels.release();
    EXPECT_EQ(record.rpm_on(1), 2000);
    EXPECT_EQ(record.rpm_on(2), 8500);
    EXPECT_EQ(record.rpm_on(3), 8500);
    EXPECT_EQ(record.rpm_off(1), 2000);
}

// ---- captions -----------------------------------------------------------------------

TEST(Captions, AsTheLabelsShowThem) {
    EXPECT_EQ(valueCaption(-1200), "-1200");
    // The mph rows fit five eighths rounded down: 250 gives 156.25, shown as 156; 1 gives 0.625,
    // shown as 0; and -1 gives -0.625, shown as -1.
    EXPECT_EQ(mphCaption(250), "156");
    EXPECT_EQ(mphCaption(200), "125");
    EXPECT_EQ(mphCaption(1), "0");
    EXPECT_EQ(mphCaption(-1), "-1");
    struct Row {
        int32_t ms;
        const char* text;
    };
    // Milliseconds are shown as seconds with trailing zeros dropped: 5250 shows 5.25, 60000 shows
    // 60, 5 shows 0.005, and INT32_MIN shows all its digits.
    for (const Row r : {Row{5000, "5"}, Row{100, "0.1"}, Row{5250, "5.25"}, Row{60000, "60"}, Row{5, "0.005"},
                        Row{1010, "1.01"}, Row{0, "0"}, Row{-100, "-0.1"}, Row{INT32_MIN, "-2147483.648"}})
        EXPECT_EQ(secondsCaption(r.ms), r.text) << r.ms;
}

TEST_F(Controls, SplitSpeedShowsKmhAndMph) {
    record.set(pos::dt_split_speed, 200);
    labels.press(DragLabelId::Label_dt_split_speed, 0, kLeftButton, 0);
    // 500 twips up is 50 steps of 1 on split speed, taking it from 200 to 250.
    labels.move(DragLabelId::Label_dt_split_speed, 0, kLeftButton, -500);
    EXPECT_EQ(record.dt_split_speed(), 250);
    // Index 1 shows the stored 250 as it is, while index 0 shows the same field as 156.
    EXPECT_EQ(dragLabelCaption(DragLabelId::Label_dt_split_speed, 1, record), "250");
    EXPECT_EQ(dragLabelCaption(DragLabelId::Label_dt_split_speed, 0, record), "156");
    record.set(pos::fuel_interval, 100);
    // 100 ms in the fuel interval reads as 0.1.
    EXPECT_EQ(dragLabelCaption(DragLabelId::fuel_interval_Label, 0, record), "0.1");
    EXPECT_EQ(dragLabelCaption(DragLabelId::Label2_dowon, 0, record), "0");
}

// ---- side effects ---------------------------------------------------------------------

TEST_F(Controls, EffectLabelsReachTheirPlayingSoundAtOnce) {
    record.set(pos::turbo_vol, -500);
    // 20 twips up is two steps of 10, taking -500 to -480. The library receives the sum with
    // master_vol at once, on the turbo slot's buffer.
    drag(DragLabelId::Label2_turbo, 0, -20);
    EXPECT_EQ(record.turbo_vol(), -480);
    EXPECT_EQ(lib.calls.back(), "SetVolume " + std::to_string(slots[slot::turbo]) + " -1680");

    drag(DragLabelId::freq_Label_turbo, 0, -1e6);
    EXPECT_EQ(record.turbo_freq(), 44100);
    // The turbo and brakes rows fit 44100 plus the field: 44100 gives 88200 here, and the brakes
    // reset to 0 gives 44100. Each value is sent to its slot's buffer at once.
    EXPECT_EQ(derived.turbo_base_freq, 88200);
    EXPECT_EQ(lib.calls.back(), "SetFrequency " + std::to_string(slots[slot::turbo]) + " 88200");

    // A right press on the brakes frequency resets it to 0 without any drag.
    labels.press(DragLabelId::freq_Label_Brakes, 0, kRightButton, 0);
    EXPECT_EQ(derived.brakes_base_freq, 44100);
    EXPECT_EQ(lib.calls.back(), "SetFrequency " + std::to_string(slots[slot::brakes]) + " 44100");

    struct Row {
        DragLabelId id;
        int index;
        int slot;
    };
    const Row rows[] = {{DragLabelId::Label2_valve, 1, slot::valve},
                        {DragLabelId::Label2_brakes, 0, slot::brakes},
                        {DragLabelId::Label2_road_noise, 0, slot::road_noise},
                        {DragLabelId::Label2_fuel, 0, slot::fuel}};
    for (const Row& r : rows) {
        lib.calls.clear();
        labels.press(r.id, r.index, kRightButton, 0);  // reset to 0: the volume is master_vol
        const std::string buffer = std::to_string(slots[static_cast<std::size_t>(r.slot)]);
        // Each reset makes exactly one library call.
        EXPECT_EQ(lib.calls, (std::vector<std::string>{"SetVolume " + buffer + " -1200"}));
    }
    // The other labels make no sound-library call.
    lib.calls.clear();
    // Shift, band-volume and fuel-interval labels change their fields but make no library call.
    drag(DragLabelId::Label2, 3, -10);
    drag(DragLabelId::vol_Label, 3, -10);
    drag(DragLabelId::fuel_interval_Label, 0, -10);
    EXPECT_TRUE(lib.calls.empty());
}

TEST(DragLabelTable, SideEffectsAsThePagesListThem) {
    // The table also carries which panes each label redraws, which slider mirrors it and which
    // derived value it recomputes.
    EXPECT_EQ(dragLabel(DragLabelId::vol_Label).redraw, kRedrawOn | kRedrawOff);
    EXPECT_EQ(dragLabel(DragLabelId::vol_Label_dt).redraw, kRedrawOnDt | kRedrawOffDt);
    EXPECT_EQ(dragLabel(DragLabelId::rpm_label_on).redraw, kRedrawOn);
    EXPECT_EQ(dragLabel(DragLabelId::rpm_label_off).redraw, kRedrawOff);
    EXPECT_EQ(dragLabel(DragLabelId::Label_dt_split_speed).redraw, kRedrawOnDt);
    EXPECT_EQ(dragLabel(DragLabelId::Label_dt_split_rpm).redraw, kRedrawOffDt);
    EXPECT_EQ(dragLabel(DragLabelId::freq_Label).slider, SliderId::freq_Slider);
    EXPECT_EQ(dragLabel(DragLabelId::freq_Label_dt).slider, SliderId::freq_Slider_dt);
    EXPECT_EQ(dragLabel(DragLabelId::fuel_interval_Label).derived, Derived::FuelTimerInterval);
}

// ---- sliders ----------------------------------------------------------------------------

TEST_F(Controls, SlidersSetTheirFieldAndDerivedValue) {
    EXPECT_EQ(sliderMinimum(SliderId::freq_Slider), -44100);
    EXPECT_EQ(sliderMaximum(SliderId::freq_Slider_dt), 44100);
    EXPECT_EQ(sliderMinimum(SliderId::backfire_Slider), 0);
    EXPECT_EQ(sliderMaximum(SliderId::backfire_Slider), 10);
    EXPECT_EQ(sliderMinimum(SliderId::valve_Slider), 1);
    EXPECT_EQ(sliderMaximum(SliderId::valve_Slider), 8);

    // Slider index 2 writes backfire_timing(2) and threshold[1]. The rows fit 100 - 20 * position,
    // so 3 gives 40 and 0 gives 100.
    sliderMoved(SliderId::backfire_Slider, 2, 3, values);
    EXPECT_EQ(record.backfire_timing(2), 3);
    EXPECT_EQ(derived.backfire_threshold[1], 40);
    sliderMoved(SliderId::backfire_Slider, 1, 0, values);
    EXPECT_EQ(derived.backfire_threshold[0], 100);

    // The engine's rule: turbo-group cars take the trigger as it is, other
    // cars twice it.
    sliderMoved(SliderId::valve_Slider, 1, 5, values);
    // 5 / 100 - 0.04 = 0.01 for kXRT, doubled to 0.02 for kFXR, both compared as floats.
    EXPECT_EQ(record.valve_spring(1), 5.0f);
    EXPECT_EQ(derived.valve_trigger, static_cast<float>(5.0 / 100 - 0.04));
    car = kFXR;
    sliderMoved(SliderId::valve_Slider, 1, 5, values);
    EXPECT_EQ(derived.valve_trigger, static_cast<float>(2 * (5.0 / 100 - 0.04)));

    sliderMoved(SliderId::freq_Slider, 4, 1230, values);
    EXPECT_EQ(record.band_freq(4), 1230);
    // A slider value past its maximum is clamped, so 99999 stores 44100.
    sliderMoved(SliderId::freq_Slider_dt, 3, 99999, values);
    EXPECT_EQ(record.dt_freq(3), 44100);

    // A right press resets a frequency slider's field to 0 and reports the change. A left press
    // reports none, and so does a right press on the backfire slider, which has no reset.
    EXPECT_TRUE(sliderPressed(SliderId::freq_Slider, 4, kRightButton, values));
    EXPECT_EQ(record.band_freq(4), 0);
    EXPECT_FALSE(sliderPressed(SliderId::freq_Slider_dt, 3, kLeftButton, values));
    EXPECT_EQ(record.dt_freq(3), 44100);
    EXPECT_FALSE(sliderPressed(SliderId::backfire_Slider, 1, kRightButton, values));
}

TEST(SliderPosition, IsBroughtIntoTheSlidersRange) {
    SoundSetRecord rec = SoundSetRecord::defaults();
    // Each slider index reads its own field: backfire index 1 reads the first timing, and
    // frequency index 2 reads the second band.
    rec.set(pos::backfire_timing, 50);
    rec.set(pos::band_freq + 1, 50000);
    rec.set(pos::valve_spring, 5.5);
    rec.set(pos::dt_freq, INT32_MIN);
    // Stored values outside a slider's range are brought in: 50 shows 10, 50000 shows 44100, and
    // INT32_MIN shows -44100.
    EXPECT_EQ(sliderPosition(SliderId::backfire_Slider, 1, rec), 10);
    EXPECT_EQ(sliderPosition(SliderId::freq_Slider, 2, rec), 44100);
    EXPECT_EQ(sliderPosition(SliderId::valve_Slider, 1, rec), 6);  // nearest, halves to even
    EXPECT_EQ(sliderPosition(SliderId::freq_Slider_dt, 1, rec), -44100);
}

// ---- group buttons --------------------------------------------------------------------------

TEST(GroupButtons, FrequenciesMoveByAHundredWithoutLimit) {
    SoundSetRecord rec = SoundSetRecord::defaults();
    // Command2 with index 0 adds 100 to bands 1–4 on each press. 500 presses reach 50000, past the
    // 44100 the labels allow, and bands 5–8 stay at 0.
    for (int i = 0; i < 500; ++i) pressGroupButton(GroupButton::Command2, 0, kLeftButton, rec);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(rec.band_freq(k), 50000);
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(rec.band_freq(k), 0);
    // Command3 with index 1 takes 100 from bands 5–8, here with the right button.
    pressGroupButton(GroupButton::Command3, 1, kRightButton, rec);
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(rec.band_freq(k), -100);
    // At the ends of the 32-bit range the sums saturate.
    rec.set(pos::band_freq, INT32_MAX);
    rec.set(pos::band_freq + 4, INT32_MIN);
    // Adding 100 to INT32_MAX or taking 100 from INT32_MIN would overflow 32 bits, so both values
    // stay at their limits.
    pressGroupButton(GroupButton::Command2, 0, kLeftButton, rec);
    pressGroupButton(GroupButton::Command3, 1, kLeftButton, rec);
    EXPECT_EQ(rec.band_freq(1), INT32_MAX);
    EXPECT_EQ(rec.band_freq(5), INT32_MIN);
}

TEST(GroupButtons, ShiftVolumesStopAtZeroAndMinus2000) {
    struct Row {
        GroupButton button;
        int index, mouse;
        int32_t before, after;
    };
    // Index 0 raises the volumes and index 1 lowers them, by 10 with the left or middle button. A
    // right press goes from -1950 to -2000, or from -50 to 0, in one press. Results clamp to
    // -2000..0, so -5 gives 0, 500 gives 0 and -3000 gives -2000.
    const Row rows[] = {
        {GroupButton::shift_up_lump, 1, kRightButton, -1950, -2000},
        {GroupButton::shift_up_lump, 1, kLeftButton, -1950, -1960},
        {GroupButton::shift_up_lump, 0, kLeftButton, -500, -490},
        {GroupButton::shift_up_lump, 0, kRightButton, -50, 0},
        {GroupButton::shift_down_lump, 0, kLeftButton, -5, 0},
        {GroupButton::shift_down_lump, 0, kMiddleButton, -1000, -990},
        {GroupButton::shift_down_lump, 1, kRightButton, -3000, -2000},
        {GroupButton::shift_down_lump, 0, kLeftButton, 500, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.before << " -> " << r.after);
        SoundSetRecord rec = SoundSetRecord::defaults();
        // labelsOf gives the labels a button acts on (label id, first index, count). The field of
        // each of those labels must hold the new value.
        const LabelRange labels = labelsOf(r.button);
        const int first = r.button == GroupButton::shift_up_lump ? pos::shift_up_vol : pos::shift_down_vol;
        // All seven volumes of the pressed direction start at the row's `before` value.
        for (int k = 0; k < 7; ++k) rec.set(first + k, r.before);
        pressGroupButton(r.button, r.index, r.mouse, rec);
        for (int k = 0; k < labels.count; ++k)
            EXPECT_EQ(rec.i(dragLabelField(labels.id, labels.firstIndex + k)), r.after);
        // The other direction's volumes are untouched.
        const int other = first == pos::shift_up_vol ? pos::shift_down_vol : pos::shift_up_vol;
        // The defaults hold 0 in every shift volume, so the other direction must still read 0.
        for (int k = 0; k < 7; ++k) EXPECT_EQ(rec.i(other + k), 0);
    }
}

}  // namespace
}  // namespace ronka::ui::editor
