#include "ui/editor/test_run_layout.h"

#include <algorithm>

#include "core/number.h"

namespace ronka::ui::editor {

namespace {

// left centred; top a multiple of the height the window leaves free
TwipPosition placed(TwipArea screen, TwipSize window, double topFactor) {
    const double freeWidth = static_cast<double>(screen.width) - window.width;
    const double freeHeight = static_cast<double>(screen.height) - window.height;
    return {toInt32(screen.left + freeWidth / 2.0), toInt32(screen.top + freeHeight * topFactor)};
}

constexpr int kTestEndRight = 600;
constexpr int kTestEndAbove = 2000;

}  // namespace

TwipPosition centredPosition(TwipArea screen, TwipSize window) { return placed(screen, window, 0.5); }
TwipPosition loweredPosition(TwipArea screen, TwipSize window) { return placed(screen, window, 2.8); }
TwipPosition raisedPosition(TwipArea screen, TwipSize window) { return placed(screen, window, 1.1); }

TwipPosition testEndPosition(TwipPosition mainWindow, TwipSize testEnd, TwipArea screen) {
    const int64_t left = static_cast<int64_t>(mainWindow.left) + kTestEndRight;
    const int64_t top = static_cast<int64_t>(mainWindow.top) - kTestEndAbove;
    // Inside the area; a window larger than the area keeps its top-left corner in it.
    auto inside = [](int64_t v, int64_t start, int64_t length, int64_t size) {
        return static_cast<int>(std::max(start, std::min(v, start + length - size)));
    };
    return {inside(left, screen.left, screen.width, testEnd.width),
            inside(top, screen.top, screen.height, testEnd.height)};
}

}  // namespace ronka::ui::editor
