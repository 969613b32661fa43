#pragma once
// Tone sources: a phase accumulator, sine partials added into a signal, and
// the bell and pluck voices of the interface sounds.

#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>

#include "dsp/loop.h"

namespace ronka::synth {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Phase in cycles, [0, 1).
class Phasor {
public:
    explicit Phasor(double phase = 0.0) : phase_(phase) {}
    // Advances by f Hz for one sample and returns the phase before the step.
    double step(double f, double fs = 44100.0) {
        const double p = phase_;
        phase_ += f / fs;
        phase_ -= std::floor(phase_);
        return p;
    }
    double sine(double f, double fs = 44100.0) { return std::sin(kTwoPi * step(f, fs)); }

private:
    double phase_;
};

// Adds amp * env(t) * sin(2 pi f t + phase) from sample `start` for `length`
// samples, wrapping round the end when loop is set.
inline void addPartial(Signal& x, double f, double amp, double phase, long start, std::size_t length,
                       const std::function<double(double)>& env, bool loop, double fs = 44100.0) {
    const long n = static_cast<long>(x.size());
    const double w = kTwoPi * f / fs;
    for (std::size_t i = 0; i < length; ++i) {
        long k = start + static_cast<long>(i);
        if (loop) {
            k %= n;
            if (k < 0) k += n;
        } else if (k < 0 || k >= n) {
            continue;
        }
        const double t = static_cast<double>(i) / fs;
        x[static_cast<std::size_t>(k)] += amp * env(t) * std::sin(w * static_cast<double>(i) + phase);
    }
}

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace ronka::synth
