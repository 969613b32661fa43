/*
 * Builds the EngineTone presets for three engines. Each function first sets the values that do not
 * depend on throttle: pipes, formants, noise bands and the mechanical band. It then branches on
 * throttle. Throttle on gives full load, narrow pulses and little jitter. The overrun gives zero
 * load, wider pulses, more jitter, misfires and pops, and a duller, less driven sound. Brightness
 * b moves the low-pass, and on throttle the drive, linearly. Any field not set keeps its
 * EngineTone default.
 */
#include "engine_tones.h"

namespace ronka::synth {

EngineTone formulaV8Tone(bool on, double b, uint64_t seed) {
    EngineTone t;
    t.seed = seed;
    // The two banks' pipes are a few Hz apart (268 against 276), so they ring at slightly
    // different pitches.
    t.pipeHz[0] = 268;
    t.pipeHz[1] = 276;
    t.pipeFeedback = 0.3;
    t.pipeDampHz = 7000;
    t.bankBalance = 0.95;
    t.formants = {{1800, 1.2, 4}, {3600, 1.5, 3}, {6500, 2.0, 2}};
    t.combustionLoHz = 1500;
    t.combustionHiHz = 8000;
    t.intakeHz = 2400;
    t.intakeQ = 1.0;
    t.mechanicalHz = 7000;
    if (on) {
        t.load = 1.0;
        t.pulseDeg = 28;
        t.cylinderSpread = 0.05;
        t.timingSpreadDeg = 0.8;
        t.jitter = 0.03;
        // With b = 0 the low-pass sits at 9000 Hz and with b = 1 at 13000 Hz; b is not clamped
        // here.
        t.lowpassHz = 9000 + 4000 * b;
        t.combustion = 0.12;
        t.intake = 0.2;
        t.mechanical = 0.05;
        t.drive = 1.4 + 0.6 * b;
    } else {
        t.load = 0.0;
        t.pulseDeg = 45;
        t.cylinderSpread = 0.08;
        t.timingSpreadDeg = 1.0;
        t.jitter = 0.12;
        t.misfire = 0.05;
        t.popChance = 0.015;
        t.popLevel = 0.4;
        t.popDecay = 0.007;
        t.lowpassHz = 5000 + 2000 * b;
        t.combustion = 0.08;
        t.intake = 0.35;
        t.intakeHz = 3000;
        t.intakeQ = 2.0;
        t.mechanical = 0.12;
        t.drive = 0.7;
    }
    return t;
}

EngineTone flatSixTone(bool on, double b, uint64_t seed) {
    EngineTone t;
    t.seed = seed;
    // Unequal bank pipes: the half orders of each bank do not cancel, which
    // is the howl.
    t.pipeHz[0] = 135;
    t.pipeHz[1] = 141;
    t.pipeFeedback = 0.45;
    t.pipeDampHz = 3500;
    t.bankBalance = 0.92;
    t.formants = {{420, 1.0, 3}, {1150, 1.6, 6}, {2600, 2.0, 3}};
    t.combustionLoHz = 1000;
    t.combustionHiHz = 5000;
    t.intakeHz = 650;
    t.intakeQ = 1.3;
    t.mechanicalHz = 6000;
    if (on) {
        t.load = 1.0;
        t.pulseDeg = 36;
        t.cylinderSpread = 0.07;
        t.timingSpreadDeg = 1.2;
        t.jitter = 0.035;
        t.lowpassHz = 5500 + 3000 * b;
        t.combustion = 0.12;
        t.intake = 0.2;
        t.mechanical = 0.05;
        t.drive = 1.2 + 0.6 * b;
    } else {
        t.load = 0.0;
        t.pulseDeg = 55;
        t.cylinderSpread = 0.1;
        t.timingSpreadDeg = 1.2;
        t.jitter = 0.13;
        t.misfire = 0.05;
        t.popChance = 0.015;
        t.popLevel = 0.4;
        t.popDecay = 0.012;
        // This has to come after the formants are assigned above; it lowers the middle formant's
        // boost from 6 to 3 dB on the overrun only.
        t.formants[1].gainDb = 3;
        t.lowpassHz = 3200 + 1200 * b;
        t.combustion = 0.07;
        t.intake = 0.3;
        t.intakeHz = 1500;
        t.intakeQ = 2.0;
        t.mechanical = 0.1;
        t.drive = 0.5;
    }
    return t;
}

EngineTone turboFourTone(bool on, double b, uint64_t seed) {
    EngineTone t;
    t.seed = seed;
    // Both pipes share one pitch and bankBalance keeps its default, so the two banks are treated
    // alike.
    t.pipeHz[0] = t.pipeHz[1] = 85;
    t.pipeFeedback = 0.45;
    t.pipeDampHz = 1800;
    // The negative gain makes the top formant a cut rather than a boost.
    t.formants = {{180, 1.0, 4}, {620, 1.4, 4}, {1900, 2.0, -3}};
    t.combustionLoHz = 700;
    t.combustionHiHz = 3500;
    t.intakeHz = 1100;
    t.intakeQ = 0.8;
    t.mechanicalHz = 5000;
    if (on) {
        t.load = 1.0;
        t.pulseDeg = 55;
        t.cylinderSpread = 0.05;
        t.timingSpreadDeg = 1.0;
        t.jitter = 0.04;
        t.lowpassHz = 3000 + 1500 * b;
        t.combustion = 0.12;
        t.intake = 0.3;
        t.mechanical = 0.05;
        t.drive = 1.0 + 0.5 * b;
    } else {
        t.load = 0.0;
        t.pulseDeg = 70;
        t.cylinderSpread = 0.08;
        t.timingSpreadDeg = 1.0;
        t.jitter = 0.15;
        t.misfire = 0.05;
        t.popChance = 0.01;
        t.popLevel = 0.4;
        t.popDecay = 0.01;
        t.lowpassHz = 1800 + 800 * b;
        t.combustion = 0.06;
        t.intake = 0.35;
        t.intakeHz = 1800;
        t.intakeQ = 2.5;
        t.mechanical = 0.12;
        t.drive = 0.4;
    }
    return t;
}

}  // namespace ronka::synth
