// The shared cross-fade rules, the derived values of a set and the knob's
// master level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine_state.h"
#include "engine/mixing.h"
#include "fake_sound_library.h"

namespace ronka::engine {
namespace {

constexpr int32_t S = kSilent;

TEST(BandLevels, FollowTheCrossoverTable) {
    struct Row {
        double rpm;
        int32_t base, p1, p2, p3;
        std::array<int32_t, 4> levels;
    };
    const Row rows[] = {
        // The mixer's worked example: the middle band holds 6000 rpm.
        {6000, -600, 2000, 5000, 8000, {S, -1600, -600, -2600}},
        // Exactly at a crossover point counts as the row above it.
        {2000, 0, 2000, 5000, 8000, {0, 0, -3000, S}},
        {900, 0, 2000, 5000, 8000, {0, -1100, S, S}},
        {1000, -600, 2000, 5000, 8000, {-600, -1600, S, S}},
        {7000, 0, 2000, 5000, 8000, {S, -2000, 0, -1000}},
        {8000, 0, 2000, 5000, 8000, {S, S, 0, 0}},
        {9000, -300, 2000, 5000, 8000, {S, S, -1300, -300}},
        // Points out of order are used as given, not sorted.
        {3000, 0, 5000, 2000, 8000, {0, -2000, S, S}},
        // Halves go to the even neighbour: -0.5 gives 0, -2999.5 gives -3000.
        {2000.5, 0, 2000, 5000, 8000, {0, 0, -3000, S}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rpm);
        EXPECT_EQ(bandLevels(r.rpm, r.base, r.p1, r.p2, r.p3), r.levels);
    }
}

TEST(BandLevels, NonFiniteEngineSpeedGivesWholeNumbers) {
    const auto nan = bandLevels(std::numeric_limits<double>::quiet_NaN(), 0, 2000, 5000, 8000);
    EXPECT_EQ(nan, (std::array<int32_t, 4>{S, S, 0, 0}));
    const auto huge = bandLevels(1e30, 0, 2000, 5000, 8000);
    EXPECT_EQ(huge, (std::array<int32_t, 4>{S, S, std::numeric_limits<int32_t>::min(), 0}));
}

TEST(PairLevels, SplitCountsAsAbove) {
    EXPECT_EQ(pairLevels(3000, 0, 7000, 1), (std::array<int32_t, 2>{0, -4000}));
    EXPECT_EQ(pairLevels(7000, -600, 7000, 1), (std::array<int32_t, 2>{-600, -600}));
    EXPECT_EQ(pairLevels(30, -1200, 56, 200), (std::array<int32_t, 2>{-1200, -6400}));
    EXPECT_EQ(pairLevels(60, -600, 56, 200), (std::array<int32_t, 2>{-1400, -600}));
}

class DriveLoopTest : public ::testing::Test {
protected:
    DriveLoopTest() {
        const std::string riff = "RIFF....";
        b = lib.dsCreateDSB(std::vector<uint8_t>(riff.begin(), riff.end()), 1, nullptr);
        lib.calls.clear();
    }
    std::string b_(const char* op) const { return std::string(op) + " " + std::to_string(b); }
    test::FakeSoundLibrary lib;
    audio::SoundBuffer b = 0;
};

TEST_F(DriveLoopTest, BelowThresholdStopsAPlayingLoopAndNothingElse) {
    lib.dsPlayLooping(b);
    lib.calls.clear();
    driveLoop(lib, b, -3001, -3000, 24000, -4201);
    EXPECT_EQ(lib.calls, (std::vector<std::string>{b_("Stop")}));
    lib.calls.clear();
    driveLoop(lib, b, -3001, -3000, 24000, -4201);  // already stopped: untouched
    EXPECT_TRUE(lib.calls.empty());
}

TEST_F(DriveLoopTest, AtThresholdResumesAStoppedLoopThenSetsRateAndVolume) {
    lib.dsPlayLooping(b);
    lib.dsStop(b);
    lib.calls.clear();
    driveLoop(lib, b, -3000, -3000, 24000, -4200);
    EXPECT_EQ(lib.calls, (std::vector<std::string>{b_("Cont"), b_("SetFrequency") + " 24000",
                                                   b_("SetVolume") + " -4200"}));
    EXPECT_TRUE(lib.find(b)->playing);
    EXPECT_TRUE(lib.find(b)->looping);
    lib.calls.clear();
    driveLoop(lib, b, 0, -3000, 25000, -1200);  // playing: no second resume
    EXPECT_EQ(lib.calls, (std::vector<std::string>{b_("SetFrequency") + " 25000", b_("SetVolume") + " -1200"}));
}

TEST(MixingTotal, SumsInDoubleAndRoundsHalvesToEven) {
    EXPECT_EQ(total(1, 1.5), 2);
    EXPECT_EQ(total(1, 2.5), 4);
    EXPECT_EQ(total(-100000, -2147483647), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(total(0, std::nan("")), 0);
}

TEST(DerivedValues, RulesOfTheLoadedSet) {
    // Road speed split in km/h taken to whole metres per second.
    EXPECT_EQ(dtSplitMs(200), 56);
    EXPECT_EQ(dtSplitMs(9), 2);   // 2.5
    EXPECT_EQ(dtSplitMs(27), 8);  // 7.5
    EXPECT_EQ(backfireThreshold(5), 0);
    EXPECT_EQ(backfireThreshold(10), -100);
    EXPECT_EQ(backfireThreshold(0), 100);
    EXPECT_EQ(baseFreq(100), 44200);
    EXPECT_EQ(baseFreq(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    // The five turbo cars trigger at half the drop of the others.
    EXPECT_FLOAT_EQ(valveTrigger(5.0f, 7), 0.01f);
    EXPECT_FLOAT_EQ(valveTrigger(5.0f, 1), 0.02f);
    for (int car : {5, 6, 7, 9, 13}) EXPECT_FLOAT_EQ(valveTrigger(8.0f, car), 0.04f) << car;
    // And play their whistle 5 dB louder; no other car does.
    for (int car = 0; car < kCarSlots; ++car) {
        const bool turboCar = car == 5 || car == 6 || car == 7 || car == 9 || car == 13;
        EXPECT_EQ(turboVolOffset(car), turboCar ? 500 : 0) << car;
        EXPECT_FLOAT_EQ(valveTrigger(8.0f, car), turboCar ? 0.04f : 0.08f) << car;
    }
    EXPECT_EQ(fuelThreshold(5), static_cast<float>(0.05 - 0.001));
    EXPECT_EQ(fuelThreshold(10), static_cast<float>(0.1 - 0.001));
}

TEST(MasterLevel, KnobStepsOfOneDecibelAndSilenceAtZero) {
    EXPECT_EQ(masterVolForKnob(10), -1200);
    EXPECT_EQ(masterVolForKnob(24), 200);
    EXPECT_EQ(masterVolForKnob(1), -2100);
    EXPECT_EQ(masterVolForKnob(0), -100000);
}

}  // namespace
}  // namespace ronka::engine
