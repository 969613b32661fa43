// The car selection picture: zones in their order, cell arithmetic at 15.5
// twips per pixel, the cars of the cells and the hover highlight.
#include "ui/carselect/car_grid.h"

#include <gtest/gtest.h>

#include "telemetry/outgauge.h"

namespace ronka::ui::carselect {
namespace {

TEST(CarGrid, ZonesOfClicksAndHovering) {
    struct Row {
        double x, y;
        GridHit click, hover;
    };
    const GridHit speaker{Zone::Speaker}, outside{Zone::Outside};
    const Row rows[] = {
        // Column floor(5000 / 15.5 / 147) = 2, row floor(3000 / 15.5 / 87) = 2: UFR.
        {5000, 3000, {Zone::Car, 2, 2, 11}, {Zone::Car, 2, 2, 11}},
        {1000, 6000, speaker, speaker},
        // Below the grid: a click still reaches the speaker, hovering is outside.
        {1000, 6700, speaker, outside},
        // Column 1 by the arithmetic, yet in the speaker zone.
        {2290, 5500, speaker, speaker},
        {2297, 5500, {Zone::Car, 1, 4, 17}, {Zone::Car, 1, 4, 17}},
        {2290, 5335, {Zone::Car, 1, 3, 14}, {Zone::Car, 1, 3, 14}},
        // Left of the grid; and the other outside limits.
        {200, 1000, outside, outside},
        {300, 1000, outside, outside},
        {301, 1000, {Zone::Car, 0, 0, 1}, {Zone::Car, 0, 0, 1}},
        {9000, 1000, outside, outside},
        {8999, 6629, {Zone::Car, 3, 4, 19}, {Zone::Car, 3, 4, 19}},
        {5000, 100, outside, outside},
        {5000, 6630, outside, outside},
        {200, 6000, speaker, outside},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(clickHit(r.x, r.y), r.click);
        EXPECT_EQ(hoverHit(r.x, r.y), r.hover);
    }
}

TEST(CarGrid, CellsHoldTheCarsInTableOrderAroundTheSpeaker) {
    const char* expected[kRows][kColumns] = {
        {"UF1", "XFG", "XRG", "LX4"},
        {"RB4", "FXO", "XRT", "LX6"},
        {"RAC", "FZ5", "UFR", "XFR"},
        {"MRT", "FOX", "FO8", "BF1"},
        {"", "FXR", "XRR", "FZR"},
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int car = carAt(c, r);
            EXPECT_EQ(telemetry::carCode(car), expected[r][c]) << c << "," << r;
            if (car == 0) continue;
            EXPECT_EQ(cellOf(car), (std::pair{c, r}));
            // The cell's own centre, in twips, finds it.
            const double x = (kCellWidth * c + kCellWidth / 2.0) * kTwipsPerPixel;
            const double y = (kCellHeight * r + kCellHeight / 2.0) * kTwipsPerPixel;
            EXPECT_EQ(clickHit(x, y).car, car);
        }
    }
    EXPECT_EQ(carAt(4, 0), 0);
    EXPECT_EQ(carAt(0, 5), 0);
    EXPECT_EQ(carAt(-1, 0), 0);
    EXPECT_FALSE(cellOf(0));
    EXPECT_FALSE(cellOf(20));
}

TEST(CarGrid, HoverHighlight) {
    // Over UFR: its cell from (314, 184) to (454, 264) pixels.
    EXPECT_EQ(hoverHighlight(5000, 3000),
              (Highlight{{255, 230, 130}, {255, 150, 80}, PixelBox{314, 184, 454, 264}, {255, 250, 230}}));
    EXPECT_EQ(highlightBox(1, 4), (PixelBox{167, 358, 307, 438}));
    // Outside and over the speaker: plain, nothing highlighted.
    for (auto [x, y] : {std::pair{100.0, 100.0}, std::pair{1000.0, 6000.0}}) {
        const Highlight h = hoverHighlight(x, y);
        EXPECT_EQ(h.back, (Rgb{250, 200, 100}));
        EXPECT_EQ(h.fore, (Rgb{250, 200, 100}));
        EXPECT_FALSE(h.cell);
    }
}

}  // namespace
}  // namespace ronka::ui::carselect
