// The measures the media tests rely on, checked on signals whose answer is
// known.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "audio_measure.h"

namespace ronka::test {
namespace {

std::vector<double> tone(double hz, std::size_t n, double amp = 0.5) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = amp * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100.0);
    return x;
}

TEST(SeamMeasure, TellsAWholeNumberOfPeriodsFromACutOne) {
    struct Case {
        double periods;
        bool seamless;
    };
    for (const Case c : {Case{200.0, true}, Case{200.5, false}, Case{200.25, false}}) {
        SCOPED_TRACE(c.periods);
        const std::size_t n = 44100;
        const std::vector<double> x = tone(c.periods, n);  // c.periods cycles in one second
        const SeamReport r = measureSeam(x, 44100);
        const bool joins = r.seamStep <= r.stepP999 && r.seamBend <= r.bendP999;
        EXPECT_EQ(joins, c.seamless) << r.seamStep << " " << r.stepP999;
    }
}

TEST(SeamMeasure, SeesAnOffsetThatDoesNotComeRound) {
    // Whole periods, but the second half sits higher: the loop clicks where
    // it jumps back down.
    std::vector<double> x = tone(441, 44100);
    for (std::size_t i = 22050; i < x.size(); ++i) x[i] += 0.1;
    const SeamReport r = measureSeam(x, 44100);
    EXPECT_GT(r.seamStep, 2 * r.stepP999);
}

TEST(SpectrumMeasure, FindsTheFundamentalBelowStrongerOvertones) {
    // 110 Hz with louder second and third harmonics: the strongest peak near
    // the fundamental is still 110 Hz, refined between bins.
    const std::size_t n = 88200;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        x[i] = 0.2 * std::sin(2 * std::numbers::pi * 110.3 * t) + 0.4 * std::sin(2 * std::numbers::pi * 220.6 * t) +
               0.3 * std::sin(2 * std::numbers::pi * 330.9 * t);
    }
    const Spectrum s = spectrumOf(x, 44100, 1u << 17);
    EXPECT_NEAR(s.peakHz(55, 165), 110.3, 0.05);
    EXPECT_NEAR(s.peakHz(20, 400), 220.6, 0.05);
    EXPECT_NEAR(toDb(s.levelAt(220.6, 1.0) / s.levelAt(110.3, 1.0)), 6.02, 0.3);
}

TEST(SpectrumMeasure, PeriodicShareTellsARepeatingSignalFromNoise) {
    const std::size_t n = 88200;
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    std::vector<double> noise(n), pulses(n, 0.0);
    for (double& v : noise) v = u(gen);
    for (std::size_t i = 0; i < n; i += 441) pulses[i] = 1.0;  // 100 Hz click train
    const double pulseShare = spectrumOf(pulses, 44100, 1u << 17).periodicShare(100.0, 10000.0, 2.0);
    const double noiseShare = spectrumOf(noise, 44100, 1u << 17).periodicShare(100.0, 10000.0, 2.0);
    EXPECT_GT(pulseShare, 0.95);
    EXPECT_NEAR(noiseShare, 0.04, 0.01);  // 4 Hz of every 100
}

}  // namespace
}  // namespace ronka::test
