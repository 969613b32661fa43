// The interface sounds, resources/wave/101.wav to 108.wav: credits jingles,
// panel swooshes, clicks, the saved chime and the car selection tune.

#include <algorithm>
#include <cmath>
#include <string>

#include "dsp/biquad.h"
#include "dsp/delay.h"
#include "dsp/envelope.h"
#include "dsp/oscillator.h"
#include "dsp/rng.h"
#include "dsp/signal_ops.h"
#include "media_parts.h"
#include "resources/sound_numbers.h"

namespace ronka::synth {

namespace {

constexpr double kFs = kSampleRate;

struct Stereo {
    Signal l, r;
    explicit Stereo(std::size_t n) : l(n, 0.0), r(n, 0.0) {}
    std::size_t size() const { return l.size(); }
    // Adds a mono note at `at` seconds, panned (-1 left .. 1 right) with equal power.
    void add(const Signal& note, double at, double gain, double pan, bool loop) {
        const double a = (pan + 1.0) * std::numbers::pi / 4.0;
        const auto start = static_cast<long>(std::lround(at * kFs));
        addAt(l, note, start, loop, gain * std::cos(a));
        addAt(r, note, start, loop, gain * std::sin(a));
    }
    std::vector<Signal> channels() && { return {std::move(l), std::move(r)}; }
};

// FM bell or mallet: the modulator's index dies away faster than the tone.
// ratio 1.4 gives a bell, 1.0 a soft mallet, 3.5 a glassy tine.
Signal bellNote(double f, double seconds, double ratio, double index, double decay) {
    const std::size_t n = samplesOf(seconds);
    Signal x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        const double mod = index * std::exp(-t / (0.35 * decay)) * std::sin(kTwoPi * f * ratio * t);
        x[i] = std::sin(kTwoPi * f * t + mod) * attackDecay(t, 0.003, decay);
    }
    fadeEnds(x, 0.0, 0.02);
    return x;
}

// Plucked string (Karplus-Strong): a burst of noise round a tuned loop.
Signal pluckNote(double f, double seconds, double brightness, uint64_t seed) {
    const std::size_t n = samplesOf(seconds);
    Rng rng(seed);
    const double period = kFs / f;
    DelayLine line(period + 4);
    Signal x(n);
    OnePole tone(brightness);
    // The damping filter lags by (1 - a) / a samples; the loop is shortened
    // by as much so the string stays in tune with the pad.
    const double a = 1.0 - std::exp(-kTwoPi * brightness / kFs);
    const double loopDelay = period - (1.0 - a) / a;
    for (std::size_t i = 0; i < n; ++i) {
        const double excite = i < static_cast<std::size_t>(period) ? rng.bipolar() : 0.0;
        const double back = line.tap(loopDelay);
        const double y = excite + 0.996 * tone.process(back);
        line.push(y);
        x[i] = y;
    }
    FilterChain body;
    body.add(Biquad::highpass(80, 0.7));
    runOnce(x, [&](double v) { return body.process(v); });
    fadeEnds(x, 0.002, 0.1);
    return x;
}

// Warm pad: three slightly detuned partials per note, slow swell.
Signal padNote(double f, double seconds, double detuneCents, double attack, double release) {
    const std::size_t n = samplesOf(seconds + release * 5);
    Signal x(n, 0.0);
    const double d = std::pow(2.0, detuneCents / 1200.0);
    const double fs3[3] = {f, f * d, f / d};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        double env = smoothStep(t, attack);
        if (t > seconds) env *= std::exp(-(t - seconds) / release);
        double v = 0.0;
        for (double ff : fs3) v += std::sin(kTwoPi * ff * t) + 0.18 * std::sin(kTwoPi * 2 * ff * t) + 0.06 * std::sin(kTwoPi * 3 * ff * t);
        x[i] = env * v / 3.0;
    }
    return x;
}

Signal bassNote(double f, double seconds) {
    const std::size_t n = samplesOf(seconds);
    Signal x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        x[i] = (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t) + 0.08 * std::sin(kTwoPi * 3 * f * t)) *
               attackHoldRelease(t, 0.01, seconds * 0.5, seconds * 0.2);
    }
    fadeEnds(x, 0.0, 0.05);
    return x;
}

Signal shakerHit(uint64_t seed) {
    const std::size_t n = samplesOf(0.12);
    Rng rng(seed);
    Signal x(n);
    FilterChain hp;
    hp.add(Biquad::highpass(6000, 0.7)).add(Biquad::lowpass(12000, 0.7));
    for (std::size_t i = 0; i < n; ++i) x[i] = hp.process(rng.bipolar()) * attackDecay(static_cast<double>(i) / kFs, 0.004, 0.025);
    return x;
}

// Reverb into both channels, round the loop or from silence.
void addReverb(Stereo& s, double room, double wet, bool loop) {
    for (int c = 0; c < 2; ++c) {
        Signal& ch = c == 0 ? s.l : s.r;
        Signal w = ch;
        Reverb rv(room, c == 0 ? 0.0 : 0.0011);
        run(w, loop, [&](double v) { return rv.process(v); });
        mixInto(ch, w, wet);
    }
}

// Car selection tune: eight bars at 120 beats a minute (16 s) in D major,
// D - Bm - G - A - D - F#m - G - A, with pad, plucked arpeggio, a mallet
// melody, bass and a soft shaker. Every note's tail and the reverb wrap round
// the end, so the tune loops without a seam.
std::vector<Signal> selectionTune() {
    const double beat = 0.5, bar = 4 * beat;
    const std::size_t n = samplesOf(8 * bar);
    Stereo s(n);
    struct Chord {
        int pad[3];
        int bass;
        int arp[3];
    };
    const Chord chords[8] = {
        {{57, 62, 66}, 38, {62, 66, 69}}, {{59, 62, 66}, 35, {59, 62, 66}}, {{59, 62, 67}, 43, {62, 67, 71}},
        {{57, 61, 64}, 45, {61, 64, 69}}, {{57, 62, 66}, 38, {62, 66, 69}}, {{57, 61, 66}, 42, {61, 66, 69}},
        {{59, 62, 67}, 43, {62, 67, 71}}, {{57, 61, 64}, 45, {61, 64, 69}},
    };
    const int arpOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    uint64_t seed = 1000;
    for (int b = 0; b < 8; ++b) {
        const Chord& c = chords[b];
        const double t0 = b * bar;
        for (int k = 0; k < 3; ++k)
            s.add(padNote(midiToHz(c.pad[k]), bar, 5.0 + k, 0.5, 0.35), t0, 0.12, -0.4 + 0.4 * k, true);
        s.add(bassNote(midiToHz(c.bass), 0.9), t0, 0.45, 0.0, true);
        s.add(bassNote(midiToHz(c.bass), 0.9), t0 + 2 * beat, 0.38, 0.0, true);
        for (int e = 0; e < 8; ++e) {
            const int note = c.arp[arpOrder[e]] + 12;
            s.add(pluckNote(midiToHz(note), 0.9, 3500, ++seed), t0 + e * beat / 2, e % 2 ? 0.16 : 0.22,
                  e % 2 ? 0.45 : -0.45, true);
        }
        for (int e = 0; e < 4; ++e) s.add(shakerHit(++seed), t0 + (e + 0.5) * beat, 0.05, 0.2, true);
    }
    // The melody: (beat, MIDI note, length in beats).
    struct Note {
        double at;
        int note;
        double len;
    };
    const Note melody[] = {
        {0, 78, 1}, {1, 81, 1}, {2, 86, 2},                  // D
        {4, 83, 1}, {5, 81, 1}, {6, 78, 2},                  // Bm
        {8, 79, 1}, {9, 83, 1}, {10, 86, 1}, {11, 83, 1},    // G
        {12, 85, 2}, {14, 81, 2},                            // A
        {16, 78, 1}, {17, 81, 1}, {18, 86, 1}, {19, 88, 1},  // D
        {20, 90, 2}, {22, 85, 2},                            // F#m
        {24, 86, 1}, {25, 83, 1}, {26, 79, 1}, {27, 83, 1},  // G
        {28, 81, 3},                                         // A
    };
    for (const Note& m : melody)
        s.add(bellNote(midiToHz(m.note), m.len * beat + 0.8, 1.0, 1.2, 0.25 + 0.2 * m.len), m.at * beat, 0.3, 0.1, true);
    addReverb(s, 1.6, 0.25, true);
    std::vector<Signal> out = std::move(s).channels();
    normalizePeak(out, -3.0);
    return out;
}

// A short credits jingle: a rising arpeggio of bells and a sparkle.
std::vector<Signal> jingle(const int (&notes)[4], const int (&chord)[3], uint64_t seed) {
    const double seconds = 1.8;
    Stereo s(samplesOf(seconds));
    for (int i = 0; i < 4; ++i)
        s.add(bellNote(midiToHz(notes[i]), 1.0, 1.4, 2.0, 0.35), 0.02 + 0.11 * i, 0.5, -0.6 + 0.4 * i, false);
    for (int i = 0; i < 3; ++i)
        s.add(bellNote(midiToHz(chord[i]), 1.2, 1.0, 1.0, 0.45), 0.5, 0.28, -0.5 + 0.5 * i, false);
    Rng rng(seed);
    for (int i = 0; i < 6; ++i)
        s.add(bellNote(midiToHz(chord[i % 3] + 12), 0.5, 3.5, 1.5, 0.12), 0.55 + 0.06 * i, 0.12, rng.bipolar() * 0.8, false);
    addReverb(s, 1.2, 0.25, false);
    std::vector<Signal> out = std::move(s).channels();
    for (Signal& c : out) fadeEnds(c, 0.001, 0.4);
    normalizePeak(out, -3.0);
    return out;
}

// A panel moving: air swept up (opening) or down (closing), with a soft
// click where it stops or starts.
Signal swoosh(bool opening, uint64_t seed) {
    const double seconds = 0.32, sweep = 0.22;
    const std::size_t n = samplesOf(seconds);
    Rng rng(seed);
    Signal x(n, 0.0);
    const double from = opening ? 500 : 3000, to = opening ? 3000 : 500;
    Biquad bp = Biquad::bandpass(from, 1.6);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        if (i % 32 == 0) bp.retune(Biquad::bandpass(from * std::pow(to / from, std::min(1.0, t / sweep)), 1.6));
        const double env = std::sin(std::numbers::pi * std::min(1.0, t / sweep));
        x[i] = 3.0 * bp.process(rng.bipolar()) * env * env;
    }
    const double clickAt = opening ? 0.005 : sweep;
    for (std::size_t i = samplesOf(clickAt); i < n; ++i) {
        const double t = static_cast<double>(i) / kFs - clickAt;
        x[i] += 0.5 * std::sin(kTwoPi * 180 * t) * attackDecay(t, 0.001, 0.015) +
                0.15 * std::sin(kTwoPi * 1900 * t) * attackDecay(t, 0.0003, 0.004);
    }
    fadeEnds(x, 0.002, 0.04);
    return x;
}

// A crisp button click.
Signal click(double toneHz, double noiseLevel, double decay, uint64_t seed) {
    const std::size_t n = samplesOf(0.08);
    Rng rng(seed);
    Signal x(n, 0.0);
    Biquad hp = Biquad::highpass(2000, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        x[i] = noiseLevel * hp.process(rng.bipolar()) * attackDecay(t, 0.0002, 0.002) +
               std::sin(kTwoPi * toneHz * t) * attackDecay(t, 0.0004, decay) +
               0.4 * std::sin(kTwoPi * toneHz * 2.2 * t) * attackDecay(t, 0.0003, decay * 0.4);
    }
    fadeEnds(x, 0.0003, 0.02);
    return x;
}

// Saved: two bell notes a fifth apart.
Signal savedChime() {
    const double seconds = 1.0;
    const std::size_t n = samplesOf(seconds);
    Signal x(n, 0.0);
    addAt(x, bellNote(midiToHz(84), 0.9, 1.0, 1.5, 0.3), 0, false, 0.7);
    addAt(x, bellNote(midiToHz(91), 0.85, 1.0, 1.5, 0.35), static_cast<long>(samplesOf(0.12)), false, 0.8);
    Signal w = x;
    Reverb rv(0.8);
    runOnce(w, [&](double v) { return rv.process(v); });
    mixInto(x, w, 0.2);
    fadeEnds(x, 0.001, 0.15);
    return x;
}

}  // namespace

void writeInterfaceSounds(MediaSink& sink) {
    namespace snd = res::snd;
    sink.wav(snd::fileOf(snd::kThanks), [] { return jingle({74, 78, 81, 86}, {86, 90, 93}, 1101); });
    sink.wav(snd::fileOf(snd::kVersion), [] { return jingle({79, 83, 86, 91}, {88, 91, 95}, 1102); });
    sink.wav(snd::fileOf(snd::kCollapse), [] {
        Signal x = swoosh(false, 1103);
        normalizePeak(x, -6.0);
        return x;
    });
    sink.wav(snd::fileOf(snd::kExpand), [] {
        Signal x = swoosh(true, 1104);
        normalizePeak(x, -6.0);
        return x;
    });
    sink.wav(snd::fileOf(snd::kTune), [] { return selectionTune(); });
    sink.wav(snd::fileOf(snd::kClick), [] {
        Signal x = click(1100, 0.3, 0.015, 1106);
        normalizePeak(x, -8.0);
        return x;
    });
    sink.wav(snd::fileOf(snd::kSaved), [] {
        Signal x = savedChime();
        normalizePeak(x, -4.0);
        return x;
    });
    sink.wav(snd::fileOf(snd::kEditor), [] {
        Signal x = click(2200, 0.8, 0.008, 1108);
        normalizePeak(x, -6.0);
        return x;
    });
}

}  // namespace ronka::synth
