// The engine note of a user set: eight band recordings cross-faded by
// engine speed and throttle.
#include "engine_test_support.h"

namespace ronka::engine::test {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;

constexpr std::array<int, 4> kOff{slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high};
constexpr std::array<int, 4> kOn{slot::on_verylow, slot::on_low, slot::on_mid, slot::on_high};

class EngineLayerTest : public EngineTest {
protected:
    EngineLayerTest() {
        createAllBuffers();
        for (int p : {pos::rpm_on1, pos::rpm_off1}) {
            st.record.set(p, 2000);
            st.record.set(p + 1, 5000);
            st.record.set(p + 2, 8000);
        }
        st.record.set(pos::gbl_range, 4);
        st.master_vol = -1200;
        for (int i : kOff) loop(slot(i));
        for (int i : kOn) loop(slot(i));
    }
    int32_t run(float rpm, float throttle) {
        return engineLayer(lib, st, OutGaugePacket{.rpm = rpm, .throttle = throttle});
    }
};

TEST_F(EngineLayerTest, WorkedExampleAtSixThousandAndHalfThrottle) {
    const int32_t onBase = run(6000, 0.5f);
    EXPECT_EQ(onBase, -600);
    // Off group: very low stopped below -3000, the others at rate 24000.
    EXPECT_EQ(callsOn(slot(slot::off_verylow)), Calls{"Stop"});
    EXPECT_EQ(callsOn(slot(slot::off_low)), (Calls{"SetFrequency 24000", "SetVolume -2800"}));
    EXPECT_EQ(callsOn(slot(slot::off_mid)), (Calls{"SetFrequency 24000", "SetVolume -1800"}));
    EXPECT_EQ(callsOn(slot(slot::off_high)), (Calls{"SetFrequency 24000", "SetVolume -3800"}));
    // On group: the same levels; -2600 still plays under the -3500 threshold.
    EXPECT_EQ(callsOn(slot(slot::on_verylow)), Calls{"Stop"});
    EXPECT_EQ(callsOn(slot(slot::on_low)), (Calls{"SetFrequency 24000", "SetVolume -2800"}));
    EXPECT_EQ(callsOn(slot(slot::on_mid)), (Calls{"SetFrequency 24000", "SetVolume -1800"}));
    EXPECT_EQ(callsOn(slot(slot::on_high)), (Calls{"SetFrequency 24000", "SetVolume -3800"}));
    // Off group first, then on group.
    EXPECT_EQ(lib.calls.front(), "Stop " + std::to_string(slot(slot::off_verylow)));
}

TEST_F(EngineLayerTest, EachBandAddsItsOwnOffsetsAndTheSharedOne) {
    // band 1..4 belong to the on recordings, 5..8 to the off recordings.
    for (int k = 1; k <= 8; ++k) {
        st.record.set(pos::band_vol + k - 1, -k);
        st.record.set(pos::band_freq + k - 1, 10 * k);
    }
    st.record.set(pos::gbl_freq_offset, 1000);
    run(6000, 0.5f);
    EXPECT_EQ(callsOn(slot(slot::on_low)), (Calls{"SetFrequency 25020", "SetVolume -2802"}));
    EXPECT_EQ(callsOn(slot(slot::on_high)), (Calls{"SetFrequency 25040", "SetVolume -3804"}));
    EXPECT_EQ(callsOn(slot(slot::off_low)), (Calls{"SetFrequency 25060", "SetVolume -2806"}));
    EXPECT_EQ(callsOn(slot(slot::off_high)), (Calls{"SetFrequency 25080", "SetVolume -3808"}));
}

TEST_F(EngineLayerTest, ThrottleCrossFadesTheTwoGroups) {
    // At 3000 rpm the low band of each group plays at its base level.
    struct Row {
        float throttle;
        int32_t offLow;  // volume, or 0 when stopped
        int32_t onLow;
        int32_t onBase;
    };
    const Row rows[] = {
        {0.0f, -1200, 0, 0},          // off at full level, on silent
        {1.0f, 0, -1200, 0},          // on at full level, off silent
        {0.5f, -1800, -1800, -600},   // both at -600
        {0.95f, -2340, -1260, -60},   // 0.95 is not above 0.95: off still plays
        {0.96f, 0, -1248, -48},
        {0.09f, -1308, -2292, -1092}, // 0.09 is not below 0.09: on plays
        {0.08f, -1296, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.throttle);
        for (int i : kOff) loop(slot(i));
        for (int i : kOn) loop(slot(i));
        EXPECT_EQ(run(3000, r.throttle), r.onBase);
        const Calls offLow = r.offLow == 0 ? Calls{"Stop"}
                                           : Calls{"SetFrequency 12000", "SetVolume " + std::to_string(r.offLow)};
        const Calls onLow = r.onLow == 0 ? Calls{"Stop"}
                                         : Calls{"SetFrequency 12000", "SetVolume " + std::to_string(r.onLow)};
        EXPECT_EQ(callsOn(slot(slot::off_low)), offLow);
        EXPECT_EQ(callsOn(slot(slot::on_low)), onLow);
        lib.calls.clear();
    }
}

TEST_F(EngineLayerTest, AtIdleOnlyVolumesChangeAndFadeTwoPerRpm) {
    st.record.set(pos::band_vol + 4, -7);  // off very low
    run(900, 0.0f);
    // Off levels 0, -1100, -10000, -10000, each lowered by 2 x (950 - 900).
    EXPECT_EQ(callsOn(slot(slot::off_verylow)), Calls{"SetVolume -1307"});
    EXPECT_EQ(callsOn(slot(slot::off_low)), Calls{"SetVolume -2400"});
    EXPECT_EQ(callsOn(slot(slot::off_mid)), Calls{"SetVolume -11300"});
    EXPECT_EQ(callsOn(slot(slot::off_high)), Calls{"SetVolume -11300"});
    for (int i : kOn) EXPECT_EQ(callsOn(slot(i)), Calls{"SetVolume -11300"});
}

TEST_F(EngineLayerTest, NineHundredFiftyIsStillIdleAndRatesStayFromAbove) {
    run(3000, 0.0f);
    lib.calls.clear();
    run(950, 0.0f);
    for (const std::string& call : lib.calls) EXPECT_EQ(call.rfind("SetVolume", 0), 0u) << call;
    EXPECT_EQ(buf(slot(slot::off_verylow)).rate, 12000);  // from the datagram at 3000 rpm
    EXPECT_EQ(callsOn(slot(slot::off_verylow)), Calls{"SetVolume -1200"});
    // A stopped band stays stopped at idle, even when its level would lift it.
    lib.dsStop(slot(slot::off_mid));
    lib.calls.clear();
    run(900, 0.0f);
    EXPECT_FALSE(buf(slot(slot::off_mid)).playing);
    EXPECT_EQ(callsOn(slot(slot::off_mid)), Calls{"SetVolume -11300"});
}

TEST_F(EngineLayerTest, AStoppedBandResumesWhenItsLevelComesBack) {
    run(6000, 0.0f);
    EXPECT_FALSE(buf(slot(slot::off_verylow)).playing);
    lib.calls.clear();
    run(2500, 0.0f);
    EXPECT_EQ(callsOn(slot(slot::off_verylow)), (Calls{"Cont", "SetFrequency 10000", "SetVolume -1700"}));
    EXPECT_TRUE(buf(slot(slot::off_verylow)).playing);
}

TEST_F(EngineLayerTest, OnGroupKeepsPlayingWhereTheOffGroupStops) {
    // 3001 rpm above a band's crossover: -3001 stops an off band, not an on band.
    for (int p : {pos::rpm_on1, pos::rpm_off1}) {
        st.record.set(p + 1, 6000);
        st.record.set(p + 2, 9000);
    }
    run(5001, 0.0f);
    EXPECT_EQ(callsOn(slot(slot::off_verylow)), Calls{"Stop"});
    lib.calls.clear();
    run(5001, 1.0f);  // resumed: the datagram before had the on group silent
    EXPECT_EQ(callsOn(slot(slot::on_verylow)), (Calls{"Cont", "SetFrequency 20004", "SetVolume -4201"}));
}

TEST_F(EngineLayerTest, NonFiniteDatagramValuesGiveOrdinaryNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(engineLayer(lib, st, OutGaugePacket{.rpm = nan, .throttle = inf}), 0);
    EXPECT_EQ(engineLayer(lib, st, OutGaugePacket{.rpm = inf, .throttle = nan}), 0);
    EXPECT_EQ(callsOn(slot(slot::off_high)).back(), "SetVolume -1200");  // level 0 at the top band
}

}  // namespace
}  // namespace ronka::engine::test
