// Sounds shared by the built-in sets and every car: the sequential gearbox
// of the built-in FZR set under Sounds/_shift, the pit limiter and the
// flasher relay under Sounds/_misc.

#include <algorithm>
#include <cmath>
#include <string>

#include "dsp/biquad.h"
#include "dsp/delay.h"
#include "dsp/envelope.h"
#include "dsp/loop.h"
#include "dsp/oscillator.h"
#include "dsp/rng.h"
#include "dsp/signal_ops.h"
#include "effects.h"
#include "engine_tones.h"
#include "media_parts.h"

namespace ronka::synth {

namespace {

// A racing sequential box: a crisp clack, and a short gulp of air as the
// ignition cuts. Played at 40000 to 45000 Hz, close to its own rate.
ClunkSound sequentialClack(int variant) {
    ClunkSound s;
    const double p = 1.0 + 0.04 * (variant % 3) - 0.03 * (variant % 2);
    s.length = 0.4;
    s.clunkAt = 0.05;
    s.thumpHz = 110 * p;
    s.thumpDecay = 0.03;
    s.clickHz = 3200 * p;
    s.clickDecay = 0.005;
    s.clickLevel = 0.7;
    s.ringHz[0] = 1450 * p;
    s.ringHz[1] = 2330 * p;
    s.ringHz[2] = 3900 * p;
    s.ringDecay = 0.04;
    s.seatDelay = 0.03;
    s.seatLevel = 0.3;
    s.whooshLevel = 0.2;
    s.whooshFromHz = 2500;
    s.whooshToHz = 700;
    s.whooshLength = 0.12;
    s.seed = 900 + static_cast<uint64_t>(variant);
    return s;
}

// Downshift with the automatic blip of the flat six.
Signal sequentialDown(int variant) {
    ClunkSound s = sequentialClack(10 + variant);
    s.whooshLevel = 0.0;
    s.clunkAt = 0.01;
    Signal x = gearClunk(s);
    const double ratio = 42500.0 / 44100.0;
    const double from = 5800 + 250 * variant;
    EngineTone tone = flatSixTone(true, 0.6, 950 + static_cast<uint64_t>(variant));
    tone.popChance = 0.06;
    tone.popLevel = 0.6;
    const Curve rpm{{0, from / ratio}, {0.06 * ratio, (from + 2300) / ratio}, {0.14 * ratio, (from + 1200) / ratio},
                    {0.45, (from + 400) / ratio}};
    const Curve gain{{0, 0}, {0.012 * ratio, 1.0}, {0.09 * ratio, 0.8}, {0.16 * ratio, 0.1}, {0.35 * ratio, 0.0}};
    Signal blip = renderEngineShot(EngineLayout::flatSix(), tone, rpm, gain, 0.45, ratio);
    x.resize(blip.size(), 0.0);
    mixInto(x, blip, 0.7 / std::max(peakOf(blip), 1e-9));
    fadeEnds(x, 0.001, 0.05);
    return x;
}

// The pit limiter holding the car at the pit-lane speed: the ignition cuts
// in and out about 13 times a second. The sound plays over whatever engine
// the car has (the BF1's scream, the FZR's flat six, any user set), at rate
// rpm * 1.2 + 44000 (39000 for the BF1), about 50000 Hz in the pit lane. So
// it carries no engine note of its own, which would clash with the car's,
// only the stutter: a rough burst of uneven firings while the ignition is
// on and, as it cuts, the pop of unburnt charge in the exhaust. Made for a
// playback ratio of 50000 / 44100.
Signal pitLimiter() {
    const double ratio = 50000.0 / 44100.0;
    const double fs = kSampleRate;
    const double cutHz = 13.0 / ratio;  // as recorded
    const auto periods = static_cast<std::size_t>(std::lround(1.0 * ratio * cutHz));
    const std::size_t n = samplesOf(static_cast<double>(periods) / cutHz);
    const double period = static_cast<double>(n) / static_cast<double>(periods);
    Rng rng(960);
    Signal x(n, 0.0);

    // One exhaust impulse at sample t0: a crack of flame noise and a low
    // thump, wrapping round the loop.
    auto bang = [&](double t0, double level, double crackSec, double thumpHz) {
        const double crack = crackSec * ratio * fs, thump = 3.5 * crack;
        const auto len = static_cast<std::size_t>(6.0 * thump) + 1;
        Signal b(len);
        double phase = 0.0;
        for (std::size_t i = 0; i < len; ++i) {
            const double t = static_cast<double>(i);
            phase += kTwoPi * thumpHz / ratio * (1.0 + std::exp(-t / (0.004 * ratio * fs))) / fs;
            b[i] = 2.0 * rng.bipolar() * attackDecay(t, 0.0002 * ratio * fs, crack) +
                   0.5 * std::sin(phase) * attackDecay(t, 0.0006 * ratio * fs, thump);
        }
        addAt(x, b, static_cast<long>(std::lround(t0)), true, level);
    };

    for (std::size_t k = 0; k < periods; ++k) {
        const double start = static_cast<double>(k) * period;
        const double on = period * rng.uniform(0.48, 0.62);
        // Firings every 7 ms on average, each a little early or late, so no
        // steady note forms; the first ones after the cut come in softly.
        for (double t = rng.uniform(0.0, 0.003) * ratio * fs; t < on;
             t += 0.007 * ratio * fs * rng.uniform(0.65, 1.35)) {
            const double swell = std::min(1.0, 0.4 + t / (0.015 * ratio * fs));
            bang(start + t, swell * rng.uniform(0.45, 0.8), rng.uniform(0.0008, 0.0016), rng.uniform(120, 200));
        }
        if (rng.chance(0.6)) bang(start + on + rng.uniform(0.0, 0.006) * ratio * fs, rng.uniform(0.8, 1.3),
                                   rng.uniform(0.003, 0.006), rng.uniform(90, 140));
    }

    PipeResonator pipe(105.0 / ratio, 0.25, 2500.0 / ratio);
    FilterChain tone;
    tone.add(Biquad::lowpass(5500.0 / ratio, 0.7))
        .add(Biquad::highpass(90.0 / ratio, 0.7))
        .add(Biquad::peaking(900.0 / ratio, 0.8, 5));
    runLoop(x, [&](double v) { return tone.process(pipe.process(v)); });
    // As loud as a part-throttle engine band, the odd big pop rounded off.
    normalizeRms(x, -16.0, -1.5);
    return x;
}

}  // namespace

void writeSharedSounds(MediaSink& sink) {
    const std::string shift = "Sounds/_shift/";
    for (int i = 1; i <= 6; ++i)
        sink.wav(shift + "up_" + std::to_string(i) + ".wav", [=] {
            Signal x = gearClunk(sequentialClack(i));
            normalizePeak(x, -3.0);
            return x;
        });
    // Into neutral or reverse: a heavier, slower engagement.
    sink.wav(shift + "change.wav", [] {
        ClunkSound s = sequentialClack(0);
        s.length = 0.5;
        s.thumpHz = 75;
        s.thumpDecay = 0.06;
        s.clickHz = 2200;
        s.ringHz[0] = 980;
        s.ringHz[1] = 1610;
        s.ringHz[2] = 2750;
        s.ringDecay = 0.07;
        s.seatDelay = 0.06;
        s.seatLevel = 0.5;
        s.whooshLevel = 0.15;
        Signal x = gearClunk(s);
        normalizePeak(x, -3.0);
        return x;
    });
    for (int i = 1; i <= 4; ++i)
        sink.wav(shift + "down_" + std::to_string(i) + ".wav", [=] {
            Signal x = sequentialDown(i);
            normalizePeak(x, -3.0);
            return x;
        });

    sink.wav("Sounds/_misc/Revlimiter.wav", [] { return pitLimiter(); });
    sink.wav("Sounds/_misc/winker.wav", [] {
        Signal x = relayClick(970);
        normalizePeak(x, -6.0);
        return x;
    });
}

}  // namespace ronka::synth
