// Sounds shared by the built-in sets and every car: the sequential gearbox
// of the built-in FZR set under Sounds/_shift, the pit limiter and the
// flasher relay under Sounds/_misc.

#include <string>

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

// The pit limiter: a generic four at the pit-lane limit, its ignition cut
// and restored every two engine cycles, popping in the gaps. Played at rate
// rpm * 1.2 + 44000: 50000 Hz at 5000 rpm, so it is recorded at
// 5000 / (50000 / 44100) = 4410 rpm.
Signal pitLimiter() {
    const double ratio = 50000.0 / 44100.0;
    EngineTone tone = turboFourTone(true, 0.8, 960);
    tone.pulseDeg = 45;
    tone.lowpassHz = 6000;
    tone.popChance = 0.1;
    tone.popLevel = 0.4;
    const std::vector<double> pattern{1.0, 0.9, 0.0, 0.0, 1.0, 0.95, 0.15, 0.0};
    Signal x = renderEngineLoop(EngineLayout::inlineFour(), tone, 5000 / ratio, 1.0, ratio, pattern).samples;
    normalizePeak(x, -3.0);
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
