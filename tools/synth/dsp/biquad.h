/*
 * Builds second-order IIR filters from cookbook-style designs at the fixed 44.1 kHz rate, plus a
 * one-pole smoother and a serial chain of sections. Each static design computes cosine and alpha
 * through Design, forms raw coefficients and normalises them in make; process then runs them
 * sample by sample with two state values per section. A default-constructed Biquad passes input
 * unchanged. lowpass, peaking and highShelf return that pass-through at or above kTop, while
 * highpass, bandpass and lowShelf clamp the frequency to kTop instead.
 */
#pragma once
// Second-order filter sections (the usual audio-cookbook designs) and a
// one-pole smoother. Frequencies in Hz; designs above the usable top of the
// band turn into a pass-through instead of blowing up.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ronka::synth {

inline constexpr double kSampleRate = 44100.0;

class Biquad {
public:
    Biquad() = default;

    // Transposed direct form II: the output needs only the current input and z1_, then both states
    // are updated for the next sample.
    double process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void reset() { z1_ = z2_ = 0.0; }
    // Takes another design's coefficients and keeps this filter's state, for
    // sweeping a filter while it runs.
    void retune(const Biquad& design) {
        b0_ = design.b0_;
        b1_ = design.b1_;
        b2_ = design.b2_;
        a1_ = design.a1_;
        a2_ = design.a2_;
    }

    static Biquad lowpass(double f, double q = std::numbers::sqrt2 / 2) {
        if (f >= kTop) return {};
        const Design d(f, q);
        return make((1 - d.cw) / 2, 1 - d.cw, (1 - d.cw) / 2, 1 + d.alpha, -2 * d.cw, 1 - d.alpha);
    }
    static Biquad highpass(double f, double q = std::numbers::sqrt2 / 2) {
        f = std::min(f, kTop);
        const Design d(f, q);
        return make((1 + d.cw) / 2, -(1 + d.cw), (1 + d.cw) / 2, 1 + d.alpha, -2 * d.cw, 1 - d.alpha);
    }
    // Band-pass with 0 dB at the centre.
    static Biquad bandpass(double f, double q) {
        f = std::min(f, kTop);
        const Design d(f, q);
        return make(d.alpha, 0, -d.alpha, 1 + d.alpha, -2 * d.cw, 1 - d.alpha);
    }
    static Biquad peaking(double f, double q, double gainDb) {
        if (f >= kTop) return {};
        const Design d(f, q);
        // Decibels over 40 gives the square root of the linear gain, which the design splits
        // between numerator and denominator; 6 dB gives a ≈ 1.41.
        const double a = std::pow(10.0, gainDb / 40.0);
        return make(1 + d.alpha * a, -2 * d.cw, 1 - d.alpha * a, 1 + d.alpha / a, -2 * d.cw, 1 - d.alpha / a);
    }
    static Biquad lowShelf(double f, double gainDb) {
        f = std::min(f, kTop);
        const Design d(f, std::numbers::sqrt2 / 2);
        const double a = std::pow(10.0, gainDb / 40.0);
        const double s = 2 * std::sqrt(a) * d.alpha;
        return make(a * ((a + 1) - (a - 1) * d.cw + s), 2 * a * ((a - 1) - (a + 1) * d.cw),
                    a * ((a + 1) - (a - 1) * d.cw - s), (a + 1) + (a - 1) * d.cw + s,
                    -2 * ((a - 1) + (a + 1) * d.cw), (a + 1) + (a - 1) * d.cw - s);
    }
    static Biquad highShelf(double f, double gainDb) {
        if (f >= kTop) return {};
        const Design d(f, std::numbers::sqrt2 / 2);
        const double a = std::pow(10.0, gainDb / 40.0);
        const double s = 2 * std::sqrt(a) * d.alpha;
        return make(a * ((a + 1) + (a - 1) * d.cw + s), -2 * a * ((a - 1) + (a + 1) * d.cw),
                    a * ((a + 1) + (a - 1) * d.cw - s), (a + 1) - (a - 1) * d.cw + s,
                    2 * ((a - 1) - (a + 1) * d.cw), (a + 1) - (a - 1) * d.cw - s);
    }

private:
    // 0.45 × 44100 = 19845 Hz.
    static constexpr double kTop = 0.45 * kSampleRate;

    struct Design {
        double cw, alpha;
        Design(double f, double q) {
            // f is floored at 1 Hz so w is never zero. At 1 kHz, w ≈ 0.1425 rad and cw ≈ 0.990;
            // with the default Q of 0.707, alpha ≈ 0.100.
            const double w = 2 * std::numbers::pi * std::max(f, 1.0) / kSampleRate;
            cw = std::cos(w);
            alpha = std::sin(w) / (2 * q);
        }
    };
    // Divides every coefficient by a0 so process needs no a0 term; the new section's state starts
    // at zero.
    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad q;
        q.b0_ = b0 / a0;
        q.b1_ = b1 / a0;
        q.b2_ = b2 / a0;
        q.a1_ = a1 / a0;
        q.a2_ = a2 / a0;
        return q;
    }

    // b0_ = 1 with the rest zero makes process return its input.
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// One-pole low-pass, for smoothing and gentle damping.
class OnePole {
public:
    explicit OnePole(double f = kSampleRate / 4)
        : a_(1.0 - std::exp(-2 * std::numbers::pi * std::min(f, kSampleRate / 2) / kSampleRate)) {}
    // Moves y_ a fraction a_ of the way toward x on each sample; y_ starts at 0.
    double process(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0.0;
};

// A cascade of sections run as one.
class FilterChain {
public:
    // Stages run in the order they are added. Returning the chain lets add calls be strung
    // together.
    FilterChain& add(const Biquad& q) {
        stages_.push_back(q);
        return *this;
    }
    double process(double x) {
        for (Biquad& q : stages_) x = q.process(x);
        return x;
    }

private:
    std::vector<Biquad> stages_;
};

}  // namespace ronka::synth
