// The comparison of what reached the sound server with the offline render,
// on made-up recordings whose delay, gaps and silences are known: the real
// output path test can only be as good as this.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "output_analysis.h"

namespace ronka::outputpath {
namespace {

constexpr int kRate = 44100;

// An engine-like render: a tone whose pitch and level move like a drive
// (a rise, lifts and shifts every few hundred milliseconds), and, where
// given, a stretch of digital silence.
std::vector<float> makeRender(double seconds, double silentFrom = -1, double silentTo = -1) {
    const std::size_t n = std::size_t(seconds * kRate);
    std::vector<float> out(2 * n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double hz = 80 + 60 * std::fmod(t, 1.7);
        const double level = 0.15 + 0.12 * std::sin(2 * std::numbers::pi * 0.9 * t) +
                             (std::fmod(t, 0.61) < 0.07 ? -0.12 : 0.0);
        phase += 2 * std::numbers::pi * hz / kRate;
        const bool silent = t >= silentFrom && t < silentTo;
        const float v = silent ? 0.0f : float(level * (std::sin(phase) + 0.3 * std::sin(3 * phase)));
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }
    return out;
}

// What a server would record: `lead` seconds of nothing before the drive
// begins, the render `delayMs` late, as 16-bit samples.
std::vector<int16_t> makeCapture(const std::vector<float>& render, double lead, double delayMs) {
    const std::size_t pre = std::size_t((lead + delayMs / 1000) * kRate);
    std::vector<int16_t> out(2 * pre, 0);
    for (float v : render) out.push_back(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
    out.resize(out.size() + 2 * std::size_t(0.5 * kRate), 0);
    return out;
}

void zeroOut(std::vector<int16_t>& capture, double fromSeconds, double ms) {
    const std::size_t a = std::size_t(fromSeconds * kRate), b = a + std::size_t(ms * kRate / 1000);
    std::fill(capture.begin() + std::ptrdiff_t(2 * a), capture.begin() + std::ptrdiff_t(2 * b), int16_t{0});
}

constexpr double kLead = 1.25;
const int64_t kExpected = int64_t(kLead * kRate);

TEST(OutputComparison, FindsTheDelayAndFollowsTheRender) {
    const auto render = makeRender(8);
    for (double delay : {0.0, 7.0, 23.0, 61.0, 180.0}) {
        SCOPED_TRACE(delay);
        const auto c = compareOutput(render, makeCapture(render, kLead, delay), kRate, kExpected);
        ASSERT_TRUE(c.aligned);
        EXPECT_NEAR(c.latencyMs, delay, 1.1);
        EXPECT_GT(c.envelopeCorrelation, 0.99);
        EXPECT_TRUE(c.silences.empty());
    }
}

TEST(OutputComparison, GapsInTheCaptureAreSilencesWhereTheyHappened) {
    const auto render = makeRender(8);
    auto capture = makeCapture(render, kLead, 20);
    // Drive time 2.0 s lies at capture time lead + 20 ms + 2.0 s.
    zeroOut(capture, kLead + 0.020 + 2.0, 12);
    zeroOut(capture, kLead + 0.020 + 5.5, 4);
    const auto c = compareOutput(render, capture, kRate, kExpected);
    ASSERT_EQ(c.silences.size(), 2u);
    EXPECT_NEAR(c.silences[0].atMs, 2000, 1.5);
    EXPECT_NEAR(c.silences[0].lengthMs, 12, 0.5);
    EXPECT_NEAR(c.silences[1].atMs, 5500, 1.5);
    EXPECT_NEAR(c.silences[1].lengthMs, 4, 0.5);
    EXPECT_EQ(c.dropouts(10), 1);
    EXPECT_NEAR(c.longestSilenceMs(), 12, 0.5);
    EXPECT_NEAR(c.latencyMs, 20, 1.1);
}

TEST(OutputComparison, SilenceThatTheRenderHasTooIsNoDropout) {
    const auto render = makeRender(8, 3.0, 3.4);
    const auto c = compareOutput(render, makeCapture(render, kLead, 15), kRate, kExpected);
    EXPECT_TRUE(c.silences.empty());
    EXPECT_GT(c.envelopeCorrelation, 0.99);
}

TEST(OutputComparison, OutputThatStopsOrIsSomethingElseDoesNotFollow) {
    const auto render = makeRender(8);
    // The program stopped sounding half way: one long silence to the end.
    auto stopped = makeCapture(render, kLead, 15);
    zeroOut(stopped, kLead + 0.015 + 4.0, 4000);
    const auto c = compareOutput(render, stopped, kRate, kExpected);
    ASSERT_FALSE(c.silences.empty());
    EXPECT_GE(c.longestSilenceMs(), 3900);
    EXPECT_LT(c.envelopeCorrelation, 0.9);

    // Noise of a steady level has nothing of the render's shape.
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0, 0.1f);
    std::vector<int16_t> other(2 * std::size_t(10 * kRate));
    for (auto& s : other) s = int16_t(std::lround(noise(rng) * 32767));
    EXPECT_LT(compareOutput(render, other, kRate, kExpected).envelopeCorrelation, 0.5);
}

TEST(OutputComparison, NothingRecordedIsNothingAligned) {
    const auto render = makeRender(1);
    EXPECT_FALSE(compareOutput(render, {}, kRate, 0).aligned);
    EXPECT_FALSE(compareOutput({}, makeCapture(render, 0, 0), kRate, 0).aligned);
    // The capture ended before the drive began.
    EXPECT_FALSE(compareOutput(render, makeCapture(render, 0, 0), kRate, 10 * kRate).aligned);
}

}  // namespace
}  // namespace ronka::outputpath
