#pragma once
// Everything the sound engine keeps between datagrams, held once for the
// whole program: the mode flags, the current car, the layer switches, the
// master level, the effect memories, the current set's tuning values and
// every sound buffer the engine plays. The application owns one of these
// (inside its program state) and passes it by reference; the knob and layer
// tables stay with the settings and are referenced from here.

#include <array>
#include <cstdint>
#include <string_view>

#include "audio/sound_library.h"
#include "engine/status_view.h"
#include "engine/volume_knob.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"

namespace ronka::engine {

inline constexpr int kModes = 2;      // 0 built-in sets, 1 user sets
inline constexpr int kCarSlots = 20;  // car index 0..19, 0 = no car
inline constexpr int kLayers = soundset::kLayerCount;

// Knob position 0..24 per [car][mode].
using KnobTable = std::array<std::array<int32_t, kModes>, kCarSlots>;
// Layer switches per [layer][mode][car].
using LayerTable = std::array<std::array<std::array<int32_t, kCarSlots>, kModes>, kLayers>;

// last_car_code values that match no car and so make the next datagram load
// its car: at start and after a mode switch, and when a test run starts or
// the editor closes.
inline constexpr int32_t kCarCodeNone = 999;
inline constexpr int32_t kCarCodeReload = 0;

// Level meaning silence, in hundredths of a decibel.
inline constexpr int32_t kSilent = -10000;

// The buffers of the built-in BF1 and FZR sets, shared by both: a car change
// loads the new car's files into them. Indexes into BuiltinBuffers.
namespace bi {
constexpr int engine(int n) { return n - 1; }             // bi_engine(1..8)
inline constexpr int backfire1 = 8, backfire2 = 9;
constexpr int dt(int n) { return 9 + n; }                  // bi_dt(1..4)
inline constexpr int brakes = 14, road_noise = 15, starter = 16;
constexpr int bf1ShiftUp(int n) { return 16 + n; }         // 1..5
constexpr int bf1ShiftDown(int n) { return 21 + n; }       // 1..7
constexpr int shiftUp(int n) { return 28 + n; }            // 1..6
inline constexpr int shift_change = 35;
constexpr int shiftDown(int n) { return 35 + n; }          // 1..4
inline constexpr int kCount = 40;
}  // namespace bi

using BuiltinBuffers = std::array<audio::SoundBuffer, bi::kCount>;

// Loaded once at start-up and kept for the whole run (the built-in sets may
// free and reload tc).
struct SystemBuffers {
    audio::SoundBuffer tc = 0;          // traction control
    audio::SoundBuffer revlimiter = 0;  // pit speed limiter
    audio::SoundBuffer winker = 0;      // turn-signal click
};

// Values computed from the set for the car that plays it, when the set is
// loaded or a test run starts. The set's record itself is never adjusted:
// what a car does differently lives here.
struct DerivedValues {
    int32_t dt_split_ms = 0;                        // on-throttle drivetrain split, m/s
    std::array<int32_t, 2> backfire_threshold{};    // backfire 1, 2
    int32_t turbo_base_freq = 0;
    int32_t turbo_vol_offset = 0;                   // added to the set's turbo_vol
    float valve_trigger = 0;                        // pressure drop (bar) that fires the valve
    int32_t brakes_base_freq = 0;
    float fuel_threshold = 0;                       // tank fraction below which the warning repeats

    bool operator==(const DerivedValues&) const = default;
};

// Turbo whistle and blow-off valve memory; survives car changes.
struct TurboState {
    int32_t valve_fired = 0;  // 1 after a release until the pressure settles
    int32_t level = 0;        // whistle level, hundredths of a decibel
    int32_t pitch = 0;        // whistle pitch above turbo_base_freq, Hz
};

struct EngineState {
    EngineState(KnobTable& knobs, LayerTable& layers) : vol_knob(knobs), layer_table(layers) {}
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    KnobTable& vol_knob;
    LayerTable& layer_table;

    int32_t user_mode = 0;   // 1 user sets, 0 built-in sets
    int32_t edit_mode = 0;   // the editor owns the buffers: datagrams are ignored
    int32_t test_run = 0;    // a car change keeps the editor's buffers and values
    int32_t last_car_code = kCarCodeNone;
    int32_t cur_car = 0;       // car index of the datagrams
    int32_t selected_car = 0;  // car index of the editor
    int32_t last_gear = 0;
    std::array<int32_t, kLayers> layer_on{};
    int32_t master_vol = masterVolForKnob(kKnobReset);
    int32_t vol_drag_base = knobDragBase(kKnobReset);
    uint32_t watchdog_time = 0;  // time stamp of the last handled datagram

    int32_t prev_throttle = 0;  // previous throttle, rounded: 0 or 1
    int32_t winker_on = 0;
    float prev_turbo = 0;
    TurboState turbo;

    soundset::SoundSetRecord record;
    DerivedValues derived;

    soundset::SlotBuffers slots{};
    BuiltinBuffers builtin{};
    SystemBuffers system;

    int mode() const { return user_mode != 0 ? 1 : 0; }
    // cur_car as a table index (0 when it holds anything else).
    int car() const { return carIndex(cur_car); }
    static int carIndex(int32_t car) { return car >= 0 && car < kCarSlots ? car : 0; }
    // The knob of a car in the current mode.
    int32_t& knob(int32_t car) {
        return vol_knob[static_cast<std::size_t>(carIndex(car))][static_cast<std::size_t>(mode())];
    }
    bool layerOn(int k) const { return layer_on[static_cast<std::size_t>(k)] != 0; }
    audio::SoundBuffer slot(int index) const { return slots[static_cast<std::size_t>(index)]; }
    audio::SoundBuffer builtinBuffer(int index) const { return builtin[static_cast<std::size_t>(index)]; }
};

// Start-up, once the settings are read: the stored mode (any non-zero value
// is the user sets), no car yet, so the knob of car 0 in built-in mode put
// to the middle and applied, car 0's layer switches in the mode, and a set
// loaded by the first datagram. The window shows the knob, the mode and the
// switches.
void startUp(EngineState& st, StatusView& view, int32_t storedMode);

// The knob of a car (index 0..19; anything else counts as 0) in the current
// mode applied: the master level and the drag base follow it, and the
// window shows it. The car change applies the datagrams' car, the car
// selection and the editor the car they choose.
void applyKnob(EngineState& st, StatusView& view, int32_t car);

// Every value derived from a set for the car (index 0..19) that plays it,
// the engine's adjustments for the turbo cars included (their turbo 500
// louder, their valve trigger not doubled). The engine's load of a user set
// and the start of a test run use it, so that a test run sounds as the
// saved set will.
DerivedValues deriveValues(const soundset::SoundSetRecord& rec, int32_t carIndex);

// The derived values one by one, for the editor when it changes a source.
int32_t dtSplitMs(int32_t dtSplitSpeedKmh);
int32_t backfireThreshold(int32_t timing);
int32_t baseFreq(int32_t freqOffset);
int32_t turboVolOffset(int carIndex);
float valveTrigger(float spring, int carIndex);
float fuelThreshold(int32_t fuelLimitPercent);

}  // namespace ronka::engine
