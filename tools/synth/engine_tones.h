#pragma once
// The three engines of the program's recordings, described as they sound,
// and the arithmetic that places a band's recording on the engine-speed axis.

#include <cstdint>

#include "engine_voice.h"

namespace ronka::synth {

// A playback rate that grows linearly with engine speed:
// rate = k * (a * rpm + b) + c (Hz).
struct RateLaw {
    double k = 1, a = 1, b = 0, c = 0;

    double rate(double rpm) const { return k * (a * rpm + b) + c; }
    // The engine speed at which the recording plays at its own rate, 44100 Hz.
    // A recording made at this speed sounds at the true pitch there.
    double recordingRpm() const { return ((44100.0 - c) / k - b) / a; }
    // Playback ratio at an engine speed.
    double ratio(double rpm) const { return rate(rpm) / 44100.0; }

    bool operator==(const RateLaw&) const = default;
};

// Engine speed to record a band at so that, at the crossover where it takes
// over from a neighbour recorded at neighbourRpm, both play the same pitch:
// then the note does not jump while one band fades into the other.
inline double recordingRpmMeeting(const RateLaw& law, const RateLaw& neighbour, double neighbourRpm,
                                  double crossoverRpm) {
    return neighbourRpm * neighbour.rate(crossoverRpm) / law.rate(crossoverRpm);
}

// BMW Sauber F1 V8: flat-plane, short pipes, a scream of high harmonics.
EngineTone formulaV8Tone(bool throttleOn, double brightness, uint64_t seed);
// FZ50 GTR flat six: two banks into unequal pipes, the howl of a boxer.
EngineTone flatSixTone(bool throttleOn, double brightness, uint64_t seed);
// XR GT TURBO inline four: pulses softened by the turbine, intake rush.
EngineTone turboFourTone(bool throttleOn, double brightness, uint64_t seed);

// Idle and low-speed bands of a road engine are lumpier: wider differences
// between cylinders and more cycle-to-cycle variation.
inline EngineTone lumpier(EngineTone t) {
    t.cylinderSpread *= 2.0;
    t.jitter *= 1.5;
    t.timingSpreadDeg *= 1.5;
    return t;
}

}  // namespace ronka::synth
