/*
 * Backs the editor's value controls: drag labels, sliders and group buttons, each described by a
 * table row looked up by its id. A drag turns vertical movement into steps of the field's step
 * size. The new value goes into the record through the editor range clamp, or through the
 * crossover ordering rule for the rpm labels. The engine's derived values are then recomputed, and
 * live volume or frequency calls are made on the control's sound slot. Sliders clamp to their
 * field's range. Group buttons shift a run of labels at once. Captions are built from record
 * values.
 */
#include "ui/editor/value_controls.h"

#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "engine/mixing.h"
#include "ui/editor/band_graph.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {

namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;
using D = DragLabelId;
// Short names for the table columns: which buttons drag a label, and the lack of a reset value or
// of a linked slider.
constexpr auto kAny = DragButtons::Any;
constexpr auto kLeft = DragButtons::LeftAlone;
constexpr std::optional<int32_t> kNoReset;
constexpr std::optional<SliderId> kNoSlider;

// clang-format off
constexpr std::array<DragLabelInfo, kDragLabelCount> kDragLabelTable{{
    // id, name, indexes, field, oneField, moves, reset, crossover, caption, redraw, slider, derived, sound
    {D::rpm_label_on, "rpm_label", 1, 3, pos::rpm_on1, false, kAny, kNoReset, true, CaptionRule::Value, kRedrawOn, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::rpm_label_off, "rpm_label", 4, 3, pos::rpm_off1, false, kAny, kNoReset, true, CaptionRule::Value, kRedrawOff, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::vol_Label, "vol_Label", 1, 8, pos::band_vol, false, kLeft, 0, false, CaptionRule::Value, kRedrawOn | kRedrawOff, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::freq_Label, "freq_Label", 1, 8, pos::band_freq, false, kLeft, 0, false, CaptionRule::Value, 0, SliderId::freq_Slider, Derived::None, SoundCall::None, -1},
    {D::vol_Label_dt, "vol_Label_dt", 1, 4, pos::dt_vol, false, kLeft, 0, false, CaptionRule::Value, kRedrawOnDt | kRedrawOffDt, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::freq_Label_dt, "freq_Label_dt", 1, 4, pos::dt_freq, false, kLeft, 0, false, CaptionRule::Value, 0, SliderId::freq_Slider_dt, Derived::None, SoundCall::None, -1},
    {D::Label_dt_split_speed, "Label_dt_split_speed", 0, 2, pos::dt_split_speed, true, kAny, kNoReset, false, CaptionRule::SplitSpeed, kRedrawOnDt, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::Label_dt_split_rpm, "Label_dt_split_rpm", 0, 1, pos::dt_split_rpm, false, kAny, kNoReset, false, CaptionRule::Value, kRedrawOffDt, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::Label2, "Label2", 1, 7, pos::shift_up_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::Label2_dowon, "Label2_dowon", 0, 7, pos::shift_down_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::Label2_backfire, "Label2_backfire", 1, 2, pos::backfire_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::None, -1},
    {D::Label2_turbo, "Label2_turbo", 0, 1, pos::turbo_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::Volume, slot::turbo},
    {D::freq_Label_turbo, "freq_Label_turbo", 0, 1, pos::turbo_freq, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::TurboBaseFreq, SoundCall::Frequency, slot::turbo},
    {D::Label2_valve, "Label2_valve", 1, 1, pos::valve_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::Volume, slot::valve},
    {D::Label2_brakes, "Label2_brakes", 0, 1, pos::brakes_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::Volume, slot::brakes},
    {D::freq_Label_Brakes, "freq_Label_Brakes", 0, 1, pos::brakes_freq, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::BrakesBaseFreq, SoundCall::Frequency, slot::brakes},
    {D::Label2_road_noise, "Label2_road_noise", 0, 1, pos::road_noise_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::Volume, slot::road_noise},
    {D::Label2_fuel, "Label2_fuel", 0, 1, pos::fuel_vol, false, kLeft, 0, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::Volume, slot::fuel},
    {D::fuel_interval_Label, "fuel_interval_Label", 0, 1, pos::fuel_interval, false, kLeft, 5000, false, CaptionRule::Seconds, 0, kNoSlider, Derived::FuelTimerInterval, SoundCall::None, -1},
    {D::fuel_limit_Label, "fuel_limit_Label", 0, 1, pos::fuel_limit, false, kLeft, 1, false, CaptionRule::Value, 0, kNoSlider, Derived::None, SoundCall::None, -1},
}};

// Rows are found by SliderId used as an index. The last column is rightPressResets, true only for
// the two frequency sliders.
constexpr std::array<SliderInfo, 4> kSliderTable{{
    {SliderId::freq_Slider, "freq_Slider", 1, 8, pos::band_freq, 10, 100, Derived::None, true},
    {SliderId::freq_Slider_dt, "freq_Slider_dt", 1, 4, pos::dt_freq, 10, 100, Derived::None, true},
    {SliderId::backfire_Slider, "backfire_Slider", 1, 2, pos::backfire_timing, 1, 1, Derived::BackfireThreshold, false},
    {SliderId::valve_Slider, "valve_Slider", 1, 1, pos::valve_spring, 1, 5, Derived::ValveTrigger, false},
}};
// clang-format on

constexpr bool tablesInOrder() {
    // Each row's id must equal its position, because dragLabel and sliderInfo index the tables by
    // id.
    for (std::size_t i = 0; i < kDragLabelTable.size(); ++i)
        if (static_cast<std::size_t>(kDragLabelTable[i].id) != i) return false;
    for (std::size_t i = 0; i < kSliderTable.size(); ++i)
        if (static_cast<std::size_t>(kSliderTable[i].id) != i) return false;
    return true;
}
// Reordering a row or leaving one out stops the build here.
static_assert(tablesInOrder());

// The derived values the engine keeps; the editor's Timer2 is the window's.
void recompute(Derived d, int index, EditorValues& v) {
    const auto& rec = v.record;
    switch (d) {
        case Derived::TurboBaseFreq: v.derived.turbo_base_freq = engine::baseFreq(rec.turbo_freq()); break;
        case Derived::BrakesBaseFreq: v.derived.brakes_base_freq = engine::baseFreq(rec.brakes_freq()); break;
        case Derived::BackfireThreshold:
            // Backfire slider indexes start at 1 while the array starts at 0: index 1 writes
            // element 0. .at throws for an index outside the array.
            v.derived.backfire_threshold.at(static_cast<std::size_t>(index - 1)) =
                engine::backfireThreshold(rec.backfire_timing(index));
            break;
        case Derived::ValveTrigger:
            // The valve trigger always reads spring 1, whatever index was moved, and depends on
            // the selected car.
            v.derived.valve_trigger = engine::valveTrigger(rec.valve_spring(1), v.selected_car);
            break;
        case Derived::FuelTimerInterval:
        case Derived::None: break;
    }
}

}  // namespace

constinit const std::array<DragLabelInfo, kDragLabelCount> kDragLabels = kDragLabelTable;
constinit const std::array<SliderInfo, 4> kSliders = kSliderTable;

// ---- the clamp rule -----------------------------------------------------------

double inEditorRange(int position, double value, int car) {
    // NaN maps to the range's minimum; other values clamp. For example, with a range of -2000 to
    // 0, 150 stores 0 and -2500 stores -2000.
    const soundset::Range r = soundset::editorRange(position, car);
    if (std::isnan(value)) return r.min;
    return std::clamp(value, r.min, r.max);
}

void storeInEditorRange(soundset::SoundSetRecord& record, int position, double value, int car) {
    record.set(position, inEditorRange(position, value, car));
}

// ---- captions -------------------------------------------------------------------

std::string valueCaption(int64_t value) { return std::to_string(value); }

// Scales by 0.625 and floors, so 100 shows 62 and -1 shows -1.
std::string mphCaption(int32_t kmh) { return valueCaption(floorInt32(kmh * 0.625)); }

std::string secondsCaption(int32_t ms) {
    // The value is widened to 64 bits, so negating the lowest int32 cannot overflow.
    const int64_t m = ms;
    const int64_t a = m < 0 ? -m : m;
    std::string text = (m < 0 ? "-" : "") + std::to_string(a / 1000);
    if (const int64_t frac = a % 1000; frac != 0) {
        // Adding 1000 and dropping the first digit pads the fraction to three digits. For 1050 ms
        // the fraction 50 gives "1050", then "050", then "05" after trailing zeros go, so the
        // caption is "1.05". 5000 gives "5" and -250 gives "-0.25".
        std::string digits = std::to_string(1000 + frac).substr(1);  // three digits
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

// ---- drag labels -------------------------------------------------------------------

const DragLabelInfo& dragLabel(DragLabelId id) { return kDragLabels.at(static_cast<std::size_t>(id)); }

// A oneField label maps every index to its first field. Otherwise indexes count up from
// firstIndex: rpm_label_off index 5 maps to rpm_off1 + 1. Both indexes of Label_dt_split_speed
// share one field, shown in mph at index 0 and as the plain value otherwise.
int dragLabelField(DragLabelId id, int index) {
    const DragLabelInfo& info = dragLabel(id);
    return info.oneField ? info.firstField : info.firstField + (index - info.firstIndex);
}

std::string dragLabelCaption(DragLabelId id, int index, const soundset::SoundSetRecord& record) {
    const DragLabelInfo& info = dragLabel(id);
    const int32_t v = record.i(dragLabelField(id, index));
    switch (info.caption) {
        // Index 0 of a SplitSpeed label is shown converted by mphCaption; other indexes show the
        // stored value.
        case CaptionRule::SplitSpeed: return index == 0 ? mphCaption(v) : valueCaption(v);
        case CaptionRule::Seconds: return secondsCaption(v);
        case CaptionRule::Value: break;
    }
    return valueCaption(v);
}

// Points 1 to 3 live from rpm_on1, points 4 to 6 from rpm_off1, and k is the point within its
// group: point 5 gives k 2. The value is clamped to 0 through highestCrossover(car). Raising a
// point lifts the later points, and lowering one pulls the earlier points down. Setting point 1 of
// 1000, 2000, 3000 to 2500 gives 2500, 2500, 3000. Setting point 3 of the same to 500 gives 500,
// 500, 500.
void setCrossoverPoint(soundset::SoundSetRecord& record, int point, int64_t value, int car) {
    const int first = point <= 3 ? pos::rpm_on1 : pos::rpm_off1;
    const int k = (point - 1) % 3 + 1;
    const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(value, 0, highestCrossover(car)));
    auto get = [&](int n) { return record.i(first + n - 1); };
    auto put = [&](int n, int32_t x) { record.set(first + n - 1, x); };
    put(k, v);
    if (k == 1) {
        if (get(2) < v) put(2, v);
        if (get(3) < v) put(3, get(2));
    } else if (k == 2) {
        if (get(1) > v) put(1, v);
        if (get(3) < v) put(3, v);
    } else {
        if (get(2) > v) put(2, v);
        if (get(1) > v) put(1, v);
    }
}

// The gesture starts on any button. Only a right press on a row with a reset value stores that
// value, through the range clamp. It returns true when the record changed.
bool DragLabels::press(DragLabelId id, int index, int button, double y) {
    gesture_.press({static_cast<int>(id), index}, y);
    const DragLabelInfo& info = dragLabel(id);
    if (button != kRightButton || !info.reset) return false;
    storeInEditorRange(v_.record, dragLabelField(id, index), *info.reset, v_.selected_car);
    changed(info, index);
    return true;
}

bool DragLabels::move(DragLabelId id, int index, int buttons, double y) {
    const DragLabelInfo& info = dragLabel(id);
    // The gesture gives a whole number of steps, or nothing when the buttons held do not match the
    // row's moves rule or no step was reached.
    const auto steps = gesture_.move({static_cast<int>(id), index}, buttons, y, info.moves);
    if (!steps) return false;
    const int field = dragLabelField(id, index);
    const int64_t step = toInt32(soundset::fieldInfo(field).step);
    // Computed in 64 bits, so a large step count cannot overflow before the clamp.
    const int64_t value = static_cast<int64_t>(v_.record.i(field)) + static_cast<int64_t>(*steps) * step;
    // Point numbers count from 1 at rpm_on1, as setCrossoverPoint expects.
    if (info.crossover)
        setCrossoverPoint(v_.record, field - pos::rpm_on1 + 1, value, v_.selected_car);
    else
        storeInEditorRange(v_.record, field, static_cast<double>(value), v_.selected_car);
    changed(info, index);
    return true;
}

void DragLabels::release() { gesture_.release(); }

void DragLabels::focusLost() { gesture_.focusLost(); }

// Derived values are recomputed for every change. Only rows with a sound call also reach the sound
// library, with the volume combined with master_vol or the frequency converted by baseFreq.
void DragLabels::changed(const DragLabelInfo& info, int index) {
    recompute(info.derived, index, v_);
    if (info.sound == SoundCall::None) return;
    // Rows with no sound call carry slot -1 and have returned before this index is used.
    const audio::SoundBuffer buffer = v_.slots[static_cast<std::size_t>(info.soundSlot)];
    const int32_t value = v_.record.i(dragLabelField(info.id, index));
    if (info.sound == SoundCall::Volume)
        lib_.dsSetVolume(buffer, engine::total(value, v_.master_vol));
    else
        lib_.dsSetFrequency(buffer, engine::baseFreq(value));
}

// ---- sliders ---------------------------------------------------------------------------

const SliderInfo& sliderInfo(SliderId id) { return kSliders.at(static_cast<std::size_t>(id)); }

// The slider's range is its first field's range, shared by every index of that slider.
int sliderMinimum(SliderId id) { return toInt32(soundset::fieldInfo(sliderInfo(id).firstField).min); }
int sliderMaximum(SliderId id) { return toInt32(soundset::fieldInfo(sliderInfo(id).firstField).max); }

int sliderPosition(SliderId id, int index, const soundset::SoundSetRecord& record) {
    const SliderInfo& info = sliderInfo(id);
    const int32_t v = toInt32(record.value(info.firstField + index - info.firstIndex));
    // A record value outside the field's range still yields a valid slider position.
    return std::clamp(v, sliderMinimum(id), sliderMaximum(id));
}

void sliderMoved(SliderId id, int index, int position, EditorValues& values) {
    const SliderInfo& info = sliderInfo(id);
    const int p = std::clamp(position, sliderMinimum(id), sliderMaximum(id));
    values.record.set(info.firstField + index - info.firstIndex, p);
    recompute(info.derived, index, values);
}

bool sliderPressed(SliderId id, int index, int button, EditorValues& values) {
    if (button != kRightButton || !sliderInfo(id).rightPressResets) return false;
    // A reset asks for position 0, which is then clamped into the slider's range.
    sliderMoved(id, index, 0, values);
    return true;
}

// ---- group buttons -----------------------------------------------------------------------

LabelRange labelsOf(GroupButton button) {
    // Command2 covers freq_Label 1 to 4, Command3 covers 5 to 8, shift_up_lump covers Label2 1 to
    // 7, and shift_down_lump covers Label2_dowon 0 to 6.
    switch (button) {
        case GroupButton::Command2: return {D::freq_Label, 1, 4};
        case GroupButton::Command3: return {D::freq_Label, 5, 4};
        case GroupButton::shift_up_lump: return {D::Label2, 1, 7};
        case GroupButton::shift_down_lump: break;
    }
    return {D::Label2_dowon, 0, 7};
}

void pressGroupButton(GroupButton button, int index, int mouseButton, soundset::SoundSetRecord& record) {
    const LabelRange labels = labelsOf(button);
    // Index 0 moves the group up; any other index moves it down.
    const bool up = index == 0;
    const bool frequencies = button == GroupButton::Command2 || button == GroupButton::Command3;
    // Frequencies always move by 100. Volumes move by 100 with the right button and by 10
    // otherwise.
    const int64_t step = frequencies || mouseButton == kRightButton ? 100 : 10;
    for (int i = 0; i < labels.count; ++i) {
        const int field = dragLabelField(labels.id, labels.firstIndex + i);
        int64_t v = static_cast<int64_t>(record.i(field)) + (up ? step : -step);
        // The frequencies have no limit; the volumes stop at the ends of
        // their range (0 going up, -2000 going down).
        if (!frequencies) {
            const soundset::FieldInfo& f = soundset::fieldInfo(field);
            // Only the limit in the direction of travel is applied: going up stops at the field's
            // maximum, going down at its minimum.
            v = up ? std::min(v, static_cast<int64_t>(f.max)) : std::max(v, static_cast<int64_t>(f.min));
        }
        record.set(field, static_cast<double>(v));
    }
}

}  // namespace ronka::ui::editor
