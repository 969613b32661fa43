#pragma once
// The sound layers of a user set, one function per step of a datagram, in
// the order the handler runs them. Each reads the datagram, the set's values
// and master_vol from the engine state and talks to the sound library.

#include <cstdint>
#include <span>

#include "audio/sound_library.h"
#include "engine/engine_state.h"
#include "engine/random_source.h"
#include "engine/timer.h"
#include "telemetry/outgauge.h"

namespace ronka::engine {

using telemetry::OutGaugePacket;

// Engine note: the eight band recordings cross-faded by engine speed and
// throttle and pitched with engine speed. Returns the on-throttle base level
// (0 when the throttle is too low for it to be computed), which the
// traction-control sound plays at.
int32_t engineLayer(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p);

// Gear and transmission whine: the off pair follows engine speed, the on
// pair road speed.
void drivetrainLayer(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p);

// Moves last_gear one gear towards the datagram's gear and plays the sound
// of the gear entered. Returns true when it shifted down (the mark the
// downshift backfire looks for).
bool gearShiftLayer(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p, RandomSource& random);

// Lift-off and downshift backfires, after the gear shift of the datagram.
void backfireLayer(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p,
                   RandomSource& random, bool downshifted);

// The throttle remembered for the next lift-off check, as a whole number.
void rememberThrottle(EngineState& st, const OutGaugePacket& p);
// How far the throttle fell since the remembered one, in single precision
// like the pedal value itself.
float throttleDrop(const EngineState& st, const OutGaugePacket& p);

// Pit speed limiter of the user sets and FZR.
void pitLimiter(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p);

// A buffer whose rate the traction-control step overrides, and by how much
// above (or below) 2 x rpm + 17500.
struct RateOverride {
    audio::SoundBuffer buffer;
    int32_t offset;
};
// Traction-control sound while the dash shows it; at low engine speed it also
// re-pitches the engine recordings to the stutter of the cut.
void tractionControl(audio::SoundLibrary& lib, audio::SoundBuffer tc, const OutGaugePacket& p, int32_t onBase,
                     int32_t masterVol, std::span<const RateOverride> engineRates);
// The user set's form: its eight band buffers.
void tractionControl(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p, int32_t onBase);

// One click for every switching on of a turn signal.
void turnSignal(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p);

// Turbo whistle following boost pressure, and the blow-off valve on a sudden
// pressure drop.
void turboAndValve(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p);

// Brake squeal: louder and higher with pedal pressure, lower at walking pace.
void brakeSqueal(audio::SoundLibrary& lib, audio::SoundBuffer buffer, const OutGaugePacket& p, int32_t masterVol,
                 int32_t baseFreq, int32_t volumeOffset);

// Road noise level rising with speed; offset is added to master_vol.
void roadNoise(audio::SoundLibrary& lib, audio::SoundBuffer buffer, const OutGaugePacket& p, int32_t masterVol,
               double offset);

// Switches the fuel-warning repeat on while the tank is below the threshold.
void fuelWarning(Timer& fuelTimer, const EngineState& st, const OutGaugePacket& p);

}  // namespace ronka::engine
