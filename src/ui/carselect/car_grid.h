#pragma once
// The car selection screen's picture as zones and cells: which car (or the
// speaker) a pointer position in twips falls on, and the hover highlight in
// pixels.
//
// The picture is a grid of 4 columns and 5 rows of 147 x 87 pixel cells
// whose first cell starts at pixel (20, 10); twips convert to pixels by
// dividing by 15.5 here (not 15). Cars 1..16 fill the first four rows in car
// table order, 17..19 the columns 2..4 of the fifth; its first cell holds
// the speaker that switches the tune.
//
// In:  pointer x and y in twips over the picture.
// Out: the zone (Speaker, Outside, Car) with the cell and car index, and
//      for hovering the colours and the rounded rectangle to draw.

#include <optional>
#include <utility>

#include "ui/paint_shapes.h"

namespace ronka::ui::carselect {

inline constexpr double kTwipsPerPixel = 15.5;
inline constexpr int kCellWidth = 147, kCellHeight = 87;  // pixels
inline constexpr int kGridLeft = 20, kGridTop = 10;       // pixels
inline constexpr int kColumns = 4, kRows = 5;

enum class Zone { Speaker, Outside, Car };

struct GridHit {
    Zone zone = Zone::Outside;
    int column = -1, row = -1;  // for Car
    int car = 0;                // 1..19 for Car
    constexpr bool operator==(const GridHit&) const = default;
};

// Clicks test the speaker first (x < 2297 and y > 5335, whatever the
// outside limits say), then outside (x <= 300, x >= 9000, y <= 100 or
// y >= 6630); hovering tests outside first.
GridHit clickHit(double x, double y);
GridHit hoverHit(double x, double y);

// Column floor(x / 15.5 / 147) and row floor(y / 15.5 / 87) of a point.
int columnAt(double x);
int rowAt(double y);
// Car index of a cell; 0 for the speaker cell and cells off the grid.
int carAt(int column, int row);
// Cell of a car 1..19 (nothing for other values).
std::optional<std::pair<int, int>> cellOf(int car);

// The hover highlight: the picture's background and foreground colours and,
// over a car cell, a rounded rectangle from the cell origin to origin +
// (140, 80) pixels with 20 x 20 corners, outlined in the foreground colour
// and filled with `fill`.
inline constexpr Rgb kPlainColour{250, 200, 100};
inline constexpr Rgb kHoverBack{255, 230, 130};
inline constexpr Rgb kHoverOutline{255, 150, 80};
inline constexpr Rgb kHoverFill{255, 250, 230};
inline constexpr int kHighlightCorner = 20;

struct Highlight {
    Rgb back = kPlainColour;
    Rgb fore = kPlainColour;
    std::optional<PixelBox> cell;
    Rgb fill = kHoverFill;
    bool operator==(const Highlight&) const = default;
};
Highlight hoverHighlight(double x, double y);
PixelBox highlightBox(int column, int row);

}  // namespace ronka::ui::carselect
