#pragma once
// The editor's drag gesture for number labels, one per editor window: press
// on a label and move the pointer up to raise its value, down to lower it,
// one step for each full 10 twips since the last event that counted.
//
// In:  press, move and release of a label, with the label's identity, the
//      buttons and the pointer's y in twips relative to the label; focus
//      loss of the editor.
// Out: for a move, the number of steps to apply, or nothing when the move
//      does not count.
//
// The gesture remembers which label started it: a move counts only for that
// label, only while a button is held and, for labels that ask for it, only
// with the left button alone. A move with no button held means the release
// was lost (it happened outside the window): the drag ends there. Focus loss
// and any release end it too. So a lost release never makes the next hover
// over another label jump.
//
// drag_anchor_y follows every move that counts, so a run of small upward
// moves (under 10 twips each) changes nothing, while every downward move
// lowers the value by at least one step. The anchor keeps the pointer's
// exact position: positions come in fractions of a twip on scaled displays,
// and an anchor rounded to whole twips would let slow upward drags step and
// small downward moves not.

#include <cstdint>
#include <optional>

namespace ronka::ui::editor {

// A label: its kind (any number the window picks) and its control-array index.
struct DragTarget {
    int kind = 0;
    int index = 0;
    constexpr bool operator==(const DragTarget&) const = default;
};

enum class DragButtons {
    Any,        // moves count with any button held
    LeftAlone,  // only while the left button alone is held
};

inline constexpr int kDragStepTwips = 10;

class DragGesture {
public:
    // Any button starts a drag of the target at y.
    void press(DragTarget target, double y);
    // Steps to apply for a move to y with `buttons` held (bits of
    // MouseButton): floor((drag_anchor_y - y) / 10); nothing when the move
    // does not count.
    std::optional<int32_t> move(DragTarget target, int buttons, double y, DragButtons rule);
    void release();
    void focusLost();

    bool dragging() const { return target_.has_value(); }
    std::optional<DragTarget> target() const { return target_; }
    double drag_anchor_y() const { return anchor_; }

private:
    std::optional<DragTarget> target_;
    double anchor_ = 0;
};

}  // namespace ronka::ui::editor
