/*
 * Tracks one label drag. press records the target and the anchor, move turns the distance since
 * the anchor into whole steps and moves the anchor, and release or focus loss ends the drag.
 */
#include "ui/editor/drag_gesture.h"

#include "core/number.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {

void DragGesture::press(DragTarget target, double y) {
    target_ = target;
    anchor_ = y;
}

std::optional<int32_t> DragGesture::move(DragTarget target, int buttons, double y, DragButtons rule) {
    if (!target_ || *target_ != target) return std::nullopt;
    if (buttons == 0) {
        // The release happened where we could not see it.
        target_.reset();
        return std::nullopt;
    }
    if (rule == DragButtons::LeftAlone && buttons != kLeftButton) return std::nullopt;
    // Example: anchor 100 and y 85 give floor(1.5) = 1; y 103 gives floor(-0.3) = -1.
    const int32_t steps = floorInt32((anchor_ - y) / kDragStepTwips);
    anchor_ = y;
    return steps;
}

void DragGesture::release() { target_.reset(); }

void DragGesture::focusLost() { target_.reset(); }

}  // namespace ronka::ui::editor
