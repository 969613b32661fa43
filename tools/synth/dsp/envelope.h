#pragma once
// Envelopes and curves over time (seconds).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace ronka::synth {

// Smooth rise over `attack` seconds, then exponential fall with time
// constant `decay`. Zero before t = 0.
inline double attackDecay(double t, double attack, double decay) {
    if (t < 0) return 0.0;
    if (t < attack) {
        const double s = std::sin(0.5 * std::numbers::pi * t / attack);
        return s * s;
    }
    return std::exp(-(t - attack) / decay);
}

// Attack, hold at 1, then exponential release.
inline double attackHoldRelease(double t, double attack, double hold, double release) {
    if (t < 0) return 0.0;
    if (t < attack) return attackDecay(t, attack, 1.0);
    if (t < attack + hold) return 1.0;
    return std::exp(-(t - attack - hold) / release);
}

// Raised-cosine step from 0 (t <= 0) to 1 (t >= width).
inline double smoothStep(double t, double width) {
    if (t <= 0) return 0.0;
    if (t >= width) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / width);
}

// A value that moves through breakpoints (time, value) with cosine easing
// between them; constant before the first and after the last.
class Curve {
public:
    Curve(std::initializer_list<std::pair<double, double>> points) : p_(points) {}
    explicit Curve(std::vector<std::pair<double, double>> points) : p_(std::move(points)) {}

    double operator()(double t) const {
        if (t <= p_.front().first) return p_.front().second;
        for (std::size_t i = 1; i < p_.size(); ++i) {
            if (t < p_[i].first) {
                const auto [t0, v0] = p_[i - 1];
                const auto [t1, v1] = p_[i];
                const double u = smoothStep(t - t0, t1 - t0);
                return v0 + (v1 - v0) * u;
            }
        }
        return p_.back().second;
    }
    double end() const { return p_.back().first; }

private:
    std::vector<std::pair<double, double>> p_;
};

}  // namespace ronka::synth
