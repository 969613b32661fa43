// The built-in BF1 and FZR mixers with their fixed numbers.
#include "core/number.h"
#include "engine_test_support.h"

namespace ronka::engine::test {
namespace {

using namespace bi;

// Converts km/h to m/s, the unit that packets carry speed in; for example, 76 km/h becomes about
// 21.11 m/s.
float kmh(double v) { return static_cast<float>(v / 3.6); }

// The calls expected on a looping layer that is retuned: frequency first, then volume. `Calls` is
// compared as a sequence, so the order matters.
Calls rateAndVolume(int rate, int volume) {
    return {"SetFrequency " + std::to_string(rate), "SetVolume " + std::to_string(volume)};
}
// The calls expected on a one-shot sound: frequency, volume, then `PlayNR`.
Calls once(int rate, int volume) {
    return {"SetFrequency " + std::to_string(rate), "SetVolume " + std::to_string(volume), "PlayNR"};
}
// Only the volume changes; the layer keeps its playback rate.
Calls volumeOnly(int volume) { return {"SetVolume " + std::to_string(volume)}; }
const Calls kStop{"Stop"};

class BuiltinTest : public EngineTest {
protected:
    // All buffers are created, every layer is on, and every built-in buffer is passed to `loop`
    // before each test. Master volume is -1200, and many expected volumes are offsets from it:
    // -3200 is 2000 below it.
    BuiltinTest() {
        createAllBuffers();
        st.master_vol = -1200;
        st.layer_on.fill(1);
        for (SoundBuffer b : st.builtin) loop(b);
    }
    // Only the BF1 mixer is given the key state, which the starter test reads.
    void bf1(const OutGaugePacket& p) { mixBf1(lib, st, p, random, keys); }
    void fzr(const OutGaugePacket& p) { mixFzr(lib, st, p, random); }
};

// At 12000 rpm and full throttle only engine layers 7 and 8 sound, with layer 8 at the master
// level; layers 1 to 4 are stopped.
TEST_F(BuiltinTest, BmwAt12000RpmFullThrottle) {
    bf1(OutGaugePacket{.rpm = 12000, .throttle = 1.0f});
    EXPECT_EQ(callsOn(builtin(bi::engine(7))), rateAndVolume(41500, -3200));
    EXPECT_EQ(callsOn(builtin(bi::engine(8))), rateAndVolume(31500, -1200));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(callsOn(builtin(bi::engine(n))), kStop) << n;
}

TEST_F(BuiltinTest, BmwOffThrottleBandsAbove3000) {
    bf1(OutGaugePacket{.rpm = 8000, .throttle = 0.0f});
    // T = 33500; levels -2000, 0, -2000, silent.
    EXPECT_EQ(callsOn(builtin(bi::engine(1))), rateAndVolume(28500, -2900));
    EXPECT_EQ(callsOn(builtin(bi::engine(2))), rateAndVolume(40250, -700));
    EXPECT_EQ(callsOn(builtin(bi::engine(3))), rateAndVolume(33500, -2700));
    EXPECT_EQ(callsOn(builtin(bi::engine(4))), kStop);
    EXPECT_EQ(callsOn(builtin(bi::engine(7))), kStop);
    EXPECT_EQ(callsOn(builtin(bi::engine(8))), kStop);
}

// At 2500 rpm every engine layer gets a volume call and no frequency call.
TEST_F(BuiltinTest, BmwAt2500RpmOnlyChangesVolumes) {
    bf1(OutGaugePacket{.rpm = 2500, .throttle = 0.5f});
    EXPECT_EQ(callsOn(builtin(bi::engine(1))), volumeOnly(-1900));
    EXPECT_EQ(callsOn(builtin(bi::engine(2))), volumeOnly(-5000));
    EXPECT_EQ(callsOn(builtin(bi::engine(3))), volumeOnly(-11200));
    EXPECT_EQ(callsOn(builtin(bi::engine(4))), volumeOnly(-11200));
    EXPECT_EQ(callsOn(builtin(bi::engine(7))), volumeOnly(-2300));
    EXPECT_EQ(callsOn(builtin(bi::engine(8))), volumeOnly(-9800));
}

// `keys.asked` shows the mixer asks about key 'I' on every packet. The starter plays while the key
// is down and rpm is under 2000. The repeated first row shows it is triggered again on each such
// packet, not only the first.
TEST_F(BuiltinTest, BmwStarterWhileTheKeyIsReportedBelow2000) {
    struct Row {
        bool key;
        float rpm;
        bool plays;
    };
    for (const Row r : {Row{true, 1500, true}, Row{true, 1500, true}, Row{true, 2000, false}, Row{false, 1500, false}}) {
        keys.down = r.key;
        keys.asked.clear();
        lib.calls.clear();
        bf1(OutGaugePacket{.rpm = r.rpm});
        EXPECT_EQ(keys.asked, std::vector<char>{'I'});
        EXPECT_EQ(callsOn(builtin(starter)), r.plays ? (Calls{"SetVolume -200", "PlayNR"}) : Calls{});
    }
}

// Dash flag 16 starts the traction-control loop. Only the last call on each engine layer is
// checked: the repitched frequency.
TEST_F(BuiltinTest, BmwTractionControlRepitchesItsSixRecordings) {
    bf1(OutGaugePacket{.dash_flags = 16, .rpm = 5000});
    EXPECT_EQ(callsOn(st.system.tc), (Calls{"PlayLooping", "SetFrequency 10000", "SetVolume -1200"}));
    // T' = 27500.
    for (int n : {1, 2, 3, 7}) EXPECT_EQ(callsOn(builtin(bi::engine(n))).back(), "SetFrequency 29300") << n;
    EXPECT_EQ(callsOn(builtin(bi::engine(8))).back(), "SetFrequency 19300");
    EXPECT_EQ(callsOn(builtin(bi::engine(4))).back(), "SetFrequency 35500");
}

// The rows show the limiter needs flags equal to 8; 72 adds another bit and stops it. 76 and 79
// km/h play, but 72 and 80.5 do not. At 76 km/h a throttle of 0.21 plays in gear 4 but not in gear
// 3, where 0.26 is needed; 0.2 in gear 4 does not play.
TEST_F(BuiltinTest, BmwPitLimiterNeedsExactlyTheLimiterFlag) {
    const Calls plays{"PlayLooping", "SetFrequency 45000", "SetVolume -1000"};
    struct Row {
        uint8_t flags;
        double kmh;
        float throttle;
        int32_t lastGear;
        Calls expected;
    };
    const Row rows[] = {
        {8, 76, 0.21f, 4, plays},   {72, 76, 0.21f, 4, kStop},  {8, 76, 0.21f, 3, kStop},
        {8, 76, 0.26f, 3, plays},   {8, 79, 1.0f, 4, plays},    {8, 80.5, 1.0f, 4, kStop},
        {8, 72, 1.0f, 4, kStop},    {8, 76, 0.2f, 4, kStop},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.flags) + " " + std::to_string(r.kmh));
        // Each row starts from a stopped limiter, so a start shows up as `PlayLooping`.
        lib.dsStop(st.system.revlimiter);
        lib.calls.clear();
        st.last_gear = r.lastGear;
        // A remembered throttle of 0 means there is no lift-off, so no backfire draw is taken in
        // these rows.
        st.prev_throttle = 0;
        bf1(OutGaugePacket{.dash_flags = r.flags, .gear = static_cast<uint8_t>(r.lastGear), .speed = kmh(r.kmh),
                           .rpm = 5000, .throttle = r.throttle});
        EXPECT_EQ(callsOn(st.system.revlimiter), r.expected);
    }
}

TEST_F(BuiltinTest, BmwLiftOffBackfire) {
    struct Row {
        float throttle;
        std::vector<double> draws;
        Calls expected;
    };
    const Row rows[] = {
        {0.2f, {0.9}, once(30400, -900)},  // r = 2700
        {0.2f, {0.8}, {}},                 // r = 2400
        {0.3f, {}, {}},                    // a drop of 0.7 is not above 0.7
    };
    for (const Row& r : rows) {
        // A remembered throttle of 1 makes each row's drop 1 minus its throttle. An empty queue
        // afterwards shows exactly the listed draws were taken, and the remembered throttle reads
        // 0 after every row.
        st.prev_throttle = 1;
        random.queue.assign(r.draws.begin(), r.draws.end());
        lib.calls.clear();
        bf1(OutGaugePacket{.rpm = 1000, .throttle = r.throttle});
        EXPECT_TRUE(random.queue.empty());
        EXPECT_EQ(callsOn(builtin(backfire2)), r.expected) << r.throttle;
        EXPECT_EQ(st.prev_throttle, 0);
    }
    // With the backfire layer off the throttle is not remembered.
    st.layer_on[soundset::kLayerBackfire] = 0;
    st.prev_throttle = 1;
    bf1(OutGaugePacket{.rpm = 1000, .throttle = 0.0f});
    EXPECT_EQ(st.prev_throttle, 1);
}

TEST_F(BuiltinTest, BmwGearSounds) {
    // r = 1500; a = (21000 - 11001) / 2 truncated = 4999.
    struct Row {
        int lastGear, gear;
        int buffer;  // -1: none
        int rate, volume;
    };
    const Row rows[] = {
        {1, 2, bf1ShiftUp(1), 41500, -5999},   {2, 3, bf1ShiftUp(2), 41500, -5899},
        {3, 4, bf1ShiftUp(3), 26500, -5599},   {4, 5, bf1ShiftUp(4), 41500, -5999},
        {5, 6, bf1ShiftUp(5), 41500, -5699},   {6, 7, bf1ShiftUp(4), 41500, -5699},
        {7, 8, bf1ShiftUp(3), 41500, -5699},   {8, 9, -1, 0, 0},
        {0, 2, -1, 0, 0},                      {2, 0, bf1ShiftDown(1), 41500, -6099},
        {3, 0, bf1ShiftDown(2), 41500, -5999}, {5, 0, bf1ShiftDown(4), 41500, -5999},
        {6, 0, bf1ShiftDown(5), 45500, -6299}, {8, 0, bf1ShiftDown(7), 45500, -6299},
        {1, 0, -1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lastGear) + " -> " + std::to_string(r.gear));
        st.last_gear = r.lastGear;
        // One draw per row; the empty queue afterwards shows each shift, including those with no
        // sound, takes exactly one draw.
        random.push({0.5});
        lib.calls.clear();
        bf1(OutGaugePacket{.gear = static_cast<uint8_t>(r.gear), .speed = 30, .rpm = 11001});
        EXPECT_TRUE(random.queue.empty());
        if (r.buffer < 0)
            EXPECT_TRUE(playedOnce().empty());
        else
            EXPECT_EQ(callsOn(builtin(r.buffer)), once(r.rate, r.volume));
    }
}

TEST_F(BuiltinTest, BmwDownshiftBackfireAbove36MetresPerSecond) {
    struct Row {
        float speed, brake;
        double draw;
        Calls bf1, bf2;
    };
    const Row rows[] = {
        {40, 0, 0.95, once(46850, -1100), {}},  // r = 2850 > 2700
        {40, 0, 0.9, {}, once(45700, -1000)},   // r = 2700: 2501..2700
        {40, 0, 0.8, {}, {}},
        {40, 1, 0.9, once(46700, -1100), {}},   // full brake: above 2600
        {36, 0, 0.95, {}, {}},
    };
    for (const Row& r : rows) {
        st.last_gear = 4;
        random.push({r.draw});
        lib.calls.clear();
        bf1(OutGaugePacket{.gear = 3, .speed = r.speed, .rpm = 11001, .brake = r.brake});
        EXPECT_EQ(callsOn(builtin(backfire1)), r.bf1) << r.draw;
        EXPECT_EQ(callsOn(builtin(backfire2)), r.bf2) << r.draw;
        // The gear sound follows the backfire.
        EXPECT_EQ(playedOnce().back(), builtin(bf1ShiftDown(3)));
    }
}

// The band rates follow the T noted on each packet. Engine 7 at 21300 is the one layer tuned away
// from T.
TEST_F(BuiltinTest, FzrEngineBands) {
    fzr(OutGaugePacket{.rpm = 5000, .throttle = 0.5f});  // T = 22400
    EXPECT_EQ(callsOn(builtin(bi::engine(1))), kStop);
    EXPECT_EQ(callsOn(builtin(bi::engine(2))), rateAndVolume(22400, -1800));
    EXPECT_EQ(callsOn(builtin(bi::engine(3))), rateAndVolume(22400, -2800));
    EXPECT_EQ(callsOn(builtin(bi::engine(4))), kStop);
    EXPECT_EQ(callsOn(builtin(bi::engine(5))), rateAndVolume(22400, -3800));
    EXPECT_EQ(callsOn(builtin(bi::engine(6))), rateAndVolume(22400, -1800));
    EXPECT_EQ(callsOn(builtin(bi::engine(7))), rateAndVolume(21300, -2800));
    EXPECT_EQ(callsOn(builtin(bi::engine(8))), kStop);
    lib.calls.clear();
    fzr(OutGaugePacket{.rpm = 1500, .throttle = 0.0f});  // T = 5600
    // At 1500 rpm off throttle, engine 1 gets `Cont` before its retune.
    EXPECT_EQ(callsOn(builtin(bi::engine(1))), (Calls{"Cont", "SetFrequency 27600", "SetVolume -1500"}));
    EXPECT_EQ(callsOn(builtin(bi::engine(2))), rateAndVolume(5600, -1700));
}

// At 900 rpm and no throttle, all eight engine layers get volume calls and no frequency calls.
TEST_F(BuiltinTest, FzrAtIdleOnlyChangesVolumes) {
    fzr(OutGaugePacket{.rpm = 900, .throttle = 0.0f});
    const int expected[] = {-1600, -2400, -11300, -11300, -12250, -12250, -12250, -12350};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(callsOn(builtin(bi::engine(n))), volumeOnly(expected[n - 1])) << n;
}

// The drivetrain layers depend on speed and throttle. At 30 m/s off throttle, layers 1 to 3 play
// and 4 stops; at 60 m/s on full throttle, only 3 and 4 play, with `Cont` on layer 4.
TEST_F(BuiltinTest, FzrDrivetrain) {
    fzr(OutGaugePacket{.speed = 30, .rpm = 8000, .throttle = 0.0f});
    EXPECT_EQ(callsOn(builtin(dt(1))), rateAndVolume(42000, -2700));
    EXPECT_EQ(callsOn(builtin(dt(2))), rateAndVolume(42000, -1700));
    EXPECT_EQ(callsOn(builtin(dt(3))), rateAndVolume(29000, -2900));
    EXPECT_EQ(callsOn(builtin(dt(4))), kStop);
    lib.calls.clear();
    fzr(OutGaugePacket{.speed = 60, .rpm = 8000, .throttle = 1.0f});
    EXPECT_EQ(callsOn(builtin(dt(1))), kStop);
    EXPECT_EQ(callsOn(builtin(dt(2))), kStop);
    EXPECT_EQ(callsOn(builtin(dt(3))), rateAndVolume(59000, -2700));
    EXPECT_EQ(callsOn(builtin(dt(4))), (Calls{"Cont", "SetFrequency 40000", "SetVolume -2200"}));
}

TEST_F(BuiltinTest, FzrGearSounds) {
    // Rate 0.5 x 5000 + 40000 = 42500.
    struct Row {
        int lastGear, gear;
        int buffer;  // -1: none
        int rate, volume;
    };
    const Row rows[] = {
        {1, 2, shiftUp(1), 42500, -1100}, {2, 3, shiftUp(2), 42500, -1100},   {3, 4, shiftUp(3), 42500, -1100},
        {4, 5, shiftUp(4), 42500, -1000}, {5, 6, shiftUp(5), 42500, -1100},   {6, 7, shiftUp(4), 42500, -1100},
        {7, 8, -1, 0, 0},                 {2, 0, shift_change, 42500, -1000}, {3, 0, shiftDown(1), 42500, -1000},
        {6, 0, shiftDown(4), 42500, -1000}, {7, 0, shiftDown(3), 46500, -1000}, {8, 0, -1, 0, 0},
        {1, 0, -1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lastGear) + " -> " + std::to_string(r.gear));
        st.last_gear = r.lastGear;
        random.queue.assign({0.5});
        lib.calls.clear();
        fzr(OutGaugePacket{.gear = static_cast<uint8_t>(r.gear)});
        // Up-shifts draw only for a sound; down-shifts always draw.
        const bool upWithoutSound = r.gear > r.lastGear && r.buffer < 0;
        EXPECT_EQ(random.queue.empty(), !upWithoutSound);
        if (r.buffer < 0)
            EXPECT_TRUE(playedOnce().empty());
        else
            EXPECT_EQ(callsOn(builtin(r.buffer)), once(r.rate, r.volume));
    }
}

// Each row lists exactly the draws it consumes. After a top draw, the afterfire on backfire 2
// takes further draws, so its rows list more values than the band rows.
TEST_F(BuiltinTest, FzrBackfires) {
    struct Row {
        const char* what;
        int prevThrottle;
        float throttle;
        bool downshift;
        float speed, brake;
        std::vector<double> draws;
        Calls bf1, bf2;
    };
    const Row rows[] = {
        {"lift-off, top draw: afterfire", 1, 0.1f, false, 0, 0, {0.95, 0.5, 0.25}, {}, once(35500, -750)},
        {"lift-off, next band", 1, 0.1f, false, 0, 0, {0.9}, once(45400, -700), {}},
        {"lift-off of 0.7, top draw: nothing", 1, 0.3f, false, 0, 0, {0.95}, {}, {}},
        {"downshift above 2600: afterfire", 0, 0, true, 20, 0, {0.5, 0.9, 0.5, 0.25}, {}, once(35500, -750)},
        {"downshift 2201..2600", 0, 0, true, 20, 0, {0.5, 0.8}, once(44800, -700), {}},
        {"downshift with full brake", 0, 0, true, 20, 1, {0.5, 0.8, 0.5, 0.25}, {}, once(35500, -750)},
        {"downshift at 18 m/s", 0, 0, true, 18, 0, {0.5}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        st.prev_throttle = r.prevThrottle;
        // Last gear 4 with gear 3 makes a downshift; gear 0 after last gear 0 is no shift at all.
        st.last_gear = r.downshift ? 4 : 0;
        random.queue.assign(r.draws.begin(), r.draws.end());
        lib.calls.clear();
        fzr(OutGaugePacket{.gear = static_cast<uint8_t>(r.downshift ? 3 : 0), .speed = r.speed, .rpm = 1000,
                           .throttle = r.throttle, .brake = r.brake});
        EXPECT_TRUE(random.queue.empty());
        EXPECT_EQ(callsOn(builtin(backfire1)), r.bf1);
        EXPECT_EQ(callsOn(builtin(backfire2)), r.bf2);
        EXPECT_EQ(st.prev_throttle, 0);
    }
}

// One packet drives four sounds: brakes, road noise, the limiter (which plays with flags 72 here,
// unlike the BF1 check) and the turn signal.
TEST_F(BuiltinTest, FzrBrakesRoadNoiseLimiterAndSignal) {
    lib.dsStop(builtin(brakes));
    lib.calls.clear();
    fzr(OutGaugePacket{.dash_flags = 72, .speed = kmh(76), .rpm = 5000, .throttle = 0.5f, .brake = 0.5f});
    EXPECT_EQ(callsOn(builtin(brakes)), (Calls{"PlayLooping", "SetFrequency 64250", "SetVolume -3450"}));
    // Road noise volume is master -1200, minus 4500, plus 60 per m/s. At 76 km/h (about 21.11 m/s)
    // that is about -4433.
    EXPECT_EQ(callsOn(builtin(road_noise)), volumeOnly(toInt32(-1200 - 4500 + kmh(76) * 60.0)));
    EXPECT_EQ(callsOn(st.system.revlimiter), (Calls{"PlayLooping", "SetFrequency 50000", "SetVolume -1200"}));
    EXPECT_EQ(callsOn(st.system.winker), (Calls{"SetVolume -1200", "SetFrequency 44000", "PlayNR"}));
}

// The first packet's calls are discarded, so only the response to the second, busy packet is
// checked. For XRT only the turn signal plays, the last gear stays 0 and the fuel timer is not
// started.
TEST_F(EngineTest, OtherCarsInBuiltinModeOnlyClickTheTurnSignal) {
    createAllBuffers();
    send(OutGaugePacket{.time = 1, .car = kXRT});
    lib.calls.clear();
    send(OutGaugePacket{.time = 2, .car = kXRT, .dash_flags = 72, .gear = 4, .speed = 20, .rpm = 5000, .turbo = 1,
                        .fuel = 0.01f, .throttle = 1, .brake = 1});
    EXPECT_EQ(lib.calls, (std::vector<std::string>{"SetVolume " + std::to_string(st.system.winker) + " -1200",
                                                   "SetFrequency " + std::to_string(st.system.winker) + " 44000",
                                                   "PlayNR " + std::to_string(st.system.winker)}));
    EXPECT_EQ(st.last_gear, 0);
    EXPECT_FALSE(fuelTimer.enabled());
}

}  // namespace
}  // namespace ronka::engine::test
