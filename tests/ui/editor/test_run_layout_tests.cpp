// Where the test run puts the editor and test_end.
#include "ui/editor/test_run_layout.h"

#include <gtest/gtest.h>

namespace ronka::ui::editor {
namespace {

constexpr TwipArea kScreen{0, 0, 15360, 11520};  // 1024 x 768 pixels
constexpr TwipSize kEditor{11340, 7440};

TEST(TestRunLayout, EditorPositionsOnA1024By768Screen) {
    EXPECT_EQ(loweredPosition(kScreen, kEditor), (TwipPosition{2010, 11424}));  // 96 twips left on screen
    EXPECT_EQ(raisedPosition(kScreen, kEditor), (TwipPosition{2010, 4488}));
    EXPECT_EQ(centredPosition(kScreen, kEditor), (TwipPosition{2010, 2040}));
}

TEST(TestRunLayout, PositionsFollowTheAreaOfTheirScreen) {
    // A second screen right of the first, below a 30-pixel panel.
    const TwipArea second{28800, 450, 15360, 11070};
    EXPECT_EQ(centredPosition(second, kEditor), (TwipPosition{28800 + 2010, 450 + 1815}));
    EXPECT_EQ(loweredPosition(second, kEditor), (TwipPosition{28800 + 2010, 450 + 10164}));
    // Odd free space: halves go to the even neighbour.
    EXPECT_EQ(centredPosition({0, 0, 1001, 1001}, {0, 0}), (TwipPosition{500, 500}));
    EXPECT_EQ(centredPosition({0, 0, 1003, 1003}, {0, 0}), (TwipPosition{502, 502}));
}

TEST(TestRunLayout, TestEndOpensAboveTheMainWindowButInsideTheScreen) {
    const TwipSize testEnd{3000, 1200};
    struct Row {
        TwipPosition main;
        TwipPosition expected;
    };
    const Row rows[] = {
        {{6000, 6000}, {6600, 4000}},    // room enough: 600 right, 2000 above
        {{6000, 500}, {6600, 0}},        // would open above the screen
        {{6000, -3000}, {6600, 0}},
        {{14000, 6000}, {12360, 4000}},  // would reach past the right edge
        {{-2000, 6000}, {0, 4000}},
        {{6000, 14000}, {6600, 10320}},  // main window below the screen
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.main.left << "," << r.main.top);
        EXPECT_EQ(testEndPosition(r.main, testEnd, kScreen), r.expected);
    }
    // On a screen whose area starts lower, the top is that area's top.
    EXPECT_EQ(testEndPosition({6000, 500}, testEnd, {0, 450, 15360, 11070}), (TwipPosition{6600, 450}));
    // A window larger than the area keeps its top-left corner inside.
    EXPECT_EQ(testEndPosition({6000, 500}, {20000, 20000}, kScreen), (TwipPosition{0, 0}));
}

}  // namespace
}  // namespace ronka::ui::editor
