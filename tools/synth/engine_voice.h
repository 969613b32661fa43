#pragma once
// The engine voice: a physical sketch of a piston engine's sound.
//
// Every firing sends a pressure pulse down the exhaust of its bank; the
// pulses of a four-stroke engine come cylinders/2 times per revolution, so
// their sum is a stack of harmonics of the firing frequency. Small fixed
// differences between the cylinders (charge, timing) add the crank orders in
// between (half orders of the revolution), and cycle-to-cycle variation adds
// life. Combustion noise is band-limited noise shaped by the firings;
// the exhaust pipes ring at their own resonances (a damped comb per bank)
// and the silencer shapes the whole with a few formants. The intake adds
// a hiss that pulses with the suction strokes, the valve train a faint
// ticking. On the overrun the firings weaken and stumble and the exhaust
// crackles.
//
// A recording of a band is heard pitched: played at a ratio rho of its own
// rate. The tone is described as heard at the band's typical engine speed,
// in real Hz and seconds; the voice places every frequency at f / rho and
// every duration at t * rho in the recording, so that played at rho they
// land where they belong, while the firing frequency belongs to the engine
// speed of the recording itself.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/envelope.h"
#include "dsp/loop.h"

namespace ronka::synth {

struct EngineLayout {
    std::vector<double> firingDeg;  // crank angle of each firing within the 720 degree cycle, in firing order
    std::vector<int> bank;          // exhaust bank (0 or 1) of each of them

    std::size_t cylinders() const { return firingDeg.size(); }
    double firingsPerRev() const { return static_cast<double>(cylinders()) / 2.0; }

    static EngineLayout inlineFour();   // one exhaust, a firing every 180 degrees
    static EngineLayout flatSix();      // two banks of three, firing alternately every 120 degrees
    static EngineLayout flatPlaneV8();  // two banks of four, alternately every 90 degrees
};

struct Formant {
    double hz, q, gainDb;
};

// What the engine sounds like, in real-world terms.
struct EngineTone {
    double load = 1.0;               // 0 overrun .. 1 full throttle
    // Exhaust pulses.
    double pulseDeg = 45.0;          // width of a blowdown pulse in crank degrees
    double cylinderSpread = 0.06;    // fixed charge differences between cylinders
    double timingSpreadDeg = 1.0;    // fixed timing differences
    double jitter = 0.04;            // cycle-to-cycle variation of a firing
    double misfire = 0.0;            // chance that a firing is nearly lost
    // Overrun crackle: chance per firing, level against a firing.
    double popChance = 0.0;
    double popLevel = 0.0;
    double popDecay = 0.012;         // seconds
    // Exhaust system (real Hz).
    double pipeHz[2] = {110.0, 110.0};
    double pipeFeedback = 0.5;
    double pipeDampHz = 2500.0;
    double bankBalance = 1.0;        // level of bank 1 against bank 0
    std::vector<Formant> formants;
    double lowpassHz = 6000.0;
    // Other sources, levels against the exhaust.
    double combustion = 0.3;         // noise shaped by the firings, through the exhaust
    double combustionLoHz = 900.0, combustionHiHz = 4500.0;
    double intake = 0.15;
    double intakeHz = 600.0, intakeQ = 1.2;
    double mechanical = 0.04;
    double mechanicalHz = 5500.0;
    double drive = 1.2;              // saturation of the whole
    uint64_t seed = 1;
};

struct EngineLoop {
    Signal samples;
    double rpm = 0;          // engine speed actually recorded: whole cycles fill the loop
    std::size_t cycles = 0;  // engine cycles (two revolutions each) in the loop
};

// A seamless loop at a constant engine speed, about `seconds` long and holding
// a whole number of engine cycles (the speed moves by less than one part in
// 10^4 to make it so). heardRatio: the playback ratio at which the band is
// mostly heard. cycleGain, when given, scales the firings cycle by cycle and
// repeats (the loop holds whole repeats): 0 cuts the ignition for a cycle.
EngineLoop renderEngineLoop(const EngineLayout& layout, const EngineTone& tone, double rpm, double seconds,
                            double heardRatio, const std::vector<double>& cycleGain = {});

// A one-shot of `seconds` with the engine speed following rpm(t) and the
// firings scaled by gain(t) (0 cuts them).
Signal renderEngineShot(const EngineLayout& layout, const EngineTone& tone, const Curve& rpm, const Curve& gain,
                        double seconds, double heardRatio);

}  // namespace ronka::synth
