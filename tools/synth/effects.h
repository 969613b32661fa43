#pragma once
// The effect recordings: gear changes, backfires, the blow-off valve, warning
// beeps, relay clicks (one-shots) and the turbo, brake squeal, road noise and
// gear whine loops. Levels are left to the caller (normalise afterwards).

#include <cstdint>
#include <vector>

#include "dsp/loop.h"

namespace ronka::synth {

// A gear change: a short air whoosh (the throttle lifting, the clutch or the
// shift actuator), then the clunk of the dogs: a low thump, a metallic click
// and a few ringing modes of the casing, and a softer second knock as the
// gear seats.
struct ClunkSound {
    double length = 0.45;         // seconds
    double clunkAt = 0.06;        // seconds into the sound
    double thumpHz = 90, thumpDecay = 0.045, thumpLevel = 1.0;
    double clickHz = 2600, clickDecay = 0.006, clickLevel = 0.6;
    double ringHz[3] = {1230, 1870, 3110};
    double ringDecay = 0.05, ringLevel = 0.15;
    double seatDelay = 0.045, seatLevel = 0.35;
    double whooshLevel = 0.25, whooshFromHz = 1800, whooshToHz = 500, whooshLength = 0.18;
    uint64_t seed = 1;
};
Signal gearClunk(const ClunkSound& sound);

// Exhaust bangs: each a burst of flame noise with a low boom, through a pipe.
struct Bang {
    double at;      // seconds
    double level;   // 0..1
    double decay;   // seconds
    double boomHz;  // pitch of the low boom
};
struct BackfireSound {
    std::vector<Bang> bangs;
    double length = 0.6;
    double pipeHz = 120, pipeFeedback = 0.45;
    double brightnessHz = 6000;  // low-pass of the whole
    uint64_t seed = 1;
};
Signal backfire(const BackfireSound& sound);

// Overrun crackle: `count` bangs scattered over `span` seconds, quieter and
// quicker than a single backfire, with one or two bigger ones.
std::vector<Bang> crackleSeries(int count, double start, double span, double boomHz, uint64_t seed);

// Blow-off valve: a burst of air noise whose pitch falls as the pressure goes.
Signal blowOffValve(double fromHz, double toHz, double seconds, uint64_t seed);

// Two dashboard beeps.
Signal beepPair(double firstHz, double secondHz, double gap);

// The click and clack of a flasher relay.
Signal relayClick(uint64_t seed);

// Turbo whistle: the compressor tone with an overtone and the rush of air,
// seamless loop.
Signal turboLoop(double whistleHz, double seconds, uint64_t seed);

// Brake squeal: a narrow, slightly wavering tone and its partner mode,
// seamless loop.
Signal squealLoop(double squealHz, double seconds, uint64_t seed);

// Tyre and road rumble with a little tread roar, seamless loop.
Signal roadNoiseLoop(double seconds, double rumbleHz, double roarHz, uint64_t seed);

// Gear whine: the meshing tones of gear pairs on a shaft turning at shaftHz
// (teeth times shaft speed), their overtones, sidebands of the shaft's own
// rotation and a little rattle, seamless loop.
struct GearMesh {
    int teeth;
    double level;
};
struct WhineSound {
    double shaftHz;
    std::vector<GearMesh> meshes;
    double rattle = 0.05;
    double noise = 0.15;
    double seconds = 2.0;
    uint64_t seed = 1;
};
Signal whineLoop(const WhineSound& sound);

}  // namespace ronka::synth
