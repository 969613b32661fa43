#include "engine/volume_knob.h"

#include <algorithm>

#include "core/number.h"

namespace ronka::engine {

std::string knobCaption(int32_t knob) { return std::to_string(knob); }

int32_t knobPressY(double y) { return toInt32(y); }

int32_t knobAfterDrag(int32_t dragBase, int32_t pressY, double y) {
    // In 64 bits: the drag base and the travel may each be anywhere in 32.
    const int64_t travel = toInt32(static_cast<double>(pressY) - y);
    const int64_t steps = travel / kKnobStepTwips;  // toward zero
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{dragBase} + steps + 12, kKnobMin, kKnobMax));
}

}  // namespace ronka::engine
