/*
 * Renders engine sound from a list of firings. renderEngineLoop and renderEngineShot turn the
 * layout's firing angles into Firing records: sample time, bank, amplitude, pulse width, interval
 * and pop. They add fixed per-cylinder differences drawn once from the seed. Voice::render lays
 * pulses, envelopes, ticks and pops onto sample buffers and passes each bank through its pipe and
 * the silencer filters. It mixes the other sources at levels relative to the exhaust RMS, then
 * saturates and band-limits. Real frequencies are multiplied by 1/heardRatio and real durations by
 * heardRatio. In loop mode writes wrap around the buffer; in a one-shot they are dropped past
 * either end.
 */
#include "engine_voice.h"

#include <algorithm>
#include <cmath>

#include "dsp/biquad.h"
#include "dsp/delay.h"
#include "dsp/rng.h"
#include "dsp/signal_ops.h"

namespace ronka::synth {

// Every firing is on bank 0, so in render bank 1 has no pulses and its pipe is skipped.
EngineLayout EngineLayout::inlineFour() {
    // Firing order 1-3-4-2, one exhaust manifold.
    return {{0.0, 180.0, 360.0, 540.0}, {0, 0, 0, 0}};
}

EngineLayout EngineLayout::flatSix() {
    // Firing order 1-6-2-4-3-5: the banks take turns, each bank every 240 degrees.
    return {{0.0, 120.0, 240.0, 360.0, 480.0, 600.0}, {0, 1, 0, 1, 0, 1}};
}

EngineLayout EngineLayout::flatPlaneV8() {
    // Flat-plane crank: the banks take turns, each bank evenly every 180 degrees.
    return {{0.0, 90.0, 180.0, 270.0, 360.0, 450.0, 540.0, 630.0}, {0, 1, 0, 1, 0, 1, 0, 1}};
}

namespace {

constexpr double kFs = kSampleRate;

// All times and widths are in samples of the recording, not in real seconds.
struct Firing {
    double t;         // sample position of the firing
    int bank;
    double amp;
    double tau;       // pulse width, samples
    double interval;  // samples to the next firing
    double pop;       // overrun pop level, 0 for none
};

// Fixed per-cylinder character drawn once from the seed.
struct Cylinders {
    std::vector<double> amp, timingDeg;
    // Two Gaussian draws per cylinder, in firing order, from the caller's rng, which then goes on
    // to fillFiring. Changing the number or order of draws changes every later firing for the same
    // seed. Amplitude is clamped to 0.6..1.4, so a spread of 0.1 with a draw of 5 gives 1.4, not
    // 1.5.
    Cylinders(const EngineLayout& layout, const EngineTone& tone, Rng& rng) {
        for (std::size_t i = 0; i < layout.cylinders(); ++i) {
            amp.push_back(std::clamp(1.0 + tone.cylinderSpread * rng.gauss(), 0.6, 1.4));
            timingDeg.push_back(tone.timingSpreadDeg * rng.gauss());
        }
    }
};

// Amplitude and overrun pop of one firing scaled by gate (0 cuts it).
void fillFiring(Firing& f, const EngineTone& tone, double cylAmp, double gate, Rng& rng) {
    // Maps load 0..1 onto 0.25..1, so overrun firings still sound at a quarter strength.
    const double load = 0.25 + 0.75 * tone.load;
    // The max keeps a large negative jitter draw from flipping the pulse's sign.
    double a = load * cylAmp * std::max(0.0, 1.0 + tone.jitter * rng.gauss());
    bool lost = rng.chance(tone.misfire);
    if (lost) a *= 0.08;
    f.amp = a * gate;
    // Unburnt charge from a lost or cut firing makes a pop likelier.
    const double chance = tone.popChance * ((lost || gate < 0.5) ? 4.0 : 1.0);
    f.pop = rng.chance(chance) ? tone.popLevel * rng.uniform(0.35, 1.0) : 0.0;
}

class Voice {
public:
    // Holds references to layout and tone, so both must outlive the Voice. Both callers build it
    // as a temporary in the return expression. With heardRatio 2, scale_ is 0.5: a 6000 Hz filter
    // is placed at 3000 Hz and sounds at 6000 when played at double rate.
    Voice(const EngineLayout& layout, const EngineTone& tone, double heardRatio)
        : layout_(layout), tone_(tone), ratio_(heardRatio), scale_(1.0 / heardRatio) {}

    Signal render(const std::vector<Firing>& firings, std::size_t n, bool loop) const {
        // A second random stream derived from the seed, separate from the one that drew the
        // firings.
        Rng rng(tone_.seed * 0x9E3779B97F4A7C15ull + 17);
        Signal pulses[2] = {Signal(n, 0.0), Signal(n, 0.0)};
        Signal pops[2] = {Signal(n, 0.0), Signal(n, 0.0)};
        Signal fireEnv(n, 0.0), suction(n, 0.0), ticks(n, 0.0);

        for (const Firing& f : firings) {
            addPulse(pulses[f.bank], f.t, f.amp, f.tau, loop);
            // The combustion envelope rises over 5% of a firing interval and decays over 45% of
            // it.
            addEnvelope(fireEnv, f.t, f.amp, 0.05 * f.interval, 0.45 * f.interval, loop);
            // The suction envelope is centred half an interval after each firing, between firings.
            addEnvelope(suction, f.t + 0.5 * f.interval, 1.0, 0.3 * f.interval, 0.5 * f.interval, loop);
            addTick(ticks, f.t + 0.3 * f.interval, rng, loop);
            if (f.pop > 0) addPop(pops[f.bank], f.t + 0.2 * f.interval, f.pop, rng, loop);
        }

        // Combustion noise: rough band of noise that flares at each firing.
        Signal comb = whiteNoise(n, rng);
        {
            FilterChain band;
            band.add(Biquad::highpass(tone_.combustionLoHz * scale_, 0.7))
                .add(Biquad::lowpass(tone_.combustionHiHz * scale_, 0.7));
            run(comb, loop, [&](double v) { return band.process(v); });
            for (std::size_t i = 0; i < n; ++i) comb[i] *= fireEnv[i];
        }
        const double pulseRms = std::max(rmsOf(pulses[0]), rmsOf(pulses[1]));
        // Combustion noise is scaled against the louder bank's pulse RMS. If every firing is gated
        // to zero, fireEnv is silent, comb's RMS is 0 and the gain falls back to 0.
        const double combGain = rmsOf(comb) > 0 ? tone_.combustion * pulseRms / rmsOf(comb) : 0.0;

        // Each bank into its own pipe.
        Signal exhaust(n, 0.0);
        for (int b = 0; b < 2; ++b) {
            // A bank with neither pulses nor pops is skipped whole, combustion noise included.
            if (peakOf(pulses[b]) == 0.0 && peakOf(pops[b]) == 0.0) continue;
            Signal x(n);
            for (std::size_t i = 0; i < n; ++i) x[i] = pulses[b][i] + combGain * comb[i] + pops[b][i];
            PipeResonator pipe(tone_.pipeHz[b] * scale_, tone_.pipeFeedback, tone_.pipeDampHz * scale_);
            run(x, loop, [&](double v) { return pipe.process(v); });
            // Bank 1 is weighted by bankBalance against bank 0.
            mixInto(exhaust, x, b == 0 ? 1.0 : tone_.bankBalance);
        }
        // The silencer and tail pipe.
        {
            FilterChain body;
            for (const Formant& fm : tone_.formants) body.add(Biquad::peaking(fm.hz * scale_, fm.q, fm.gainDb));
            body.add(Biquad::lowpass(tone_.lowpassHz * scale_, 0.6));
            run(exhaust, loop, [&](double v) { return body.process(v); });
        }

        // Intake hiss pulsing with the suction strokes.
        Signal intake = whiteNoise(n, rng);
        {
            Biquad bp = Biquad::bandpass(tone_.intakeHz * scale_, tone_.intakeQ);
            run(intake, loop, [&](double v) { return bp.process(v); });
            const double sm = std::max(peakOf(suction), 1e-9);
            // Suction is normalised to its peak, floored so an empty envelope cannot divide by
            // zero. The intake level then swings between 0.35 and 1.35.
            for (std::size_t i = 0; i < n; ++i) intake[i] *= 0.35 + suction[i] / sm;
        }
        // Valve train.
        {
            FilterChain hp;
            // A second, gentler high-pass at 0.7 of the cutoff steepens the slope below the
            // mechanical band.
            hp.add(Biquad::highpass(tone_.mechanicalHz * scale_, 0.8)).add(Biquad::highpass(tone_.mechanicalHz * scale_ * 0.7, 0.6));
            run(ticks, loop, [&](double v) { return hp.process(v); });
        }

        Signal out(n, 0.0);
        // The exhaust is normalised to unit RMS; the floor guards a silent exhaust. Every other
        // source is added at its tone level relative to that. Combustion noise is thus heard both
        // through the pipes and directly, at 0.35 of its level.
        const double er = std::max(rmsOf(exhaust), 1e-12);
        mixInto(out, exhaust, 1.0 / er);
        addRelative(out, comb, 0.35 * tone_.combustion);
        addRelative(out, intake, tone_.intake);
        addRelative(out, ticks, tone_.mechanical);

        // Saturation comes before the finishing filters, so the finishing filters also remove the
        // harmonics it adds above and below the band.
        saturate(out, tone_.drive);
        // Take out the rumble below the engine's lowest order and keep the
        // top clear of what the playback rate would fold back.
        FilterChain finish;
        // The high-pass takes the lower of 25 real Hz and a quarter of the slowest firing rate.
        // The low-pass is 15000 real Hz, capped at 18000: with heardRatio 2 it is 7500 Hz, and
        // with 0.5 it is capped at 18000.
        finish.add(Biquad::highpass(std::min(25.0 * scale_, 0.25 * firingHz(firings)), 0.7))
            .add(Biquad::lowpass(std::min(18000.0, 15000.0 * scale_), 0.7));
        run(out, loop, [&](double v) { return finish.process(v); });
        return out;
    }

    double timeScale() const { return ratio_; }

private:
    static void addRelative(Signal& out, const Signal& src, double level) {
        const double r = rmsOf(src);
        if (r > 0 && level > 0) mixInto(out, src, level / r);
    }

    // Uses the longest interval, that is the slowest firing rate, so a falling speed in a one-shot
    // does not cut the lowest orders. With no firings it falls back to 100 Hz.
    static double firingHz(const std::vector<Firing>& firings) {
        double iv = 0;
        for (const Firing& f : firings) iv = std::max(iv, f.interval);
        return iv > 0 ? kFs / iv : 100.0;
    }

    // Loop mode wraps any index, negative ones included, onto the buffer; one-shot mode drops
    // writes outside it.
    static void put(Signal& x, long k, double v, bool loop) {
        const long n = static_cast<long>(x.size());
        if (loop) {
            k %= n;
            if (k < 0) k += n;
        } else if (k < 0 || k >= n) {
            return;
        }
        x[static_cast<std::size_t>(k)] += v;
    }

    // Blowdown pulse: a sharp rise and fall followed by a shallow
    // rarefaction, nearly free of DC.
    static void addPulse(Signal& x, double t0, double amp, double tau, bool loop) {
        if (amp == 0.0) return;
        const auto first = static_cast<long>(std::ceil(t0));
        const auto last = static_cast<long>(t0 + 18.0 * tau);
        for (long k = first; k <= last; ++k) {
            const double u = (static_cast<double>(k) - t0) / tau;
            // u·e^(1-u) peaks at 1 when u = 1 and has area e·tau. The subtracted copy is three
            // times slower and 0.3 high, with area 0.9·e·tau. Only a tenth of the positive area
            // remains as DC.
            const double v = u * std::exp(1.0 - u) - 0.3 * (u / 3.0) * std::exp(1.0 - u / 3.0);
            put(x, k, amp * v, loop);
        }
    }

    static void addEnvelope(Signal& x, double t0, double amp, double attack, double decay, bool loop) {
        const auto first = static_cast<long>(std::ceil(t0));
        const auto last = static_cast<long>(t0 + attack + 6.0 * decay);
        for (long k = first; k <= last; ++k)
            put(x, k, amp * attackDecay(static_cast<double>(k) - t0, attack, decay), loop);
    }

    void addTick(Signal& x, double t0, Rng& rng, bool loop) const {
        // A tick decays over 0.3 ms of real time, stretched by ratio_ into recording samples; each
        // sample gets a random sign.
        const double decay = 0.0003 * ratio_ * kFs;
        const auto first = static_cast<long>(std::ceil(t0));
        const double a = rng.uniform(0.6, 1.0);
        for (long k = first; k <= first + static_cast<long>(6 * decay); ++k)
            put(x, k, a * rng.bipolar() * std::exp(-(static_cast<double>(k) - t0) / decay), loop);
    }

    void addPop(Signal& x, double t0, double level, Rng& rng, bool loop) const {
        // Pop decay is drawn between 0.5 and 1.5 times popDecay. The burst is sign-random noise at
        // three times the pop level under an attack-decay envelope.
        const double decay = tone_.popDecay * rng.uniform(0.5, 1.5) * ratio_ * kFs;
        const double attack = 0.0003 * ratio_ * kFs;
        const auto first = static_cast<long>(std::ceil(t0));
        for (long k = first; k <= first + static_cast<long>(attack + 6 * decay); ++k) {
            const double t = static_cast<double>(k) - t0;
            put(x, k, level * 3.0 * rng.bipolar() * attackDecay(t, attack, decay), loop);
        }
    }

    const EngineLayout& layout_;
    const EngineTone& tone_;
    double ratio_, scale_;
};

}  // namespace

EngineLoop renderEngineLoop(const EngineLayout& layout, const EngineTone& tone, double rpm, double seconds,
                            double heardRatio, const std::vector<double>& cycleGain) {
    // A four-stroke cycle is two revolutions, so rpm/120 cycles pass per second. Cycles are
    // rounded to a whole number of cycleGain repeats, at least one. At 6000 rpm for 2 s: 100
    // cycles with no pattern, or round(33.3)·3 = 99 with a pattern of 3.
    const std::size_t pattern = std::max<std::size_t>(1, cycleGain.size());
    const double cyclesWanted = seconds * rpm / 120.0;
    std::size_t cycles = static_cast<std::size_t>(std::max(1.0, std::round(cyclesWanted / static_cast<double>(pattern)))) * pattern;
    // Rounding to whole samples leaves cycleLen possibly fractional; the engine speed actually
    // recorded is recomputed below from n.
    const auto n = static_cast<std::size_t>(std::lround(static_cast<double>(cycles) * 120.0 * kFs / rpm));
    const double cycleLen = static_cast<double>(n) / static_cast<double>(cycles);

    Rng rng(tone.seed);
    const Cylinders cyl(layout, tone, rng);
    const double interval = cycleLen / static_cast<double>(layout.cylinders());
    // pulseDeg is taken as a share of the 720 degree cycle: 45 degrees is 1/16 of a cycle.
    const double tau = tone.pulseDeg / 720.0 * cycleLen;

    std::vector<Firing> firings;
    for (std::size_t m = 0; m < cycles; ++m) {
        const double gate = cycleGain.empty() ? 1.0 : cycleGain[m % pattern];
        for (std::size_t i = 0; i < layout.cylinders(); ++i) {
            Firing f{};
            // A negative timing offset can put the first firing before sample 0; in loop mode put
            // wraps it to the end.
            f.t = (static_cast<double>(m) + (layout.firingDeg[i] + cyl.timingDeg[i]) / 720.0) * cycleLen;
            f.bank = layout.bank[i];
            f.tau = tau;
            f.interval = interval;
            fillFiring(f, tone, cyl.amp[i], gate, rng);
            firings.push_back(f);
        }
    }
    EngineLoop out;
    out.samples = Voice(layout, tone, heardRatio).render(firings, n, true);
    out.cycles = cycles;
    out.rpm = static_cast<double>(cycles) * 120.0 * kFs / static_cast<double>(n);
    return out;
}

Signal renderEngineShot(const EngineLayout& layout, const EngineTone& tone, const Curve& rpm, const Curve& gain,
                        double seconds, double heardRatio) {
    const std::size_t n = samplesOf(seconds);
    Rng rng(tone.seed);
    const Cylinders cyl(layout, tone, rng);

    std::vector<Firing> firings;
    // Crank angle is integrated sample by sample. A degree step is rpm·360/60 per second, that is
    // 6·rpm/kFs per sample, so the speed can change mid-shot.
    double theta = 0.0;  // crank angle, degrees
    std::size_t cycle = 0, next = 0;
    auto angleOf = [&](std::size_t c, std::size_t i) {
        return 720.0 * static_cast<double>(c) + layout.firingDeg[i] + cyl.timingDeg[i];
    };
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / kFs;
        // The floor of 1 rpm keeps the step, and the division by it, away from zero.
        const double r = std::max(rpm(t), 1.0);
        const double step = 6.0 * r / kFs;
        // Emits every firing whose angle falls before the end of this sample's step. frac places
        // it within the sample, and the max clamps a firing already passed (a negative timing
        // offset) to the sample's start.
        while (angleOf(cycle, next) < theta + step) {
            const double frac = std::max(0.0, (angleOf(cycle, next) - theta) / step);
            Firing f{};
            f.t = static_cast<double>(k) + frac;
            f.bank = layout.bank[next];
            // Below cranking speed a pulse is no longer than at 150 rpm.
            const double width = std::max(step, 6.0 * 150.0 / kFs);
            f.interval = 720.0 / static_cast<double>(layout.cylinders()) / width;
            f.tau = tone.pulseDeg / width;
            // The gain curve is read at the firing's own time in seconds.
            double g = gain(f.t / kFs);
            fillFiring(f, tone, cyl.amp[next], g, rng);
            firings.push_back(f);
            if (++next == layout.cylinders()) {
                next = 0;
                ++cycle;
            }
        }
        theta += step;
    }
    // Not looped: a pulse or tail running past the end of the shot is dropped.
    return Voice(layout, tone, heardRatio).render(firings, n, false);
}

}  // namespace ronka::synth
