#pragma once
// The volume knob: one position 0..24 per car and mode, and every rule that
// follows from it. The engine applies a car's knob on a car change, the main
// window turns and resets it, the car selection and the editor apply the
// knob of the car they choose; all of them read these rules.

#include <cstdint>
#include <string>

#include "resources/picture_numbers.h"

namespace ronka::engine {

inline constexpr int32_t kKnobMin = 0;
inline constexpr int32_t kKnobMax = 24;
// A right-click, and start-up for "no car yet", put the knob here.
inline constexpr int32_t kKnobReset = 10;
// One step of the knob per this much vertical pointer travel.
inline constexpr int32_t kKnobStepTwips = 140;

namespace detail {
constexpr int32_t saturate(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}
}  // namespace detail

// The master level, in hundredths of a decibel: one decibel per step around
// -12 dB at the middle, and true silence at the bottom. Knobs read from a
// file may hold anything: the result saturates.
constexpr int32_t masterVolForKnob(int32_t knob) {
    if (knob == 0) return -100000;
    return detail::saturate(int64_t{knob} * 100 - 2200);
}

// Where a drag of the knob counts from: the knob less 12, saturating.
constexpr int32_t knobDragBase(int32_t knob) { return detail::saturate(int64_t{knob} - 12); }

// The knob's picture (VolPic) and caption (vol_no, "##0": no leading zeros,
// at least one digit).
constexpr int knobPicture(int32_t knob) { return res::knobBitmap(knob); }
std::string knobCaption(int32_t knob);

// Where a press on the knob happened, as the drag keeps it: the pointer's y
// in twips, to the nearest whole number.
int32_t knobPressY(double y);

// The knob after a drag from pressY to y (twips, up is positive): one step per
// kKnobStepTwips of travel, counted toward zero, from the drag base, and
// limited to kKnobMin..kKnobMax.
int32_t knobAfterDrag(int32_t dragBase, int32_t pressY, double y);

}  // namespace ronka::engine
