// The volume knob's rules, including knob values a settings file may hold.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/engine_state.h"
#include "engine/volume_knob.h"
#include "engine_test_support.h"

namespace ronka::engine {
namespace {

constexpr int32_t kMaxI = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinI = std::numeric_limits<int32_t>::min();

TEST(VolumeKnob, LevelDragBasePictureAndCaptionOfEachPosition) {
    struct Case {
        int32_t knob;
        int32_t master, dragBase;
        int picture;
        const char* caption;
    } cases[] = {
        {0, -100000, -12, 100, "0"},
        {1, -2100, -11, 101, "1"},
        {10, -1200, -2, 110, "10"},
        {12, -1000, 0, 112, "12"},
        {24, 200, 12, 124, "24"},
        // Read from a file: anything, and nothing wraps.
        {-5, -2700, -17, 95, "-5"},
        {100, 7800, 88, 200, "100"},
        {kMaxI, kMaxI, kMaxI - 12, kMaxI, "2147483647"},
        {kMinI, kMinI, kMinI, kMinI + 100, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knob);
        EXPECT_EQ(masterVolForKnob(c.knob), c.master);
        EXPECT_EQ(knobDragBase(c.knob), c.dragBase);
        EXPECT_EQ(knobPicture(c.knob), c.picture);
        EXPECT_EQ(knobCaption(c.knob), c.caption);
    }
}

TEST(VolumeKnob, DragStepsOf140TwipsFromTheDragBaseWithinTheTravel) {
    struct Case {
        int32_t dragBase;
        int32_t pressY;
        double y;
        int32_t knob;
    } cases[] = {
        {-2, 1000, 1000, 10},       {-2, 1000, 300, 15},     {-2, 1000, 861, 10},
        {-2, 1000, 860, 11},        {-2, 1000, 1139, 10},    {-2, 1000, 1141, 9},
        {-2, 1000, -50000, 24},     {-2, 1000, 50000, 0},    {5, 0, 0, 17},
        {kMaxI, 0, 0, 24},          {kMinI, 0, 0, 0},        {kMinI, kMaxI, -1e300, 0},
        {-2, 1000, std::nan(""), 10},  // a pointer nowhere moves nothing
        {-2, 1000, 999.5, 10},      {-2, 0, -139.5, 11},     // travel to the nearest twip, halves to even
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dragBase) + " " + std::to_string(c.pressY) + " " + std::to_string(c.y));
        EXPECT_EQ(knobAfterDrag(c.dragBase, c.pressY, c.y), c.knob);
    }
    EXPECT_EQ(knobPressY(700.5), 700);
    EXPECT_EQ(knobPressY(701.5), 702);
}

// The car change, the car selection and the editor apply a car's knob in the
// current mode; a car index outside the table counts as no car.
TEST(VolumeKnob, ApplyingACarsKnobSetsTheLevelsAndShowsIt) {
    KnobTable knobs{};
    LayerTable layers{};
    EngineState st(knobs, layers);
    test::RecordingView view;
    knobs[7] = {3, 0};
    knobs[0] = {21, 22};
    struct Case {
        int32_t mode, car;
        int32_t master, dragBase;
        int picture;
        const char* caption;
    } cases[] = {
        {0, 7, -1900, -9, 103, "3"},
        {1, 7, -100000, -12, 100, "0"},
        {1, 0, 0, 10, 122, "22"},
        {0, 20, -100, 9, 121, "21"},
        {0, -1, -100, 9, 121, "21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.car));
        st.user_mode = c.mode;
        applyKnob(st, view, c.car);
        EXPECT_EQ(st.master_vol, c.master);
        EXPECT_EQ(st.vol_drag_base, c.dragBase);
        EXPECT_EQ(view.knobPicture, c.picture);
        EXPECT_EQ(view.knobText, c.caption);
    }
}

}  // namespace
}  // namespace ronka::engine
