// The two built-in sets under Sounds/: the BMW Sauber F1 car (BF1) and the
// FZ50 GTR (FZR).
//
// The engine mixes each band at a playback rate that follows the engine
// speed by a fixed law (see the tables below). Most laws are not
// proportional to the engine speed, so a band can sound at its true pitch at
// one engine speed only, and two neighbours with different laws drift apart
// on either side of the speed where they meet. What the ear follows is the
// hand-over: where one band fades into the next, both must play the same
// note, or the pitch jumps as the engine passes the crossover. So the top
// band of each group is recorded at the engine speed at which its law gives
// 44100 Hz, the recording's own rate (it sounds at its true pitch there),
// and every lower band at the speed that makes it play the same note as its
// upper neighbour at their shared crossover. The firing frequency of a
// recording (half the cylinder count per revolution) is that of its
// recorded speed. Each band's timbre is made for the playback ratio at the
// middle of the engine-speed range where the band is heard, so formants and
// crackle land at their real frequencies there.
//
//   BF1, T = 2 rpm + 17500        rate law          recorded at   heard around
//   BF1_OFF_LOW   (off, < 6000)   T - 5000          16183.9 rpm   4500 rpm
//   BF1_OFF_MID   (off, 6-10k)    1.5 T - 10000     11576.8 rpm   8000 rpm
//   BF1_OFF_HIGH  (off, 10-14k)   T                 14278.0 rpm  12000 rpm
//   BF1_OFF_MAX   (off, > 14000)  T - 10000         18300 rpm    16000 rpm
//   BF1_ON_HIGH   (on, < 10000)   T                 13420 rpm     8000 rpm
//   BF1_ON_MAX    (on, > 10000)   T - 10000         18300 rpm    15000 rpm
//
//   FZR, T = 4.8 rpm - 1600
//   FZR_offverylow (off, < 2000)  T + 22000          2538.9 rpm   1300 rpm
//   FZR_offlow     (off, 2-6k)    T                  9520.8 rpm   4000 rpm
//   FZR_offmid     (off, 6-10k)   T                  9520.8 rpm   8000 rpm
//   FZR_offhigh    (off, > 10k)   T                  9520.8 rpm   9800 rpm
//   FZR_onverylow  (on, < 3000)   T                  9400.2 rpm   2000 rpm
//   FZR_onlow      (on, 3-6k)     T                  9400.2 rpm   4500 rpm
//   FZR_onmid      (on, 6-9k)     T - 1100           9796.4 rpm   7500 rpm
//   FZR_onhigh     (on, > 9000)   T + 1100           9291.7 rpm   9300 rpm
//
// The bands of a group are equally loud as the engine plays them: each
// recording's RMS level is the group's level less the fixed volume offset
// the mixer gives that band (BF1: off +3, +5, +5, +5 dB; FZR: off -3 dB for
// the very low band), so that at every crossover the two bands meeting
// there are heard at the same level.

#include <cmath>
#include <string>
#include <vector>

#include "dsp/biquad.h"
#include "dsp/envelope.h"
#include "dsp/oscillator.h"
#include "dsp/rng.h"
#include "dsp/signal_ops.h"
#include "effects.h"
#include "engine_tones.h"
#include "media_parts.h"

namespace ronka::synth {

namespace {

constexpr double kLoopSeconds = 2.0;
// Peak ceilings: a band stays under these whatever its level.
constexpr double kOnCeilingDb = -1.0;
constexpr double kOffCeilingDb = -1.5;

struct BandDef {
    const char* file;
    RateLaw law;
    double recordRpm;
    double heardRpm;
    bool on;
    double brightness;
    bool lumpy;
    uint64_t seed;
    double rmsDb;  // level of the recording
};

using ToneFn = EngineTone (*)(bool, double, uint64_t);

Signal renderBand(const EngineLayout& layout, ToneFn toneOf, const BandDef& d) {
    EngineTone tone = toneOf(d.on, d.brightness, d.seed);
    if (d.lumpy) tone = lumpier(tone);
    Signal x = renderEngineLoop(layout, tone, d.recordRpm, kLoopSeconds, d.law.ratio(d.heardRpm)).samples;
    normalizeRms(x, d.rmsDb, d.on ? kOnCeilingDb : kOffCeilingDb);
    return x;
}

// --- BF1 -------------------------------------------------------------------

constexpr RateLaw bf1Law(double k, double c) { return {k, 2.0, 17500.0, c}; }

// Heard levels (RMS) of the groups, and the mixer's offsets of the off bands.
constexpr double kBf1OnDb = -9.0;
constexpr double kBf1OffDb = -18.5;
constexpr double kBf1OffOffsetDb[4] = {3, 5, 5, 5};

std::vector<BandDef> bf1Bands() {
    const RateLaw offLow = bf1Law(1.0, -5000), offMid = bf1Law(1.5, -10000), offHigh = bf1Law(1.0, 0),
                  offMax = bf1Law(1.0, -10000), onHigh = bf1Law(1.0, 0), onMax = bf1Law(1.0, -10000);
    // Off crossovers 6000, 10000, 14000; on 10000.
    const double rMax = offMax.recordingRpm();
    const double rHigh = recordingRpmMeeting(offHigh, offMax, rMax, 14000);
    const double rMid = recordingRpmMeeting(offMid, offHigh, rHigh, 10000);
    const double rLow = recordingRpmMeeting(offLow, offMid, rMid, 6000);
    const double rOnMax = onMax.recordingRpm();
    const double rOnHigh = recordingRpmMeeting(onHigh, onMax, rOnMax, 10000);
    return {
        {"BF1_OFF_LOW", offLow, rLow, 4500, false, 0.2, false, 101, kBf1OffDb - kBf1OffOffsetDb[0]},
        {"BF1_OFF_MID", offMid, rMid, 8000, false, 0.5, false, 102, kBf1OffDb - kBf1OffOffsetDb[1]},
        {"BF1_OFF_HIGH", offHigh, rHigh, 12000, false, 0.7, false, 103, kBf1OffDb - kBf1OffOffsetDb[2]},
        {"BF1_OFF_MAX", offMax, rMax, 16000, false, 1.0, false, 104, kBf1OffDb - kBf1OffOffsetDb[3]},
        {"BF1_ON_HIGH", onHigh, rOnHigh, 8000, true, 0.5, false, 107, kBf1OnDb},
        {"BF1_ON_MAX", onMax, rOnMax, 15000, true, 1.0, false, 108, kBf1OnDb},
    };
}

// A short white-noise hiss of the pneumatic shift actuator.
Signal actuatorHiss(std::size_t n, double at, double decay, uint64_t seed) {
    Signal x(n, 0.0);
    Rng rng(seed);
    FilterChain hp;
    hp.add(Biquad::highpass(3500, 0.7)).add(Biquad::lowpass(11000, 0.7));
    const auto start = static_cast<std::size_t>(at * kSampleRate);
    for (std::size_t i = start; i < n; ++i) {
        const double t = static_cast<double>(i - start) / kSampleRate;
        x[i] = hp.process(rng.bipolar()) * attackDecay(t, 0.001, decay);
    }
    return x;
}

// Heard engine speeds turned into the speeds of a recording played at ratio.
Curve recordedRpm(std::initializer_list<std::pair<double, double>> heard, double ratio) {
    std::vector<std::pair<double, double>> p;
    for (auto [t, rpm] : heard) p.push_back({t * ratio, rpm / ratio});
    return Curve(p);
}

Curve scaledTimes(std::initializer_list<std::pair<double, double>> heard, double ratio) {
    std::vector<std::pair<double, double>> p;
    for (auto [t, v] : heard) p.push_back({t * ratio, v});
    return Curve(p);
}

// Seamless upshift: the ignition cut for a few hundredths and the bark as it
// comes back in a gear higher, with the actuator's hiss and the dog clack.
Signal bf1UpShift(int index, double ratio) {
    const double seconds = 0.35;
    const std::size_t n = samplesOf(seconds);
    const double top = 16500 + 300 * index;
    EngineTone tone = formulaV8Tone(true, 0.8, 200 + static_cast<uint64_t>(index));
    Signal bark = renderEngineShot(EngineLayout::flatPlaneV8(), tone,
                                   recordedRpm({{0, top}, {0.03, top - 1800}, {0.35, top - 2200}}, ratio),
                                   scaledTimes({{0, 0}, {0.018, 0}, {0.024, 1.4}, {0.07, 1.0}, {0.16, 0.3}, {0.26, 0}}, ratio),
                                   seconds, ratio);
    Signal x(n, 0.0);
    mixInto(x, bark, 1.0 / std::max(peakOf(bark), 1e-9));
    ClunkSound clack;
    clack.length = seconds;
    clack.clunkAt = 0.012 * ratio;
    clack.thumpHz = 140 / ratio;
    clack.thumpDecay = 0.02 * ratio;
    clack.clickHz = 4000 / ratio;
    clack.ringHz[0] = 1900 / ratio;
    clack.ringHz[1] = 3100 / ratio;
    clack.ringHz[2] = 5200 / ratio;
    clack.ringDecay = 0.03 * ratio;
    clack.whooshLevel = 0;
    clack.seed = 300 + static_cast<uint64_t>(index);
    mixInto(x, gearClunk(clack), 0.5);
    Signal hiss = actuatorHiss(n, 0.005 * ratio, 0.012 * ratio, 400 + static_cast<uint64_t>(index));
    mixInto(x, hiss, 0.3 / std::max(peakOf(hiss), 1e-9));
    fadeEnds(x, 0.001, 0.04);
    normalizePeak(x, -1.5);
    return x;
}

// Downshift: the throttle blip that matches the revs, then the overrun
// crackle, over the clack of the gear.
Signal bf1DownShift(int index, double ratio) {
    const double seconds = 0.45;
    const std::size_t n = samplesOf(seconds);
    const double base = 11500 + 400 * index;
    EngineTone tone = formulaV8Tone(true, 0.7, 500 + static_cast<uint64_t>(index));
    tone.popChance = 0.08;
    tone.popLevel = 0.8;
    tone.popDecay = 0.006;
    Signal blip = renderEngineShot(EngineLayout::flatPlaneV8(), tone,
                                   recordedRpm({{0, base}, {0.05, base + 3500}, {0.12, base + 2500}, {0.45, base + 800}}, ratio),
                                   scaledTimes({{0, 0}, {0.006, 1.2}, {0.07, 1.0}, {0.1, 0.15}, {0.3, 0.1}, {0.4, 0}}, ratio),
                                   seconds, ratio);
    Signal x(n, 0.0);
    mixInto(x, blip, 1.0 / std::max(peakOf(blip), 1e-9));
    ClunkSound clack;
    clack.length = seconds;
    clack.clunkAt = 0.004;
    clack.thumpHz = 130 / ratio;
    clack.thumpDecay = 0.025 * ratio;
    clack.clickHz = 3600 / ratio;
    clack.whooshLevel = 0;
    clack.seed = 600 + static_cast<uint64_t>(index);
    mixInto(x, gearClunk(clack), 0.45);
    fadeEnds(x, 0.001, 0.05);
    normalizePeak(x, -1.5);
    return x;
}

// The external starter spins the engine against compression, it catches,
// revs twice and settles.
Signal bf1Starter() {
    const double seconds = 3.2, catchAt = 1.35;
    const std::size_t n = samplesOf(seconds);
    EngineTone tone = formulaV8Tone(true, 0.5, 700);
    tone.jitter = 0.08;
    const Curve rpm{{0, 0}, {0.25, 320}, {catchAt, 380}, {catchAt + 0.15, 6000}, {1.75, 9500}, {2.0, 6500},
                    {2.25, 8500}, {2.6, 4800}, {3.2, 4600}};
    const Curve gain{{0, 0.12}, {catchAt - 0.02, 0.12}, {catchAt, 1.0}, {2.7, 0.8}, {3.2, 0.7}};
    Signal engine = renderEngineShot(EngineLayout::flatPlaneV8(), tone, rpm, gain, seconds, 1.0);

    // Starter motor whine: rises as it spins up, and its gears sing above it.
    Signal starter(n, 0.0);
    double p = 0.0;
    Rng rng(701);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Compression loads it unevenly, a few times a second.
        const double f = 180 + 420 * smoothStep(t, 0.35) + 40 * std::sin(kTwoPi * 6.0 * t);
        p += f / kSampleRate;
        const double env = smoothStep(t, 0.05) * (1.0 - smoothStep(t - catchAt, 0.25));
        const double ph = kTwoPi * p;
        starter[i] = env * (std::sin(ph) + 0.5 * std::sin(2 * ph) + 0.25 * std::sin(3 * ph) + 0.2 * std::sin(11 * ph) +
                            0.05 * rng.bipolar());
    }
    Signal x(n, 0.0);
    mixInto(x, engine, 1.0 / std::max(peakOf(engine), 1e-9));
    mixInto(x, starter, 0.35 / std::max(peakOf(starter), 1e-9));
    fadeEnds(x, 0.005, 0.3);
    normalizePeak(x, -3.0);
    return x;
}

// Traction control: the ignition stutters in and out, irregularly, with the
// crackle of the cut cylinders. Played at rate rpm * 1.4 + 3000, which is
// 17000 Hz at 10000 rpm: the stutter is made to sound like a 10000 rpm V8 at
// that ratio.
Signal bf1TractionControl() {
    const double ratio = (10000 * 1.4 + 3000) / 44100.0;
    std::vector<double> pattern;
    Rng rng(800);
    while (pattern.size() < 64) {
        const int fire = 2 + static_cast<int>(rng.uniform() * 4), cut = 1 + static_cast<int>(rng.uniform() * 3);
        for (int i = 0; i < fire && pattern.size() < 64; ++i) pattern.push_back(rng.uniform(0.8, 1.1));
        for (int i = 0; i < cut && pattern.size() < 64; ++i) pattern.push_back(0.0);
    }
    EngineTone tone = formulaV8Tone(true, 0.6, 801);
    tone.popChance = 0.12;
    tone.popLevel = 0.5;
    tone.popDecay = 0.006;
    Signal x = renderEngineLoop(EngineLayout::flatPlaneV8(), tone, 10000 / ratio, 1.2, ratio, pattern).samples;
    normalizePeak(x, -3.0);
    return x;
}

// --- FZR -------------------------------------------------------------------

constexpr RateLaw fzrLaw(double c) { return {1.0, 4.8, -1600.0, c}; }

constexpr double kFzrOnDb = -11.5;
constexpr double kFzrOffDb = -24.5;
constexpr double kFzrOffVeryLowOffsetDb = -3;

std::vector<BandDef> fzrBands() {
    const RateLaw offVeryLow = fzrLaw(22000), t = fzrLaw(0), onMid = fzrLaw(-1100), onHigh = fzrLaw(1100);
    // Off crossovers 2000, 6000, 10000 (the upper three share one law);
    // on 3000, 6000, 9000 (the lower two share one law).
    const double rOff = t.recordingRpm();
    const double rOffVeryLow = recordingRpmMeeting(offVeryLow, t, rOff, 2000);
    const double rOnHigh = onHigh.recordingRpm();
    const double rOnMid = recordingRpmMeeting(onMid, onHigh, rOnHigh, 9000);
    const double rOnLow = recordingRpmMeeting(t, onMid, rOnMid, 6000);
    return {
        {"FZR_offverylow", offVeryLow, rOffVeryLow, 1300, false, 0.0, true, 201, kFzrOffDb - kFzrOffVeryLowOffsetDb},
        {"FZR_offlow", t, rOff, 4000, false, 0.3, false, 202, kFzrOffDb},
        {"FZR_offmid", t, rOff, 8000, false, 0.6, false, 203, kFzrOffDb},
        {"FZR_offhigh", t, rOff, 9800, false, 0.9, false, 204, kFzrOffDb},
        {"FZR_onverylow", t, rOnLow, 2000, true, 0.0, true, 205, kFzrOnDb},
        {"FZR_onlow", t, rOnLow, 4500, true, 0.3, false, 206, kFzrOnDb},
        {"FZR_onmid", onMid, rOnMid, 7500, true, 0.7, false, 207, kFzrOnDb},
        {"FZR_onhigh", onHigh, rOnHigh, 9300, true, 1.0, false, 208, kFzrOnDb},
    };
}

// Transmission whine. Off throttle it follows the engine (rate rpm * 4 +
// 10000, recorded at 8525 rpm): the constant-mesh gears on the input shaft.
// On throttle it follows road speed (rate speed * 1000 - 1000, recorded at
// 45.1 m/s; the high one speed * 1000 - 20000, at 64.1 m/s): the final drive
// and output gears of a straight-cut sequential box, with 0.33 m wheels and
// a 3.44 final drive.
Signal fzrWhine(bool onThrottle, bool high, uint64_t seed) {
    WhineSound s;
    s.seed = seed;
    if (!onThrottle) {
        s.shaftHz = 8525.0 / 60.0;
        s.meshes = {{23, 1.0}, {31, high ? 0.5 : 0.25}};
        s.rattle = high ? 0.03 : 0.12;
        s.noise = high ? 0.12 : 0.2;
    } else {
        const double speed = high ? 64.1 : 45.1;
        s.shaftHz = speed / (kTwoPi * 0.33) * 3.44;  // pinion
        s.meshes = {{11, 1.0}, {27, high ? 0.7 : 0.45}};
        s.rattle = 0.02;
        s.noise = 0.15;
    }
    Signal x = whineLoop(s);
    normalizePeak(x, -3.0);
    return x;
}

}  // namespace

void writeBuiltinSets(MediaSink& sink) {
    const std::string bf1 = "Sounds/BF1/";
    for (const BandDef& d : bf1Bands())
        sink.wav(bf1 + d.file + ".wav", [d] { return renderBand(EngineLayout::flatPlaneV8(), formulaV8Tone, d); });

    sink.wav(bf1 + "BF1_backfire1.wav", [] {
        BackfireSound s;
        s.bangs = {{0.01, 1.0, 0.006, 150}, {0.09, 0.35, 0.004, 170}};
        s.length = 0.35;
        s.pipeHz = 280;
        s.pipeFeedback = 0.35;
        s.brightnessHz = 9000;
        s.seed = 110;
        Signal x = backfire(s);
        normalizePeak(x, -2.0);
        return x;
    });
    sink.wav(bf1 + "BF1_backfire2.wav", [] {
        BackfireSound s;
        s.bangs = crackleSeries(7, 0.01, 0.45, 160, 111);
        s.length = 0.6;
        s.pipeHz = 280;
        s.pipeFeedback = 0.35;
        s.brightnessHz = 8000;
        s.seed = 112;
        Signal x = backfire(s);
        normalizePeak(x, -2.0);
        return x;
    });
    sink.wav(bf1 + "BF1_STARTER.wav", [] { return bf1Starter(); });
    sink.wav(bf1 + "BF1_TC.wav", [] { return bf1TractionControl(); });

    // Upshift sounds play at about 41500 Hz; the third one at about 26500 Hz.
    const char* upNames[] = {"BF1_Shift_UP", "BF1_Shift_UP_2", "BF1_Shift_UP_3", "BF1_Shift_UP_4", "BF1_Shift_UP_5"};
    for (int i = 0; i < 5; ++i) {
        const double ratio = (i == 2 ? 26500.0 : 41500.0) / 44100.0;
        sink.wav(bf1 + upNames[i] + ".wav", [=] { return bf1UpShift(i, ratio); });
    }
    // Downshifts into the lower four gears play at about 41500 Hz, the upper
    // three at about 45500 Hz.
    for (int i = 0; i < 7; ++i) {
        const std::string name = i == 0 ? "BF1_Shift_DOWN" : "BF1_Shift_DOWN_" + std::to_string(i + 1);
        const double ratio = (i < 4 ? 41500.0 : 45500.0) / 44100.0;
        sink.wav(bf1 + name + ".wav", [=] { return bf1DownShift(i, ratio); });
    }

    const std::string fzr = "Sounds/FZR/";
    for (const BandDef& d : fzrBands())
        sink.wav(fzr + d.file + ".wav", [d] { return renderBand(EngineLayout::flatSix(), flatSixTone, d); });

    sink.wav(fzr + "FZR_backfire.wav", [] {
        BackfireSound s;
        s.bangs = {{0.01, 1.0, 0.012, 95}, {0.12, 0.3, 0.006, 110}};
        s.length = 0.45;
        s.pipeHz = 125;
        s.pipeFeedback = 0.5;
        s.brightnessHz = 5500;
        s.seed = 210;
        Signal x = backfire(s);
        normalizePeak(x, -2.0);
        return x;
    });
    // Played at about 35500 Hz: a little lower and slower than made.
    sink.wav(fzr + "FZR_afterfire.wav", [] {
        BackfireSound s;
        s.bangs = crackleSeries(9, 0.01, 0.6, 110, 211);
        s.length = 0.8;
        s.pipeHz = 125;
        s.pipeFeedback = 0.5;
        s.brightnessHz = 6000;
        s.seed = 212;
        Signal x = backfire(s);
        normalizePeak(x, -2.0);
        return x;
    });
    sink.wav(fzr + "FZR_tw_offverylow.wav", [] { return fzrWhine(false, false, 220); });
    sink.wav(fzr + "FZR_tw_offmid.wav", [] { return fzrWhine(false, true, 221); });
    sink.wav(fzr + "FZR_tw_onverylow.wav", [] { return fzrWhine(true, false, 222); });
    sink.wav(fzr + "FZR_tw_onhigh.wav", [] { return fzrWhine(true, true, 223); });
    // Played at brake * 2500 + 63000 Hz, about 1.45 times its own rate: a
    // 2900 Hz squeal is heard at about 4.2 kHz.
    sink.wav(fzr + "FZR_BrakeSqueal.wav", [] {
        Signal x = squealLoop(2900, 2.0, 230);
        normalizePeak(x, -6.0);
        return x;
    });
    // Played at speed * 60 - 4500 (hundredths of a dB) over the master
    // level: at 200 km/h about 10 dB under the engine at full throttle, and
    // gone below walking pace.
    sink.wav(fzr + "FZR_RoadNoise.wav", [] {
        Signal x = roadNoiseLoop(3.0, 140, 750, 231);
        normalizeRms(x, -12.0, -1.5);
        return x;
    });
}

}  // namespace ronka::synth
