/*
 * Maps pointer positions in twips on the car selection picture to zones and grid cells, and builds
 * the hover highlight in pixels. clickHit and hoverHit differ only in whether the speaker or the
 * outside limits are tested first. Both then pass to carHit, which goes through columnAt, rowAt
 * and carAt, and cellOf inverts carAt for cars 1..19.
 */
#include "ui/carselect/car_grid.h"

#include "core/number.h"

namespace ronka::ui::carselect {

namespace {

// Example: x 200, y 6000 clicks the speaker even though x <= 300 is outside; hovering at the same
// point gives Outside.
bool inSpeaker(double x, double y) { return x < 2297 && y > 5335; }
bool outside(double x, double y) { return x <= 300 || x >= 9000 || y <= 100 || y >= 6630; }

// After those tests a point always falls in column 0..3 and row 0..4 and never in the speaker
// cell, so car is 1..19. Example: x 2290, y 5350 would be car 14, but the speaker test wins there.
GridHit carHit(double x, double y) {
    const int c = columnAt(x), r = rowAt(y);
    return {Zone::Car, c, r, carAt(c, r)};
}

}  // namespace

int columnAt(double x) { return floorInt32(x / kTwipsPerPixel / kCellWidth); }
int rowAt(double y) { return floorInt32(y / kTwipsPerPixel / kCellHeight); }

int carAt(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return 0;
    if (row < kRows - 1) return kColumns * row + column + 1;
    // Fifth row: column 0 is the speaker, and columns 1..3 give cars 17..19.
    return column == 0 ? 0 : 16 + column;
}

std::optional<std::pair<int, int>> cellOf(int car) {
    if (car < 1 || car > 19) return std::nullopt;
    // Example: car 6 gives column 5 % 4 = 1 and row 5 / 4 = 1, and carAt(1, 1) = 4 + 1 + 1 = 6.
    if (car <= 16) return std::pair{(car - 1) % kColumns, (car - 1) / kColumns};
    return std::pair{car - 16, kRows - 1};
}

GridHit clickHit(double x, double y) {
    if (inSpeaker(x, y)) return {Zone::Speaker};
    if (outside(x, y)) return {Zone::Outside};
    return carHit(x, y);
}

GridHit hoverHit(double x, double y) {
    if (outside(x, y)) return {Zone::Outside};
    if (inSpeaker(x, y)) return {Zone::Speaker};
    return carHit(x, y);
}

PixelBox highlightBox(int column, int row) {
    const int left = kCellWidth * column + kGridLeft, top = kCellHeight * row + kGridTop;
    // Example: column 1, row 1 gives left 167, top 97, right 307, bottom 177.
    return {left, top, left + 140, top + 80};
}

Highlight hoverHighlight(double x, double y) {
    const GridHit hit = hoverHit(x, y);
    if (hit.zone != Zone::Car) return {};
    return {kHoverBack, kHoverOutline, highlightBox(hit.column, hit.row), kHoverFill};
}

}  // namespace ronka::ui::carselect
