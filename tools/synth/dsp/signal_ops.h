#pragma once
// Whole-signal helpers: levels, fades, mixing, saturation.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "dsp/loop.h"

namespace ronka::synth {

inline double peakOf(const Signal& x) {
    double p = 0.0;
    for (double v : x) p = std::max(p, std::abs(v));
    return p;
}

inline double rmsOf(const Signal& x) {
    double s = 0.0;
    for (double v : x) s += v * v;
    return x.empty() ? 0.0 : std::sqrt(s / static_cast<double>(x.size()));
}

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

inline void scale(Signal& x, double g) {
    for (double& v : x) v *= g;
}

// Scales so that the largest sample sits at `db` dB below full scale.
inline void normalizePeak(Signal& x, double db) {
    const double p = peakOf(x);
    if (p > 0) scale(x, dbToGain(db) / p);
}

// Scales several signals by one gain so that the loudest peak of them all
// sits at `db` (keeps their balance, as for the channels of a stereo file).
inline void normalizePeak(std::vector<Signal>& xs, double db) {
    double p = 0.0;
    for (const Signal& x : xs) p = std::max(p, peakOf(x));
    if (p > 0)
        for (Signal& x : xs) scale(x, dbToGain(db) / p);
}

// Scales so that the RMS level sits at `rmsDb` with no sample above
// `peakCeilingDb`. Peaks that would stand above the ceiling (the odd pop or
// stumble of a lumpy engine) are rounded off by a soft knee from 6 dB under
// it, by at most 4 dB; a signal that needs more is turned down instead and
// stays under the target. The curve acts sample by sample, so a loop still
// joins its end to its start.
inline void normalizeRms(Signal& x, double rmsDb, double peakCeilingDb) {
    const double r = rmsOf(x), p = peakOf(x);
    if (r <= 0 || p <= 0) return;
    const double ceiling = dbToGain(peakCeilingDb), maxSquash = dbToGain(4.0);
    double g = dbToGain(rmsDb) / r;
    if (p * g > ceiling * maxSquash) g = ceiling * maxSquash / p;
    scale(x, g);
    const double top = p * g;
    if (top <= ceiling) return;
    // Above the knee k the curve k + (c - k) tanh(a u) / tanh(a), u = (|v| - k)
    // / (top - k), meets the line with slope 1 and takes top to c.
    const double k = 0.5 * ceiling, m = (top - k) / (ceiling - k);
    double a = 1.0;  // solves a / tanh(a) = m
    for (int i = 0; i < 60; ++i) {
        const double t = std::tanh(a), f = a / t - m, df = 1.0 / t - a * (1.0 - t * t) / (t * t);
        a = std::max(1e-6, a - f / df);
    }
    const double ta = std::tanh(a);
    for (double& v : x) {
        const double mag = std::abs(v);
        if (mag <= k) continue;
        const double y = k + (ceiling - k) * std::tanh(a * (mag - k) / (top - k)) / ta;
        v = v < 0 ? -y : y;
    }
}

// Raised-cosine fades at the ends of a one-shot.
inline void fadeEnds(Signal& x, double inSeconds, double outSeconds, double fs = 44100.0) {
    const std::size_t n = x.size();
    const auto fin = std::min(n, static_cast<std::size_t>(inSeconds * fs));
    const auto fout = std::min(n, static_cast<std::size_t>(outSeconds * fs));
    for (std::size_t i = 0; i < fin; ++i)
        x[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fin));
    for (std::size_t i = 0; i < fout; ++i)
        x[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fout));
}

// Soft saturation normalised so that full scale stays full scale.
inline void saturate(Signal& x, double drive) {
    if (drive <= 0) return;
    const double p = peakOf(x);
    if (p <= 0) return;
    const double k = std::tanh(drive);
    for (double& v : x) v = std::tanh(drive * v / p) / k * p;
}

inline void mixInto(Signal& dst, const Signal& src, double gain = 1.0) {
    const std::size_t n = std::min(dst.size(), src.size());
    for (std::size_t i = 0; i < n; ++i) dst[i] += gain * src[i];
}

inline std::size_t samplesOf(double seconds, double fs = 44100.0) {
    return static_cast<std::size_t>(std::lround(seconds * fs));
}

}  // namespace ronka::synth
