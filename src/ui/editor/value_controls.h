#pragma once
// The editor's value controls: the drag labels, the sliders and the group
// buttons of the engine, drivetrain, shift and effects pages. Names, ranges
// and steps come from the set's field table (soundset::kFields and
// editorRange); this file adds what each control does with them.
//
// In:  pointer events of a label (target, buttons, y in twips), slider
//      positions, group button presses; EditorValues, the program state they
//      act on.
// Out: the record changed (and a true return, meaning the set counts as
//      changed: modified_flag := 1); the engine's derived values recomputed
//      by the engine's own rules; the sound-library calls of the effects
//      page made. What the window then shows is read from the tables: the
//      captions of every control of the entry (dragLabelCaption), the strips
//      to redraw, the slider to move (sliderPosition).
//
// One clamp rule serves drags, sliders and typing (storeInEditorRange):
// sums are done in 64 bits, the result is brought into the field's editor
// range for the edited car and stored with the program's number rule
// (nearest, halves to even, saturating). A value is brought into a slider's
// range before the slider is set.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audio/sound_library.h"
#include "engine/engine_state.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "ui/editor/drag_gesture.h"

namespace ronka::ui::editor {

// The program state the editor's controls read and change.
struct EditorValues {
    soundset::SoundSetRecord& record;
    engine::DerivedValues& derived;
    const soundset::SlotBuffers& slots;
    const int32_t& master_vol;
    const int32_t& selected_car;
};

// ---- the clamp rule -------------------------------------------------------

// value brought into the editor range of the field at `position` for the car.
double inEditorRange(int position, double value, int car);
// Stores inEditorRange(value) with the field's type.
void storeInEditorRange(soundset::SoundSetRecord& record, int position, double value, int car);

// ---- captions ----------------------------------------------------------------

// Integers in plain decimal ("-1200").
std::string valueCaption(int64_t value);
// Miles per hour of a road speed in km/h, the fraction dropped: floor(kmh x 0.625).
std::string mphCaption(int32_t kmh);
// Milliseconds as seconds without trailing zeros: 5000 "5", 100 "0.1", 5250 "5.25".
std::string secondsCaption(int32_t ms);

// ---- drag labels -----------------------------------------------------------------

enum class DragLabelId : int {
    rpm_label_on,   // rpm_label1..rpm_label3: rpm_on1..rpm_on3
    rpm_label_off,  // rpm_label4..rpm_label6: rpm_off1..rpm_off3
    vol_Label,
    freq_Label,
    vol_Label_dt,
    freq_Label_dt,
    Label_dt_split_speed,
    Label_dt_split_rpm,
    Label2,
    Label2_dowon,
    Label2_backfire,
    Label2_turbo,
    freq_Label_turbo,
    Label2_valve,
    Label2_brakes,
    freq_Label_Brakes,
    Label2_road_noise,
    Label2_fuel,
    fuel_interval_Label,
    fuel_limit_Label,
};
inline constexpr int kDragLabelCount = 20;

enum class CaptionRule {
    Value,       // the value
    SplitSpeed,  // index 1 the value (km/h), index 0 mphCaption
    Seconds,     // secondsCaption
};

// Strips to redraw after a change (bits).
enum RedrawBits : uint8_t {
    kRedrawOn = 1,     // Throttle_on_field
    kRedrawOff = 2,    // Throttle_off_field
    kRedrawOnDt = 4,   // Throttle_on_field_dt
    kRedrawOffDt = 8,  // Throttle_off_field_dt
};

enum class SliderId { freq_Slider, freq_Slider_dt, backfire_Slider, valve_Slider };

// A value the engine derives from a field, recomputed when the field changes.
enum class Derived {
    None,
    TurboBaseFreq,      // turbo_base_freq
    BrakesBaseFreq,     // brakes_base_freq
    FuelTimerInterval,  // the editor's Timer2 (FuelPreview::intervalChanged)
    BackfireThreshold,  // backfire_threshold (same index)
    ValveTrigger,       // valve_trigger
};

// A sound-library call after a change, on the buffer of soundSlot.
enum class SoundCall {
    None,
    Volume,     // dsSetVolume(buffer, field + master_vol)
    Frequency,  // dsSetFrequency(buffer, 44100 + field)
};

struct DragLabelInfo {
    DragLabelId id;
    std::string_view name;
    int firstIndex;   // control-array indexes firstIndex .. firstIndex + count - 1; 0 for a single control
    int count;
    int firstField;   // set position of the field of firstIndex; the next index shows the next field
    bool oneField;    // every index shows firstField
    DragButtons moves;
    std::optional<int32_t> reset;  // value set by a right-button press
    bool crossover;   // keeps its group's three points in order (rpm labels)
    CaptionRule caption;
    uint8_t redraw;
    std::optional<SliderId> slider;  // follows the value, same index
    Derived derived;
    SoundCall sound;
    int soundSlot;    // index into soundset::kSlots, -1 for none
};

extern const std::array<DragLabelInfo, kDragLabelCount> kDragLabels;
const DragLabelInfo& dragLabel(DragLabelId id);
// Set position of the field a label's index shows.
int dragLabelField(DragLabelId id, int index);
std::string dragLabelCaption(DragLabelId id, int index, const soundset::SoundSetRecord& record);

// Stores crossover point k (1..3 throttle on, 4..6 throttle off) as value,
// brought into 0..highestCrossover(car), and pushes the other points of its
// group so that an ordered group stays ordered: point 1 pushes 2 up to it and
// then 3 up to 2; point 2 pulls 1 down and pushes 3 up; point 3 pulls 2 and
// then 1 down. Out-of-order points from a file are pushed by the same rules.
void setCrossoverPoint(soundset::SoundSetRecord& record, int point, int64_t value, int car);

// The drag labels of one editor, sharing its one drag gesture.
class DragLabels {
public:
    DragLabels(EditorValues values, audio::SoundLibrary& lib) : v_(values), lib_(lib) {}

    // Any press starts a drag; a right press also sets the label's reset
    // value where it has one. True when the set changed.
    bool press(DragLabelId id, int index, int button, double y);
    // A move steps the value of the label being dragged by the gesture's
    // steps. True when the move counted (the set counts as changed even if
    // the value stayed where it was, as every counted move does).
    bool move(DragLabelId id, int index, int buttons, double y);
    void release();
    void focusLost();

    const DragGesture& gesture() const { return gesture_; }

private:
    void changed(const DragLabelInfo& info, int index);

    EditorValues v_;
    audio::SoundLibrary& lib_;
    DragGesture gesture_;
};

// ---- sliders -----------------------------------------------------------------------

struct SliderInfo {
    SliderId id;
    std::string_view name;
    int firstIndex, count;
    int firstField;
    int smallChange, largeChange;
    Derived derived;
    bool rightPressResets;  // a right press sets the field and the slider to 0
};
extern const std::array<SliderInfo, 4> kSliders;
const SliderInfo& sliderInfo(SliderId id);

// The slider's range: its field's editor range.
int sliderMinimum(SliderId id);
int sliderMaximum(SliderId id);
// Where the slider stands for the record: the field to the nearest integer,
// brought into the slider's range.
int sliderPosition(SliderId id, int index, const soundset::SoundSetRecord& record);
// The user moved the slider (drag, track click, key, wheel): the field takes
// the position (brought into range) and its derived value is recomputed.
void sliderMoved(SliderId id, int index, int position, EditorValues& values);
// A press on the slider. True when it changed the set (right press on a
// frequency slider: field and slider to 0).
bool sliderPressed(SliderId id, int index, int button, EditorValues& values);

// ---- group buttons ---------------------------------------------------------------

enum class GroupButton {
    Command2,         // band_freq 1..4 (throttle on): index 0 +100, index 1 -100, no limit
    Command3,         // band_freq 5..8 (throttle off), the same
    shift_up_lump,    // shift_up_vol 1..7: index 0 raises, index 1 lowers, by 100 with the
    shift_down_lump,  // right button and 10 with any other, stopping at 0 and -2000
};
// Applies a press; the set counts as changed. The labels to re-caption are
// the group's (labelsOf); the frequency sliders stay where they are.
void pressGroupButton(GroupButton button, int index, int mouseButton, soundset::SoundSetRecord& record);
struct LabelRange {
    DragLabelId id;
    int firstIndex, count;
};
LabelRange labelsOf(GroupButton button);
inline constexpr std::string_view kShiftGroupToolTip = "Right Click \xC2\xB1" "100";

}  // namespace ronka::ui::editor
