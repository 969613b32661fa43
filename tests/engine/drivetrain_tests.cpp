// Drivetrain whine of a user set: the off pair by engine speed, the on pair
// by road speed.
#include "engine_test_support.h"

namespace ronka::engine::test {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;

// Engine-speed range 4 for the off pair and road-speed range 1000 for the on pair. Off rate = rpm
// x 4 + offset, so 3000 rpm gives 12033; on rate = speed x 1000 + offset, so 30 m/s gives 30011.
// Splits are 7000 rpm and 56 m/s.
TEST_F(EngineTest, DrivetrainLevelsRatesAndThresholds) {
    createAllBuffers();
    st.record.set(pos::gbl_range_dt_off, 4);
    st.record.set(pos::gbl_range_dt_on, 1000);
    st.record.set(pos::dt_split_rpm, 7000);
    st.derived.dt_split_ms = 56;
    // Offsets 1 on low, 2 on high, 3 off low, 4 off high: each shows where it went.
    for (int n = 1; n <= 4; ++n) {
        st.record.set(pos::dt_freq + n - 1, 11 * n);
        st.record.set(pos::dt_vol + n - 1, -n);
    }
    // Each level in the table is offset from this master level: off low at -1203 is -1200 plus its
    // offset of -3.
    st.master_vol = -1200;

    const Calls stop{"Stop"};
    auto plays = [](int rate, int volume) {
        return Calls{"SetFrequency " + std::to_string(rate), "SetVolume " + std::to_string(volume)};
    };
    struct Row {
        const char* what;
        float throttle, rpm, speed;
        Calls offLow, offHigh, onLow, onHigh;
    };
    const Row rows[] = {
        {"coasting at 3000 rpm and 30 m/s", 0.0f, 3000, 30,  //
         plays(12033, -1203), stop, plays(30011, -2401), stop},
        {"below 70 km/h the off pair is gone", 0.0f, 7000, 10,  //
         stop, stop, plays(10011, -2401), stop},
        {"walking pace: the on pair is silent", 1.0f, 1000, 0.5f,  //
         stop, stop, stop, stop},
        {"above both splits", 0.5f, 8000, 60,  //
         plays(32033, -2803), plays(32044, -1804), plays(60011, -2601), plays(60022, -1802)},
        {"exactly at both splits counts as above", 0.5f, 7000, 56,  //
         plays(28033, -1803), plays(28044, -1804), plays(56011, -1801), plays(56022, -1802)},
        {"just below 100 km/h the off pair loses 64", 0.0f, 7000, 27.6f,  //
         plays(28033, -1267), plays(28044, -1268), plays(27611, -2401), stop},
        {"27.7 m/s is not below 27.7", 0.0f, 7000, 27.7f,  //
         plays(28033, -1203), plays(28044, -1204), plays(27711, -2401), stop},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // All four slots are set looping before each row, so a row that turns a slot off shows up
        // as a Stop.
        for (int i : {slot::dt_off_low, slot::dt_off_high, slot::dt_on_low, slot::dt_on_high}) loop(slot(i));
        // The layer is called directly and sees only speed, rpm and throttle.
        drivetrainLayer(lib, st, OutGaugePacket{.speed = r.speed, .rpm = r.rpm, .throttle = r.throttle});
        EXPECT_EQ(callsOn(slot(slot::dt_off_low)), r.offLow);
        EXPECT_EQ(callsOn(slot(slot::dt_off_high)), r.offHigh);
        EXPECT_EQ(callsOn(slot(slot::dt_on_low)), r.onLow);
        EXPECT_EQ(callsOn(slot(slot::dt_on_high)), r.onHigh);
        // Off pair first, then on pair; low before high.
        EXPECT_EQ(buffersInCallOrder(), (std::vector<SoundBuffer>{slot(slot::dt_off_low), slot(slot::dt_off_high),
                                                                   slot(slot::dt_on_low), slot(slot::dt_on_high)}));
        // Cleared so that each row's calls stand alone.
        lib.calls.clear();
    }
}

}  // namespace
}  // namespace ronka::engine::test
