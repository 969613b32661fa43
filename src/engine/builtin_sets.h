#pragma once
// The built-in sound sets of BF1 and FZR: fixed recordings under Sounds/ and
// fixed mixing numbers, played in built-in mode instead of the user's sets.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "audio/sound_library.h"
#include "core/messages.h"
#include "engine/engine_state.h"
#include "engine/key_state.h"
#include "engine/random_source.h"
#include "telemetry/outgauge.h"

namespace ronka::engine {

// One file of a built-in set and the buffer it fills: an index into
// BuiltinBuffers, or kTcBuffer for the traction-control buffer.
struct BuiltinFile {
    int buffer;
    std::string_view path;  // relative to the program's directory
};
inline constexpr int kTcBuffer = -1;

// The files of each set in load order.
inline constexpr std::array<BuiltinFile, 22> kBf1Files{{
    {bi::engine(1), "Sounds/BF1/BF1_OFF_LOW.wav"},
    {bi::engine(2), "Sounds/BF1/BF1_OFF_MID.wav"},
    {bi::engine(3), "Sounds/BF1/BF1_OFF_HIGH.wav"},
    {bi::engine(4), "Sounds/BF1/BF1_OFF_MAX.wav"},
    {bi::engine(7), "Sounds/BF1/BF1_ON_HIGH.wav"},
    {bi::engine(8), "Sounds/BF1/BF1_ON_MAX.wav"},
    {bi::backfire1, "Sounds/BF1/BF1_backfire1.wav"},
    {bi::backfire2, "Sounds/BF1/BF1_backfire2.wav"},
    {kTcBuffer, "Sounds/BF1/BF1_TC.wav"},
    {bi::starter, "Sounds/BF1/BF1_STARTER.wav"},
    {bi::bf1ShiftUp(1), "Sounds/BF1/BF1_Shift_UP.wav"},
    {bi::bf1ShiftUp(2), "Sounds/BF1/BF1_Shift_UP_2.wav"},
    {bi::bf1ShiftUp(3), "Sounds/BF1/BF1_Shift_UP_3.wav"},
    {bi::bf1ShiftUp(4), "Sounds/BF1/BF1_Shift_UP_4.wav"},
    {bi::bf1ShiftUp(5), "Sounds/BF1/BF1_Shift_UP_5.wav"},
    {bi::bf1ShiftDown(1), "Sounds/BF1/BF1_Shift_DOWN.wav"},
    {bi::bf1ShiftDown(2), "Sounds/BF1/BF1_Shift_DOWN_2.wav"},
    {bi::bf1ShiftDown(3), "Sounds/BF1/BF1_Shift_DOWN_3.wav"},
    {bi::bf1ShiftDown(4), "Sounds/BF1/BF1_Shift_DOWN_4.wav"},
    {bi::bf1ShiftDown(5), "Sounds/BF1/BF1_Shift_DOWN_5.wav"},
    {bi::bf1ShiftDown(6), "Sounds/BF1/BF1_Shift_DOWN_6.wav"},
    {bi::bf1ShiftDown(7), "Sounds/BF1/BF1_Shift_DOWN_7.wav"},
}};

inline constexpr std::array<BuiltinFile, 27> kFzrFiles{{
    {bi::engine(1), "Sounds/FZR/FZR_offverylow.wav"},
    {bi::engine(2), "Sounds/FZR/FZR_offlow.wav"},
    {bi::engine(3), "Sounds/FZR/FZR_offmid.wav"},
    {bi::engine(4), "Sounds/FZR/FZR_offhigh.wav"},
    {bi::engine(5), "Sounds/FZR/FZR_onverylow.wav"},
    {bi::engine(6), "Sounds/FZR/FZR_onlow.wav"},
    {bi::engine(7), "Sounds/FZR/FZR_onmid.wav"},
    {bi::engine(8), "Sounds/FZR/FZR_onhigh.wav"},
    {bi::backfire1, "Sounds/FZR/FZR_backfire.wav"},
    {bi::backfire2, "Sounds/FZR/FZR_afterfire.wav"},
    {bi::dt(1), "Sounds/FZR/FZR_tw_offverylow.wav"},
    {bi::dt(2), "Sounds/FZR/FZR_tw_offmid.wav"},
    {bi::dt(3), "Sounds/FZR/FZR_tw_onverylow.wav"},
    {bi::dt(4), "Sounds/FZR/FZR_tw_onhigh.wav"},
    {bi::brakes, "Sounds/FZR/FZR_BrakeSqueal.wav"},
    {bi::road_noise, "Sounds/FZR/FZR_RoadNoise.wav"},
    {bi::shiftUp(1), "Sounds/_shift/up_1.wav"},
    {bi::shiftUp(2), "Sounds/_shift/up_2.wav"},
    {bi::shiftUp(3), "Sounds/_shift/up_3.wav"},
    {bi::shiftUp(4), "Sounds/_shift/up_4.wav"},
    {bi::shiftUp(5), "Sounds/_shift/up_5.wav"},
    {bi::shiftUp(6), "Sounds/_shift/up_6.wav"},
    {bi::shift_change, "Sounds/_shift/change.wav"},
    {bi::shiftDown(1), "Sounds/_shift/down_1.wav"},
    {bi::shiftDown(2), "Sounds/_shift/down_2.wav"},
    {bi::shiftDown(3), "Sounds/_shift/down_3.wav"},
    {bi::shiftDown(4), "Sounds/_shift/down_4.wav"},
}};

// The file a set loads into a buffer; empty when it loads none.
constexpr std::string_view builtinFile(std::span<const BuiltinFile> files, int buffer) {
    for (const BuiltinFile& f : files)
        if (f.buffer == buffer) return f.path;
    return {};
}

// The engine note of a built-in set: how each recording is pitched and
// levelled, the same scheme as the user sets' with fixed numbers. The media
// synthesiser records each band for these laws, so that neighbouring bands
// play the same note where they cross.
struct BuiltinBand {
    int buffer;            // bi::engine(n)
    double rateScale;      // rate = rateScale x T + rateOffset (Hz)
    int32_t rateOffset;
    int32_t volumeOffset;  // added to its level above idle, hundredths of a decibel
    int32_t idleOffset;    // added to its level at idle and below
};

// One throttle group, the bands from the lowest engine speeds to the highest.
struct BuiltinBandGroup {
    int bandCount;                      // 2 or 4
    std::array<BuiltinBand, 4> bands;
    std::array<int32_t, 3> crossovers;  // bandCount - 1 engine speeds where neighbours meet
    int32_t threshold;                  // below this level a band stops
    double idleFadePerRpm;              // at idle and below: hundredths of a decibel lost per rpm
};

struct BuiltinEngineNote {
    // T, the tach rate every band's rate follows: tachPerRpm x rpm +
    // tachOffset, to the nearest integer.
    double tachPerRpm;
    double tachOffset;
    // At or below this engine speed only the levels change: nothing is
    // stopped, resumed or re-pitched.
    float idleRpm;
    BuiltinBandGroup off, on;
};

inline constexpr BuiltinEngineNote kBf1Note{
    2.0, 17500.0, 3000.0f,
    // BF1 has no separate low on-throttle recordings: the off recordings
    // carry the bottom of the rev range.
    {4,
     {{{bi::engine(1), 1.0, -5000, 300, 400},
       {bi::engine(2), 1.5, -10000, 500, 800},
       {bi::engine(3), 1.0, 0, 500, 500},
       {bi::engine(4), 1.0, -10000, 500, 500}}},
     {6000, 10000, 14000},
     -3500,
     1.0},
    {2, {{{bi::engine(7), 1.0, 0, 0, 0}, {bi::engine(8), 1.0, -10000, 0, 0}}}, {10000}, -3500, 1.0},
};

inline constexpr BuiltinEngineNote kFzrNote{
    4.8, -1600.0, 950.0f,
    {4,
     {{{bi::engine(1), 1.0, 22000, -300, -300},
       {bi::engine(2), 1.0, 0, 0, 0},
       {bi::engine(3), 1.0, 0, 0, 0},
       {bi::engine(4), 1.0, 0, 0, 0}}},
     {2000, 6000, 10000},
     -3000,
     2.0},
    {4,
     {{{bi::engine(5), 1.0, 0, 0, -1000},
       {bi::engine(6), 1.0, 0, 0, -1000},
       {bi::engine(7), 1.0, -1100, 0, -1000},
       {bi::engine(8), 1.0, 1100, 0, -1100}}},
     {3000, 6000, 9000},
     -3500,
     1.0},
};

// T of a set at an engine speed.
int32_t builtinTach(const BuiltinEngineNote& note, double rpm);

// One throttle group for a datagram, from its bands' levels: above idle each
// band is stopped below the threshold or resumed and pitched, at idle and
// below only its level fades.
void driveBuiltinGroup(audio::SoundLibrary& lib, const EngineState& st, const BuiltinEngineNote& note,
                       const BuiltinBandGroup& group, const std::array<int32_t, 4>& levels, int32_t tach,
                       double rpm, bool aboveIdle);

inline constexpr const char* kBf1Name = "BMW Sauber";
inline constexpr const char* kFzrName = "FZ50 GTR ";

// Frees every built-in buffer (not the traction-control buffer).
void freeBuiltinBuffers(audio::SoundLibrary& lib, EngineState& st);
// Stops every built-in buffer and the traction-control and pit-limiter
// loops: a car without a built-in set is silent but for the turn signal.
void stopBuiltinBuffers(audio::SoundLibrary& lib, EngineState& st);

// Frees the built-in buffers and the traction-control buffer, loads the set
// from root and starts its loops for the layers that are on. Returns the
// name the main window shows for the car.
std::string loadBf1Set(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st);
std::string loadFzrSet(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st);

// One datagram of the built-in sets.
void mixBf1(audio::SoundLibrary& lib, EngineState& st, const telemetry::OutGaugePacket& p, RandomSource& random,
            KeyState& keys);
void mixFzr(audio::SoundLibrary& lib, EngineState& st, const telemetry::OutGaugePacket& p, RandomSource& random);

}  // namespace ronka::engine
