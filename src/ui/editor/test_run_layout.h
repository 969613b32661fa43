#pragma once
// Where the test run puts the editor and its small window test_end, in
// twips (15 per logical pixel at 100%).
//
// In:  the available area of the screen that holds the window (left, top,
//      width, height: QScreen::availableGeometry in logical pixels x 15) and
//      the windows' sizes; for test_end, the main window's position.
// Out: window positions (left, top).
//
// The editor keeps its left at the centre and goes down to
// (height left free) x 2.8 below the area's top to get out of the way
// (leaving at most its upper edge visible), up to x 1.1 when raised with
// UP_DOWN, and back to the centre (x 1/2) at the end. test_end opens 600
// twips right of and 2000 above the main window, but always inside the
// area: a main window near the top of the screen would otherwise put it
// above the screen, leaving no visible way to end the test run.

#include <string_view>

namespace ronka::ui::editor {

struct TwipArea {
    int left = 0, top = 0, width = 0, height = 0;
};

struct TwipSize {
    int width = 0, height = 0;
};

struct TwipPosition {
    int left = 0, top = 0;
    constexpr bool operator==(const TwipPosition&) const = default;
};

TwipPosition centredPosition(TwipArea screen, TwipSize window);  // Open, and the end of a test run
TwipPosition loweredPosition(TwipArea screen, TwipSize window);  // start, and UP_DOWN when raised
TwipPosition raisedPosition(TwipArea screen, TwipSize window);   // UP_DOWN when lowered
TwipPosition testEndPosition(TwipPosition mainWindow, TwipSize testEnd, TwipArea screen);

// UP_DOWN's caption in the symbol font: an up arrow while the editor is
// lowered (a press raises it), a down arrow while it is raised.
inline constexpr std::string_view kUpDownRaise = "5";
inline constexpr std::string_view kUpDownLower = "6";

}  // namespace ronka::ui::editor
