/*
 * Renders engine and interface sound effects as sample vectors at 44.1 kHz: one-shots that start
 * from silence and fade at both ends, and loops whose end joins their start. Each render seeds its
 * own Rng, so the same arguments give the same samples, but the order of draws matters: reordering
 * any rng call changes all later noise. Loops snap every periodic rate with loopFrequency, take
 * noise from whiteNoise and filter it with runLoop. Layers are summed with addAtRms or addAtPeak,
 * so their balance does not depend on each filter's gain.
 */
#include "effects.h"

#include <algorithm>
#include <cmath>

#include "dsp/biquad.h"
#include "dsp/delay.h"
#include "dsp/envelope.h"
#include "dsp/oscillator.h"
#include "dsp/rng.h"
#include "dsp/signal_ops.h"

namespace ronka::synth {

namespace {

constexpr double kFs = kSampleRate;

// Converts a sample index to seconds.
double timeOf(std::size_t i) { return static_cast<double>(i) / kFs; }

// sin(2 pi f i / fs): evaluated from the sample index so that a frequency
// with whole periods in a loop returns exactly to its start.
double sineAt(double f, std::size_t i, double phase = 0.0) {
    return std::sin(kTwoPi * f * static_cast<double>(i) / kFs + phase);
}

// Adds a signal scaled so that its own peak becomes `level`.
void addAtPeak(Signal& dst, const Signal& src, double level) {
    // A silent source has peak 0 and is skipped rather than divided by.
    const double p = peakOf(src);
    if (p > 0) mixInto(dst, src, level / p);
}

// Adds a signal scaled so that its RMS becomes `level`.
void addAtRms(Signal& dst, const Signal& src, double level) {
    const double r = rmsOf(src);
    if (r > 0) mixInto(dst, src, level / r);
}

// One knock of metal on metal at t0: thump, click and ringing.
void addKnock(Signal& x, const ClunkSound& s, double t0, double level, Rng& rng) {
    // t0 is truncated to a sample; a knock starting at or past the end adds nothing.
    const auto start = static_cast<std::size_t>(t0 * kFs);
    const std::size_t n = x.size();
    double phase = 0.0;
    Biquad click = Biquad::bandpass(s.clickHz, 1.2);
    double ringPhase[3];
    // Each knock draws three fresh phases from the caller's rng, so two knocks from one rng ring
    // differently.
    for (double& p : ringPhase) p = rng.uniform(0, kTwoPi);
    for (std::size_t i = start; i < n; ++i) {
        const double t = timeOf(i - start);
        // Stops after ten times the longer of the thump and ring decays, when those envelopes are
        // down to about e^-10; the click is cut at the same point.
        if (t > 10 * std::max(s.thumpDecay, s.ringDecay)) break;
        // Thump pitch starts at 1.6 × thumpHz and settles with an 8 ms time constant. With thumpHz
        // 80 it is 128 Hz at the hit and about 98 Hz after 8 ms. Phase is accumulated because the
        // frequency changes every sample.
        const double f = s.thumpHz * (1.0 + 0.6 * std::exp(-t / 0.008));
        phase += kTwoPi * f / kFs;
        double v = s.thumpLevel * std::sin(phase) * attackDecay(t, 0.001, s.thumpDecay);
        v += s.clickLevel * 2.5 * click.process(rng.bipolar()) * attackDecay(t, 0.0002, s.clickDecay);
        // Ring partial k decays over ringDecay × 1, 0.8 and 0.6.
        for (int k = 0; k < 3; ++k)
            v += s.ringLevel * std::sin(kTwoPi * s.ringHz[k] * t + ringPhase[k]) *
                 attackDecay(t, 0.0005, s.ringDecay * (1.0 - 0.2 * k));
        x[i] += level * v;
    }
}

}  // namespace

Signal gearClunk(const ClunkSound& s) {
    const std::size_t n = samplesOf(s.length);
    Signal x(n, 0.0);
    Rng rng(s.seed);

    Signal whoosh(n, 0.0);
    Biquad bp = Biquad::bandpass(s.whooshFromHz, 1.2);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        // Coefficients are recomputed every 32 samples; retune keeps the filter's state, so the
        // sweep does not restart it.
        if (i % 32 == 0) {
            // u reaches 1 at whooshLength and stays there. For a sweep from 200 Hz to 800 Hz, u =
            // 0.5 gives 400 Hz.
            const double u = std::min(1.0, t / s.whooshLength);
            bp.retune(Biquad::bandpass(s.whooshFromHz * std::pow(s.whooshToHz / s.whooshFromHz, u), 1.2));
        }
        whoosh[i] = bp.process(rng.bipolar()) * attackDecay(t, 0.02, s.whooshLength / 3.0);
    }
    addAtPeak(x, whoosh, s.whooshLevel);

    Signal knocks(n, 0.0);
    // Both knocks go into one buffer before scaling, so seatLevel stays relative to the first
    // knock while the pair's combined peak becomes 1.
    addKnock(knocks, s, s.clunkAt, 1.0, rng);
    addKnock(knocks, s, s.clunkAt + s.seatDelay, s.seatLevel, rng);
    addAtPeak(x, knocks, 1.0);
    fadeEnds(x, 0.002, 0.03);
    return x;
}

Signal backfire(const BackfireSound& s) {
    const std::size_t n = samplesOf(s.length);
    Signal x(n, 0.0);
    Rng rng(s.seed);
    for (const Bang& b : s.bangs) {
        const auto start = static_cast<std::size_t>(b.at * kFs);
        double phase = 0.0;
        for (std::size_t i = start; i < n; ++i) {
            const double t = timeOf(i - start);
            // Past ten decays plus 50 ms, the bang is no longer rendered.
            if (t > 10 * b.decay + 0.05) break;
            const double flame = rng.bipolar() * attackDecay(t, 0.0003, b.decay);
            // Boom pitch falls from 2.5 × boomHz toward boomHz with a 6 ms time constant and is
            // integrated into phase.
            phase += kTwoPi * b.boomHz * (1.0 + 1.5 * std::exp(-t / 0.006)) / kFs;
            const double boom = 0.9 * std::sin(phase) * attackDecay(t, 0.0008, b.decay * 2.2);
            x[i] += b.level * (flame + boom);
        }
    }
    // The summed bangs pass through a feedback comb tuned to pipeHz and damped above 3 kHz, then a
    // low-pass at brightnessHz and a 40 Hz high-pass. The chain runs once from silence, since this
    // is a one-shot.
    PipeResonator pipe(s.pipeHz, s.pipeFeedback, 3000);
    FilterChain tone;
    tone.add(Biquad::lowpass(s.brightnessHz, 0.7)).add(Biquad::highpass(40, 0.7));
    runOnce(x, [&](double v) { return tone.process(pipe.process(v)); });
    fadeEnds(x, 0.001, 0.05);
    return x;
}

std::vector<Bang> crackleSeries(int count, double start, double span, double boomHz, uint64_t seed) {
    Rng rng(seed);
    std::vector<Bang> bangs;
    for (int i = 0; i < count; ++i) {
        const bool big = rng.chance(0.2);
        // Braced initialisers evaluate left to right, so the rng draws happen in a fixed order.
        // Multiplying two uniforms bunches the times toward start. A big bang (one chance in five)
        // draws from the larger ranges.
        bangs.push_back({start + span * rng.uniform() * rng.uniform(0.3, 1.0), big ? rng.uniform(0.7, 1.0) : rng.uniform(0.2, 0.5),
                         big ? rng.uniform(0.008, 0.015) : rng.uniform(0.003, 0.008), boomHz * rng.uniform(0.8, 1.3)});
    }
    // Sorted by time because the draws produce times in random order.
    std::sort(bangs.begin(), bangs.end(), [](const Bang& a, const Bang& b) { return a.at < b.at; });
    return bangs;
}

Signal blowOffValve(double fromHz, double toHz, double seconds, uint64_t seed) {
    const std::size_t n = samplesOf(seconds);
    Rng rng(seed);
    Signal x(n, 0.0);
    Biquad main = Biquad::bandpass(fromHz, 2.5);
    Biquad air = Biquad::highpass(2000, 0.7);
    double chirp = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        // The sweep finishes at 60 % of the duration; for one second it reaches toHz at 0.6 s and
        // holds there.
        const double u = std::min(1.0, t / (0.6 * seconds));
        const double f = fromHz * std::pow(toHz / fromHz, u);
        if (i % 32 == 0) main.retune(Biquad::bandpass(f, 2.5));
        const double env = attackDecay(t, 0.004, 0.28 * seconds);
        // The valve chatters a little as it opens.
        const double flutter = 1.0 + 0.25 * std::sin(kTwoPi * 38.0 * t) * std::exp(-t / 0.08);
        // One noise sample feeds both the resonant band and the high-passed air.
        const double noise = rng.bipolar();
        // A faint tone at 0.6 × the swept frequency, with accumulated phase so the glide has no
        // jumps.
        chirp += kTwoPi * 0.6 * f / kFs;
        x[i] = env * flutter * (3.0 * main.process(noise) + 0.35 * air.process(noise)) +
               0.2 * std::sin(chirp) * attackDecay(t, 0.003, 0.12 * seconds);
    }
    fadeEnds(x, 0.001, 0.06);
    return x;
}

Signal beepPair(double firstHz, double secondHz, double gap) {
    // Leaves room for the second beep, which starts at gap and lasts 0.4 s.
    const std::size_t n = samplesOf(gap + 0.4);
    Signal x(n, 0.0);
    for (int b = 0; b < 2; ++b) {
        const double f = b == 0 ? firstHz : secondHz;
        // With loop false, any partial samples past the end are dropped.
        const auto start = static_cast<long>(b * gap * kFs);
        for (int h = 1; h <= 3; ++h) {
            // Harmonics 1, 2 and 3 at falling levels, each shaped by a 5 ms attack, 70 ms hold and
            // 45 ms release.
            const double amp = h == 1 ? 1.0 : h == 2 ? 0.3 : 0.12;
            addPartial(x, f * h, amp, 0.0, start, samplesOf(0.4),
                       [](double t) { return attackHoldRelease(t, 0.005, 0.07, 0.045); }, false);
        }
    }
    fadeEnds(x, 0.001, 0.03);
    return x;
}

Signal relayClick(uint64_t seed) {
    const std::size_t n = samplesOf(0.45);
    Signal x(n, 0.0);
    Rng rng(seed);
    auto click = [&](double t0, double level, double pitch) {
        const auto start = static_cast<std::size_t>(t0 * kFs);
        // Each click makes a new high-pass, so the second click does not inherit the first one's
        // state.
        Biquad hp = Biquad::highpass(1500, 0.7);
        // A click lasts at most 60 ms and is cut at the end of the buffer.
        for (std::size_t i = start; i < std::min(n, start + samplesOf(0.06)); ++i) {
            const double t = timeOf(i - start);
            double v = 1.2 * hp.process(rng.bipolar()) * attackDecay(t, 0.0001, 0.0012);
            // The three decaying modes scale with pitch, so the drop-out click sits 20 % lower.
            v += 0.5 * std::sin(kTwoPi * 2900 * pitch * t) * attackDecay(t, 0.0002, 0.006);
            v += 0.35 * std::sin(kTwoPi * 1350 * pitch * t + 1.0) * attackDecay(t, 0.0003, 0.010);
            v += 0.2 * std::sin(kTwoPi * 4700 * pitch * t + 2.0) * attackDecay(t, 0.0002, 0.004);
            x[i] += level * v;
        }
    };
    click(0.004, 1.0, 1.0);   // the armature pulls in
    click(0.334, 0.55, 0.8);  // and drops out
    fadeEnds(x, 0.0005, 0.02);
    return x;
}

Signal turboLoop(double whistleHz, double seconds, uint64_t seed) {
    const std::size_t n = samplesOf(seconds);
    Rng rng(seed);
    // Snapping gives each rate whole periods in n samples. For a 2 s loop (88200 samples), 3.3 Hz
    // becomes 7 periods, which is 3.5 Hz.
    const double f0 = loopFrequency(whistleHz, n, kFs);
    const double fv = loopFrequency(3.3, n, kFs);
    const double fa = loopFrequency(0.9, n, kFs);
    const double fb = loopFrequency(whistleHz * 2.73, n, kFs);
    // As a phase-modulation depth at rate fv, beta swings the instantaneous frequency by beta ×
    // fv, which is 0.3 % of f0.
    const double beta = 0.003 * f0 / fv;  // +-0.3 % wander of the shaft
    Signal tone(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double wobble = beta * sineAt(fv, i);
        // Phase is built from the index, so at i = n every term has completed a whole number of
        // cycles.
        const double p = kTwoPi * f0 * static_cast<double>(i) / kFs + wobble;
        tone[i] = (1.0 + 0.12 * sineAt(fa, i)) * (std::sin(p) + 0.22 * std::sin(2 * p + 0.5) + 0.08 * std::sin(3 * p)) +
                  0.05 * sineAt(fb, i);
    }
    Signal air = whiteNoise(n, rng);
    Biquad airBand = Biquad::bandpass(f0 * 1.3, 0.9);
    // runLoop runs the filter round twice, so its state at sample 0 matches its state after sample
    // n−1.
    runLoop(air, [&](double v) { return airBand.process(v); });
    Signal rush = whiteNoise(n, rng);
    Biquad rushBand = Biquad::bandpass(f0 * 0.18, 0.7);
    runLoop(rush, [&](double v) { return rushBand.process(v); });

    Signal x(n, 0.0);
    // Layers are set by RMS: tone 1, air 0.45, rush 0.3.
    addAtRms(x, tone, 1.0);
    addAtRms(x, air, 0.45);
    addAtRms(x, rush, 0.3);
    return x;
}

Signal squealLoop(double squealHz, double seconds, uint64_t seed) {
    const std::size_t n = samplesOf(seconds);
    Rng rng(seed);
    const double f1 = loopFrequency(squealHz, n, kFs);
    const double f2 = loopFrequency(squealHz * 1.47, n, kFs);
    const double v1 = loopFrequency(6.1, n, kFs), v2 = loopFrequency(4.3, n, kFs);
    const double a1 = loopFrequency(0.75, n, kFs), a2 = loopFrequency(1.25, n, kFs);
    // These depths swing the two tones' frequencies by ±0.4 % and ±0.5 %.
    const double b1 = 0.004 * f1 / v1, b2 = 0.005 * f2 / v2;
    Signal tone(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double p1 = kTwoPi * f1 * static_cast<double>(i) / kFs + b1 * sineAt(v1, i);
        const double p2 = kTwoPi * f2 * static_cast<double>(i) / kFs + b2 * sineAt(v2, i, 1.0);
        tone[i] = (1.0 + 0.25 * sineAt(a1, i)) * std::sin(p1) + 0.3 * (1.0 + 0.3 * sineAt(a2, i, 1.0)) * std::sin(p2);
    }
    Signal grit = whiteNoise(n, rng);
    // Q 30 keeps the grit close to the fundamental.
    Biquad narrow = Biquad::bandpass(f1, 30);
    runLoop(grit, [&](double v) { return narrow.process(v); });
    Signal x(n, 0.0);
    addAtRms(x, tone, 1.0);
    addAtRms(x, grit, 0.15);
    // Saturation maps each sample through one fixed curve, so the loop join survives.
    saturate(x, 0.6);
    return x;
}

Signal roadNoiseLoop(double seconds, double rumbleHz, double roarHz, uint64_t seed) {
    const std::size_t n = samplesOf(seconds);
    Rng rng(seed);
    Signal rumble = whiteNoise(n, rng);
    FilterChain low;
    // Two low-passes give a steep roll-off, the shelf adds 6 dB below 60 Hz, and the 25 Hz
    // high-pass removes sub-audio content.
    low.add(Biquad::lowpass(rumbleHz, 0.7)).add(Biquad::lowpass(rumbleHz * 1.5, 0.7)).add(Biquad::lowShelf(60, 6)).add(Biquad::highpass(25, 0.7));
    runLoop(rumble, [&](double v) { return low.process(v); });
    Signal roar = whiteNoise(n, rng);
    Biquad roarBand = Biquad::bandpass(roarHz, 0.9);
    runLoop(roar, [&](double v) { return roarBand.process(v); });
    Signal hiss = whiteNoise(n, rng);
    FilterChain hi;
    hi.add(Biquad::highpass(2500, 0.7)).add(Biquad::lowpass(7000, 0.7));
    runLoop(hiss, [&](double v) { return hi.process(v); });

    Signal x(n, 0.0);
    addAtRms(x, rumble, 1.0);
    addAtRms(x, roar, 0.35);
    addAtRms(x, hiss, 0.06);
    // The tread pattern beats faintly with the wheel.
    const double fw = loopFrequency(11.0, n, kFs);
    // An amplitude swing of ±8 % at a rate snapped to whole periods.
    for (std::size_t i = 0; i < n; ++i) x[i] *= 1.0 + 0.08 * sineAt(fw, i);
    return x;
}

Signal whineLoop(const WhineSound& s) {
    const std::size_t n = samplesOf(s.seconds);
    Rng rng(s.seed);
    const double shaft = loopFrequency(s.shaftHz, n, kFs);
    Signal tone(n, 0.0), noise(n, 0.0);
    for (const GearMesh& m : s.meshes) {
        // With a whole number of teeth, the mesh rate is a whole multiple of the snapped shaft
        // rate, so it also loops.
        const double fm = shaft * m.teeth;
        const double p1 = rng.uniform(0, kTwoPi), p2 = rng.uniform(0, kTwoPi), p3 = rng.uniform(0, kTwoPi);
        for (std::size_t i = 0; i < n; ++i) {
            // Run-out of the shaft modulates the mesh once and twice a turn.
            const double am = 1.0 + 0.25 * sineAt(shaft, i, p1) + 0.1 * sineAt(2 * shaft, i, p2);
            tone[i] += m.level * am * (sineAt(fm, i) + 0.3 * sineAt(2 * fm, i, p3) + 0.1 * sineAt(3 * fm, i, p1));
        }
        Signal band = whiteNoise(n, rng);
        Biquad bp = Biquad::bandpass(fm, 12);
        runLoop(band, [&](double v) { return bp.process(v); });
        // Each mesh's noise band is scaled to that mesh's level; the sum is scaled to s.noise
        // further down.
        addAtRms(noise, band, m.level);
    }
    // Rattle: a light knock at random points of each turn, the same every
    // turn of the loop's pattern.
    Signal rattle(n, 0.0);
    // The number of whole shaft turns in the loop.
    const auto turns = static_cast<std::size_t>(std::lround(shaft * static_cast<double>(n) / kFs));
    for (std::size_t k = 0; k < turns; ++k) {
        if (!rng.chance(0.5)) continue;
        // Turn k spans n / turns samples, and the knock lands at a random point inside it.
        const double t0 = (static_cast<double>(k) + rng.uniform()) * static_cast<double>(n) / static_cast<double>(turns);
        const double a = rng.uniform(0.3, 1.0);
        for (long j = 0; j < 200; ++j) {
            // The index wraps modulo n, so a knock near the end continues at the start.
            const long idx = (static_cast<long>(t0) + j) % static_cast<long>(n);
            // A 200-sample noise burst decaying with a 40-sample time constant.
            rattle[static_cast<std::size_t>(idx)] += a * rng.bipolar() * std::exp(-static_cast<double>(j) / 40.0);
        }
    }
    Biquad hp = Biquad::highpass(2500, 0.7);
    // Filtered round the loop so the wrapped knock tails join smoothly.
    runLoop(rattle, [&](double v) { return hp.process(v); });

    Signal x(n, 0.0);
    addAtRms(x, tone, 1.0);
    addAtRms(x, noise, s.noise);
    addAtRms(x, rattle, s.rattle);
    return x;
}

}  // namespace ronka::synth
