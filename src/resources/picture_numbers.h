#pragma once
// The numbers of the program's pictures: the one place that says which
// number shows what. Window rules pick pictures by these numbers, the
// pictures (bitmaps.h) are drawn by them. Free of Qt.
//
//   100..124  volume knob, 25 frames from minimum (100) to maximum (124)
//   131, 132  user-mode lamp dark / lit
//   133, 134  expand button: "collapse" (shown while expanded) / "expand"
//   148, 149  credits: version and author / thanks
//   151..158  editor tabs: 149 + 2j tab j active, 150 + 2j inactive (j = 1..4)
//   159..174  mute switches: 159 + 2k layer k on, 160 + 2k layer k off
//   175, 176  mode button: user sets / built-in sets
//   177, 178  port button pressed / released
//   179, 180  editor button pressed / released

#include <cstdint>

namespace ronka::res {

inline constexpr int kNoPicture = 0;
inline constexpr int kKnobFirst = 100;
inline constexpr int kKnobFrames = 25;
inline constexpr int kLampDark = 131;
inline constexpr int kLampLit = 132;
inline constexpr int kAdvCollapse = 133;
inline constexpr int kAdvExpand = 134;
inline constexpr int kCreditsVersion = 148;
inline constexpr int kCreditsThanks = 149;
inline constexpr int kTabFirst = 151;
inline constexpr int kTabLast = 158;
inline constexpr int kMuteFirst = 159;
inline constexpr int kMuteLast = 174;
inline constexpr int kModeUser = 175;
inline constexpr int kModeBuiltIn = 176;
inline constexpr int kPortPressed = 177;
inline constexpr int kPortReleased = 178;
inline constexpr int kEditPressed = 179;
inline constexpr int kEditReleased = 180;

// The knob frame of a position. A position read from a file may be anything:
// outside 0..24 the number names no picture, and it never overflows.
constexpr int knobBitmap(int32_t knob) {
    const int64_t n = int64_t{kKnobFirst} + knob;
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}
constexpr int muteBitmap(int layer, bool on) { return kMuteFirst + 2 * layer + (on ? 0 : 1); }
constexpr int tabBitmap(int tab, bool active) { return kTabFirst - 2 + 2 * tab + (active ? 0 : 1); }
constexpr int modeBitmap(bool userSets) { return userSets ? kModeUser : kModeBuiltIn; }
constexpr int lampBitmap(bool lit) { return lit ? kLampLit : kLampDark; }

}  // namespace ronka::res
