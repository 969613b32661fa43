#pragma once
// Seamless loops. A recording that is played looping must join its end to
// its start without a step. Everything periodic in it completes whole periods
// in the loop, noise is drawn once per loop and read round the loop, and
// every filter runs round the loop twice: the first lap brings its state to
// what it would be after endless looping, the second lap is kept. With
// filters whose ringing dies away within one lap, sample N-1 then flows into
// sample 0 exactly as any sample flows into the next.

#include <cmath>
#include <cstddef>
#include <vector>

#include "dsp/rng.h"

namespace ronka::synth {

using Signal = std::vector<double>;

// Runs step (a stateful callable double -> double) over a looping signal.
template <class Step>
void runLoop(Signal& x, Step&& step) {
    for (double v : x) step(v);
    for (double& v : x) v = step(v);
}

// Runs step once from silence (one-shots).
template <class Step>
void runOnce(Signal& x, Step&& step) {
    for (double& v : x) v = step(v);
}

// Runs step over a signal, looping or not.
template <class Step>
void run(Signal& x, bool loop, Step&& step) {
    if (loop)
        runLoop(x, step);
    else
        runOnce(x, step);
}

// White noise in [-1, 1): the same values come round every n samples.
inline Signal whiteNoise(std::size_t n, Rng& rng) {
    Signal x(n);
    for (double& v : x) v = rng.bipolar();
    return x;
}

// The nearest frequency with a whole number of periods (at least one) in a
// loop of n samples.
inline double loopFrequency(double f, std::size_t n, double fs) {
    const double periods = std::max(1.0, std::round(f * static_cast<double>(n) / fs));
    return periods * fs / static_cast<double>(n);
}

// Adds src into dst starting at sample `at` (may be negative); what runs past
// either end wraps round when loop is set and is dropped otherwise.
inline void addAt(Signal& dst, const Signal& src, long at, bool loop, double gain = 1.0) {
    const long n = static_cast<long>(dst.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        long k = at + static_cast<long>(i);
        if (loop) {
            k %= n;
            if (k < 0) k += n;
        } else if (k < 0 || k >= n) {
            continue;
        }
        dst[static_cast<std::size_t>(k)] += gain * src[i];
    }
}

}  // namespace ronka::synth
