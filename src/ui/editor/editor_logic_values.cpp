// The editor's value controls over the window: the drag labels (crossover
// points, volumes, frequencies, split points, effect levels and timings),
// the sliders, the scroll bars with their text boxes, the group buttons, the
// play buttons and the fuel warning preview. The rules themselves live in
// value_controls, number_box and effect_play; this is where a change marks
// the set changed and reaches what the window shows.

#include "ui/editor/editor_logic.h"

namespace ronka::ui::editor {

void EditorLogic::pressValueControl(const EditorPlace& p, int button, double y) {
    switch (p.kind) {
    case Kind::ValueLabel: {
        const auto id = static_cast<DragLabelId>(p.id);
        if (labels_.press(id, p.index, button, y)) valueLabelChanged(id, p.index);
        break;
    }
    case Kind::GroupButton: {
        const auto group = static_cast<GroupButton>(p.id);
        pressGroupButton(group, p.index, button, s_.engine.record);
        s_.modified_flag = 1;
        showValueLabels();
        break;
    }
    case Kind::PlayButton:
        if (p.id == kPlayFuel)
            fuel_.press(values_, sound_);
        else
            pressPlayButton(static_cast<PlayButton>(p.id), p.index, values_, sound_);
        break;
    default: break;
    }
}

void EditorLogic::moveValueControl(const EditorPlace& p, int buttons, double y) {
    if (p.kind != Kind::ValueLabel) return;
    const auto id = static_cast<DragLabelId>(p.id);
    if (labels_.move(id, p.index, buttons, y)) valueLabelChanged(id, p.index);
}

void EditorLogic::releaseValueControl(const EditorPlace& p) {
    if (p.kind == Kind::ValueLabel) labels_.release();
}

void EditorLogic::focusLost() { labels_.focusLost(); }

std::string_view EditorLogic::toolTipAt(double x, double y) const {
    const std::optional<int> at = controlAt(x, y);
    if (!at) return {};
    const EditorPlace& p = place(*at);
    const bool shiftGroup = p.kind == Kind::GroupButton && (p.id == static_cast<int>(GroupButton::shift_up_lump) ||
                                                            p.id == static_cast<int>(GroupButton::shift_down_lump));
    return shiftGroup ? kShiftGroupToolTip : std::string_view{};
}

// A drag label's value changed (a counted move or a right-press reset): the
// set counts as changed, the labels show the record (a crossover label may
// have pushed its neighbours), a frequency label moves its slider, the
// strips it draws are redrawn and a new fuel interval applies at once.
void EditorLogic::valueLabelChanged(DragLabelId id, int index) {
    const DragLabelInfo& info = dragLabel(id);
    s_.modified_flag = 1;
    showValueLabels();
    if (info.slider)
        control(Kind::Slider, static_cast<int>(*info.slider), index).value =
            sliderPosition(*info.slider, index, s_.engine.record);
    redrawStrips(info.redraw);
    if (info.derived == Derived::FuelTimerInterval) fuel_.intervalChanged(s_.engine.record);
}

void EditorLogic::redrawStrips(uint8_t bits) {
    constexpr std::array<std::pair<Strip, uint8_t>, 4> strips{
        {{Strip::On, kRedrawOn}, {Strip::Off, kRedrawOff}, {Strip::OnDt, kRedrawOnDt}, {Strip::OffDt, kRedrawOffDt}}};
    for (const auto& [strip, bit] : strips)
        if (bits & bit) view_.strips[static_cast<std::size_t>(strip)] = drawStrip(strip, s_.engine.record, slots(), car());
}

void EditorLogic::userMovedSlider(SliderId id, int index, int position) {
    if (view_.closed || placeIndex(Kind::Slider, static_cast<int>(id), index) < 0) return;
    sliderMoved(id, index, position, values_);
    s_.modified_flag = 1;
    control(Kind::Slider, static_cast<int>(id), index).value = sliderPosition(id, index, s_.engine.record);
    showValueLabels();
}

void EditorLogic::userPressedSlider(SliderId id, int index, int button) {
    if (view_.closed || placeIndex(Kind::Slider, static_cast<int>(id), index) < 0) return;
    if (!sliderPressed(id, index, button, values_)) return;
    s_.modified_flag = 1;
    control(Kind::Slider, static_cast<int>(id), index).value = sliderPosition(id, index, s_.engine.record);
    showValueLabels();
}

void EditorLogic::userMovedBar(BoxId id, int position) {
    if (view_.closed) return;
    if (numberBox(id).barMoved(position, s_.engine.record)) s_.modified_flag = 1;
    showNumberBox(id);
}

void EditorLogic::userEditedText(BoxId id, std::string text) {
    if (view_.closed) return;
    if (numberBox(id).textEdited(std::move(text), s_.engine.record)) s_.modified_flag = 1;
    showNumberBox(id);
}

void EditorLogic::showNumberBox(BoxId id) {
    const NumberBox& box = numberBox(id);
    control(Kind::TextBox, static_cast<int>(id)).text = box.text();
    control(Kind::ScrollBar, static_cast<int>(id)).value = box.barPosition();
}

}  // namespace ronka::ui::editor
