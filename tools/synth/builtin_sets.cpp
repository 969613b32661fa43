// The two built-in sets under Sounds/: the BMW Sauber F1 car (BF1) and the
// FZ50 GTR (FZR).
//
// The engine mixes each band at a playback rate that follows the engine
// speed by a fixed law, T = a x rpm + b scaled and offset per band (the
// engine's tables kBf1Note and kFzrNote, read here). Most laws are not
// proportional to the engine speed, so a band can sound at its true pitch at
// one engine speed only, and two neighbours with different laws drift apart
// on either side of the speed where they meet. What the ear follows is the
// hand-over: where one band fades into the next, both must play the same
// note, or the pitch jumps as the engine passes the crossover. So the top
// band of each group is recorded at the engine speed at which its law gives
// 44100 Hz, the recording's own rate (it sounds at its true pitch there),
// and every lower band at the speed that makes it play the same note as its
// upper neighbour at their shared crossover; bands with the same law share
// one speed. The firing frequency of a recording (half the cylinder count
// per revolution) is that of its recorded speed. Each band's timbre is made
// for the playback ratio at the middle of the engine-speed range where the
// band is heard, so formants and crackle land at their real frequencies
// there.
//
// The bands of a group are equally loud as the engine plays them: each
// recording's RMS level is the group's level less the fixed volume offset
// the mixer gives that band, so that at every crossover the two bands
// meeting there are heard at the same level.

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "dsp/biquad.h"
#include "dsp/envelope.h"
#include "dsp/oscillator.h"
#include "dsp/rng.h"
#include "dsp/signal_ops.h"
#include "effects.h"
#include "engine_tones.h"
#include "engine/builtin_sets.h"
#include "media_parts.h"

namespace ronka::synth {

namespace {

constexpr double kLoopSeconds = 2.0;
// Peak ceilings: a band stays under these whatever its level.
constexpr double kOnCeilingDb = -1.0;
constexpr double kOffCeilingDb = -1.5;

struct BandDef {
    std::string file;  // relative to the program's folder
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

// How a band sounds apart from its pitch and level: the engine speed it is
// heard around, its brightness and character, and its seed. In the order of
// the engine's table: the off-throttle group, then the on-throttle group.
struct Voice {
    double heardRpm;
    double brightness;
    bool lumpy;
    uint64_t seed;
};

// The engine table's bands with the speeds they are recorded at and their
// levels: groupDb is the level a group is heard at.
std::vector<BandDef> bandsOf(const engine::BuiltinEngineNote& note, std::span<const engine::BuiltinFile> files,
                             std::span<const Voice> voices, double offDb, double onDb) {
    std::vector<BandDef> defs;
    for (const bool on : {false, true}) {
        const engine::BuiltinBandGroup& g = on ? note.on : note.off;
        const auto n = static_cast<std::size_t>(g.bandCount);
        std::vector<RateLaw> laws;
        for (std::size_t i = 0; i < n; ++i)
            laws.push_back({g.bands[i].rateScale, note.tachPerRpm, note.tachOffset,
                            static_cast<double>(g.bands[i].rateOffset)});
        std::vector<double> recorded(n);
        recorded[n - 1] = laws[n - 1].recordingRpm();
        for (std::size_t i = n - 1; i-- > 0;)
            recorded[i] = laws[i] == laws[i + 1] ? recorded[i + 1]
                                                 : recordingRpmMeeting(laws[i], laws[i + 1], recorded[i + 1],
                                                                       g.crossovers[i]);
        for (std::size_t i = 0; i < n; ++i) {
            const Voice& v = voices[defs.size()];
            const double groupDb = on ? onDb : offDb;
            defs.push_back({std::string(engine::builtinFile(files, g.bands[i].buffer)), laws[i], recorded[i],
                            v.heardRpm, on, v.brightness, v.lumpy, v.seed,
                            groupDb - g.bands[i].volumeOffset / 100.0});
        }
    }
    return defs;
}

// --- BF1 -------------------------------------------------------------------

// Heard levels (RMS) of the groups.
constexpr double kBf1OnDb = -9.0;
constexpr double kBf1OffDb = -18.5;

std::vector<BandDef> bf1Bands() {
    constexpr Voice kVoices[] = {
        {4500, 0.2, false, 101},   // BF1_OFF_LOW
        {8000, 0.5, false, 102},   // BF1_OFF_MID
        {12000, 0.7, false, 103},  // BF1_OFF_HIGH
        {16000, 1.0, false, 104},  // BF1_OFF_MAX
        {8000, 0.5, false, 107},   // BF1_ON_HIGH
        {15000, 1.0, false, 108},  // BF1_ON_MAX
    };
    return bandsOf(engine::kBf1Note, engine::kBf1Files, kVoices, kBf1OffDb, kBf1OnDb);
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

constexpr double kFzrOnDb = -11.5;
constexpr double kFzrOffDb = -24.5;

std::vector<BandDef> fzrBands() {
    constexpr Voice kVoices[] = {
        {1300, 0.0, true, 201},   // FZR_offverylow
        {4000, 0.3, false, 202},  // FZR_offlow
        {8000, 0.6, false, 203},  // FZR_offmid
        {9800, 0.9, false, 204},  // FZR_offhigh
        {2000, 0.0, true, 205},   // FZR_onverylow
        {4500, 0.3, false, 206},  // FZR_onlow
        {7500, 0.7, false, 207},  // FZR_onmid
        {9300, 1.0, false, 208},  // FZR_onhigh
    };
    return bandsOf(engine::kFzrNote, engine::kFzrFiles, kVoices, kFzrOffDb, kFzrOnDb);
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
    namespace bi = engine::bi;
    // Where the engine loads each buffer from.
    const auto bf1 = [](int buffer) { return std::string(engine::builtinFile(engine::kBf1Files, buffer)); };
    const auto fzr = [](int buffer) { return std::string(engine::builtinFile(engine::kFzrFiles, buffer)); };
    for (const BandDef& d : bf1Bands())
        sink.wav(d.file, [d] { return renderBand(EngineLayout::flatPlaneV8(), formulaV8Tone, d); });

    sink.wav(bf1(bi::backfire1), [] {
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
    sink.wav(bf1(bi::backfire2), [] {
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
    sink.wav(bf1(bi::starter), [] { return bf1Starter(); });
    sink.wav(bf1(engine::kTcBuffer), [] { return bf1TractionControl(); });

    // Upshift sounds play at about 41500 Hz; the third one at about 26500 Hz.
    for (int i = 0; i < 5; ++i) {
        const double ratio = (i == 2 ? 26500.0 : 41500.0) / 44100.0;
        sink.wav(bf1(bi::bf1ShiftUp(i + 1)), [=] { return bf1UpShift(i, ratio); });
    }
    // Downshifts into the lower four gears play at about 41500 Hz, the upper
    // three at about 45500 Hz.
    for (int i = 0; i < 7; ++i) {
        const double ratio = (i < 4 ? 41500.0 : 45500.0) / 44100.0;
        sink.wav(bf1(bi::bf1ShiftDown(i + 1)), [=] { return bf1DownShift(i, ratio); });
    }

    for (const BandDef& d : fzrBands())
        sink.wav(d.file, [d] { return renderBand(EngineLayout::flatSix(), flatSixTone, d); });

    sink.wav(fzr(bi::backfire1), [] {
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
    sink.wav(fzr(bi::backfire2), [] {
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
    sink.wav(fzr(bi::dt(1)), [] { return fzrWhine(false, false, 220); });
    sink.wav(fzr(bi::dt(2)), [] { return fzrWhine(false, true, 221); });
    sink.wav(fzr(bi::dt(3)), [] { return fzrWhine(true, false, 222); });
    sink.wav(fzr(bi::dt(4)), [] { return fzrWhine(true, true, 223); });
    // Played at brake * 2500 + 63000 Hz, about 1.45 times its own rate: a
    // 2900 Hz squeal is heard at about 4.2 kHz.
    sink.wav(fzr(bi::brakes), [] {
        Signal x = squealLoop(2900, 2.0, 230);
        normalizePeak(x, -6.0);
        return x;
    });
    // Played at speed * 60 - 4500 (hundredths of a dB) over the master
    // level: at 200 km/h about 10 dB under the engine at full throttle, and
    // gone below walking pace.
    sink.wav(fzr(bi::road_noise), [] {
        Signal x = roadNoiseLoop(3.0, 140, 750, 231);
        normalizeRms(x, -12.0, -1.5);
        return x;
    });
}

}  // namespace ronka::synth
