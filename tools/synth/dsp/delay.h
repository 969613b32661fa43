#pragma once
// Delay lines: a fractional delay, a damped feedback comb (a pipe's
// resonances) and a small reverberator for the interface sounds.

#include <cmath>
#include <cstddef>
#include <vector>

#include "dsp/biquad.h"

namespace ronka::synth {

class DelayLine {
public:
    explicit DelayLine(double maxDelay) : buf_(static_cast<std::size_t>(std::ceil(maxDelay)) + 4, 0.0) {}

    void push(double x) {
        buf_[pos_] = x;
        pos_ = (pos_ + 1) % buf_.size();
    }
    // The value pushed `delay` samples ago (at least 1), linearly interpolated.
    double tap(double delay) const {
        const double d = std::max(delay, 1.0);
        const auto whole = static_cast<std::size_t>(d);
        const double frac = d - static_cast<double>(whole);
        const std::size_t n = buf_.size();
        const double a = buf_[(pos_ + n - whole) % n];
        const double b = buf_[(pos_ + n - whole - 1) % n];
        return a + (b - a) * frac;
    }

private:
    std::vector<double> buf_;
    std::size_t pos_ = 0;
};

// y = x + g * lowpass(y delayed by one period): peaks at every multiple of
// 1/period, the way a pipe open at one end rings with its overtones.
class PipeResonator {
public:
    PipeResonator(double frequency, double feedback, double dampHz)
        : period_(kSampleRate / frequency), line_(kSampleRate / frequency + 2), g_(feedback), damp_(dampHz) {}

    double process(double x) {
        const double y = x + g_ * damp_.process(line_.tap(period_));
        line_.push(y);
        return y;
    }

private:
    double period_;
    DelayLine line_;
    double g_;
    OnePole damp_;
};

// Schroeder reverberator: four damped combs in parallel, two all-passes in
// series. `spread` shifts the delays so left and right differ.
class Reverb {
public:
    explicit Reverb(double roomSeconds, double spread = 0.0) {
        static constexpr double kCombs[4] = {0.0297, 0.0371, 0.0411, 0.0437};
        static constexpr double kAllpass[2] = {0.0050, 0.0017};
        for (int i = 0; i < 4; ++i) {
            const double d = (kCombs[i] + spread) * kSampleRate;
            combs_.push_back({DelayLine(d + 2), d, std::pow(0.001, kCombs[i] / roomSeconds), OnePole(6000)});
        }
        for (double a : kAllpass) {
            const double d = (a + spread * 0.3) * kSampleRate;
            allpasses_.push_back({DelayLine(d + 2), d});
        }
    }

    double process(double x) {
        double sum = 0.0;
        for (Comb& c : combs_) {
            const double y = c.line.tap(c.delay);
            c.line.push(x + c.gain * c.damp.process(y));
            sum += y;
        }
        double y = sum * 0.25;
        for (Allpass& a : allpasses_) {
            const double d = a.line.tap(a.delay);
            const double v = y + 0.5 * d;
            a.line.push(v);
            y = d - 0.5 * v;
        }
        return y;
    }

private:
    struct Comb {
        DelayLine line;
        double delay, gain;
        OnePole damp;
    };
    struct Allpass {
        DelayLine line;
        double delay;
    };
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

}  // namespace ronka::synth
