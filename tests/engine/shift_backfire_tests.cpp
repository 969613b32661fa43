// Gear-change sounds and backfires of a user set.
#include "engine_test_support.h"

namespace ronka::engine::test {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;

// Marks a row where no shift recording should play; such a row then expects no sound calls at all.
constexpr int kNone = -1;

// Every buffer exists and loops in the fake library, and each shift recording gets its own volume
// offset, so the expected volume shows which recording played.
class ShiftTest : public EngineTest {
protected:
    ShiftTest() {
        createAllBuffers();
        st.master_vol = -1200;
        // Up offsets -10 to -70 for shifts into gears one to seven.
        for (int n = 1; n <= 7; ++n) st.record.set(pos::shift_up_vol + n - 1, -10 * n);
        // Down offset 0 (-100) goes with reverse and offsets 1 to 6 (-101 to -106) with shifts
        // down into gears one to six, as the rows below show.
        for (int n = 0; n <= 6; ++n) st.record.set(pos::shift_down_vol + n, -100 - n);
    }
};

// Datagram gear 0 is reverse, 1 neutral and 2 first gear, so a datagram gear is one above the gear
// it names. Each datagram moves last_gear one step towards it, except that neutral leaves
// last_gear alone and draws nothing.
TEST_F(ShiftTest, OneGearPerDatagramTowardsTheDatagramsGear) {
    struct Row {
        int lastGear, gear;
        int newLastGear;
        int slotPlayed;  // kNone: nothing
        // For example up(2): -20 - 1200 + 1000 = -220.
        int volume;      // set offset + master + 1000
        bool downshift;
        int draws;
    };
    const Row rows[] = {
        {2, 3, 3, slot::shift_up1 + 1, -20 - 200, false, 1},   // into second gear: up(2)
        {2, 6, 3, slot::shift_up1 + 1, -20 - 200, false, 1},   // a jump still moves one gear
        {1, 2, 2, slot::shift_up1, -10 - 200, false, 1},       // into first gear: up(1)
        {7, 8, 8, slot::shift_up1 + 6, -70 - 200, false, 1},   // into seventh: up(7)
        {0, 2, 1, kNone, 0, false, 1},                         // reverse to neutral: nothing
        {8, 9, 9, kNone, 0, false, 1},                         // no eighth gear sound
        {2, 0, 1, slot::shift_r, -100 - 200, true, 1},         // first step towards reverse
        {1, 0, 0, kNone, 0, true, 1},
        {3, 2, 2, slot::shift_down1, -101 - 200, true, 1},     // down into first: down(1)
        {8, 7, 7, slot::shift_down1 + 5, -106 - 200, true, 1}, // down into sixth: down(6)
        {9, 8, 8, kNone, 0, true, 1},
        {3, 3, 3, kNone, 0, false, 0},                         // same gear
        {3, 1, 3, kNone, 0, false, 0},                         // neutral keeps last_gear
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lastGear) + " -> " + std::to_string(r.gear));
        st.last_gear = r.lastGear;
        random.draws = 0;
        // One number per row; a draw of 0.5 gives the rate 42000 + 0.5 x 5000 = 44500 expected
        // below.
        random.push({0.5});
        const bool down =
            gearShiftLayer(lib, st, OutGaugePacket{.gear = static_cast<uint8_t>(r.gear)}, random);
        EXPECT_EQ(st.last_gear, r.newLastGear);
        EXPECT_EQ(down, r.downshift);
        EXPECT_EQ(random.draws, r.draws);
        if (r.slotPlayed == kNone) {
            EXPECT_TRUE(lib.calls.empty());
        } else {
            EXPECT_EQ(callsOn(slot(r.slotPlayed)),
                      (Calls{"SetFrequency 44500", "SetVolume " + std::to_string(r.volume), "PlayNR"}));
            // Exactly three calls, so no other buffer was touched.
            EXPECT_EQ(lib.calls.size(), 3u);
        }
        // Rows that draw nothing leave their number queued; it is cleared so the next row starts
        // empty.
        random.queue.clear();
        lib.calls.clear();
    }
}

TEST_F(ShiftTest, RateIsRandomFrom42000To47000WithHalvesToEven) {
    st.last_gear = 2;
    random.push({0.0, 0.0001, 0.9999});
    // last_gear climbs 2, 3, 4, 5 over three datagrams, playing up(2), up(3) and up(4) with the
    // three draws in turn.
    for (int i = 0; i < 3; ++i) gearShiftLayer(lib, st, OutGaugePacket{.gear = 8}, random);
    EXPECT_EQ(callsOn(slot(slot::shift_up1 + 1)).front(), "SetFrequency 42000");
    EXPECT_EQ(callsOn(slot(slot::shift_up1 + 2)).front(), "SetFrequency 42000");  // 42000.5
    EXPECT_EQ(callsOn(slot(slot::shift_up1 + 3)).front(), "SetFrequency 47000");  // 46999.5
}

// Through the whole engine: a loaded set, one datagram at a time.
class ShiftSequenceTest : public EngineTest {
protected:
    // The set is loaded through the whole engine, and loading clears its own calls.
    ShiftSequenceTest() { loadUserCar(kXRT, soundset::SoundSetRecord::defaults()); }
    // The shift recordings played by the datagrams with these gears.
    std::vector<std::vector<SoundBuffer>> drive(int startGear, std::initializer_list<int> gears) {
        st.last_gear = startGear;
        std::vector<std::vector<SoundBuffer>> out;
        for (int g : gears) {
            // Each datagram gets one number; a datagram that draws nothing leaves it queued for
            // the next.
            random.push({0.5});
            lib.calls.clear();
            handle(OutGaugePacket{.time = 2, .car = kXRT, .gear = static_cast<uint8_t>(g), .rpm = 3000});
            out.push_back(playedOnce());
        }
        return out;
    }
    using Played = std::vector<std::vector<SoundBuffer>>;
    SoundBuffer up(int n) const { return slot(slot::shift_up1 + n - 1); }
};

TEST_F(ShiftSequenceTest, GearTwoToSixPlaysFourShiftsOnFourDatagrams) {
    // Four steps reach gear six; the fifth datagram finds last_gear equal to the gear and plays
    // nothing.
    EXPECT_EQ(drive(2, {6, 6, 6, 6, 6}), (Played{{up(2)}, {up(3)}, {up(4)}, {up(5)}, {}}));
    EXPECT_EQ(st.last_gear, 6);
}

TEST_F(ShiftSequenceTest, GearsInTurnPlayEachShiftOnce) {
    EXPECT_EQ(drive(2, {3, 4}), (Played{{up(2)}, {up(3)}}));
}

TEST_F(ShiftSequenceTest, FirstToReverseAndBack) {
    // 2 to 1 plays the reverse recording; 1 to 0 plays nothing.
    EXPECT_EQ(drive(2, {0, 0}), (Played{{slot(slot::shift_r)}, {}}));
    random.queue.clear();
    // 0 to 1 plays nothing; 1 to 2 is the shift into first.
    EXPECT_EQ(drive(0, {2, 2}), (Played{{}, {up(1)}}));
}

TEST_F(ShiftSequenceTest, NeutralInBetweenLeavesTheGearWhereItWas) {
    // The neutral datagram leaves last_gear at 2, so the next datagram plays up(2) with the number
    // queued earlier.
    EXPECT_EQ(drive(2, {1, 3}), (Played{{}, {up(2)}}));
    random.queue.clear();  // the neutral datagram draws nothing
}

TEST_F(ShiftSequenceTest, ACarChangeNeverPlaysAShift) {
    // An empty queue makes any draw fail the test.
    random.queue.clear();
    handle(OutGaugePacket{.time = 2, .car = kUF1, .gear = 5});
    // A new car takes the datagram's gear at once, without stepping.
    EXPECT_EQ(st.last_gear, 5);
    EXPECT_TRUE(playedOnce().empty());
}

// Backfire volumes -100 and -200 with master -1200 and the +1000 of the layer give -300 for
// backfire 1.
class BackfireTest : public EngineTest {
protected:
    BackfireTest() {
        createAllBuffers();
        st.master_vol = -1200;
        st.record.set(pos::backfire_vol, -100);
        st.record.set(pos::backfire_vol + 1, -200);
        st.derived.backfire_threshold = {0, 0};
    }
    void run(const OutGaugePacket& p, bool downshifted, std::initializer_list<double> draws) {
        random.push(draws);
        backfireLayer(lib, st, p, random, downshifted);
        EXPECT_TRUE(random.queue.empty()) << "not every prepared number was drawn";
    }
    Calls backfire1(int r) const {
        // The first draw, scaled by 3000 (0.9 gives 2700), sets the rate: 40000 + 2 x 2700 =
        // 45400.
        return {"SetFrequency " + std::to_string(2 * r + 40000), "SetVolume -300", "PlayNR"};
    }
    Calls backfire2(int r, double q) const {
        // Backfire 2 draws a second number q that lowers its volume by up to 200; q = 0.5 gives
        // -600.
        return {"SetFrequency " + std::to_string(r + 42000),
                "SetVolume " + std::to_string(static_cast<int>(-200 + 1000 - q * 200 - 1200)), "PlayNR"};
    }
};

// prev_throttle 1 and throttle 0.05 is a drop of 0.95; only drops above 0.6 at more than 6000 rpm
// draw at all.
TEST_F(BackfireTest, LiftOffAtHighRevs) {
    struct Row {
        const char* what;
        int prevThrottle;
        float throttle, rpm;
        std::array<int32_t, 2> thresholds;
        std::vector<double> draws;
        Calls bf1, bf2;
    };
    const Row rows[] = {
        {"big drop, top of the draw: backfire 2", 1, 0.05f, 7000, {0, 0}, {0.95, 0.5}, {}, backfire2(2850, 0.5)},
        {"big drop, next band: backfire 1", 1, 0.05f, 7000, {0, 0}, {0.9}, backfire1(2700), {}},
        {"2800 is not above 2800", 1, 0.05f, 7000, {0, 0}, {2800.0 / 3000}, backfire1(2800), {}},
        {"low draw: nothing", 1, 0.05f, 7000, {0, 0}, {0.8}, {}, {}},
        {"drop of 0.7 is too small for backfire 2", 1, 0.3f, 7000, {0, 0}, {0.95}, {}, {}},
        {"higher timing: backfire 1 from 2500", 1, 0.05f, 7000, {-100, -100}, {0.9}, backfire1(2700), {}},
        {"higher timing: backfire 2 above 2700", 1, 0.05f, 7000, {-100, -100}, {0.91, 0.0}, {}, backfire2(2730, 0)},
        {"6000 rpm is not above 6000", 1, 0.05f, 6000, {0, 0}, {}, {}, {}},
        {"no lift-off from 0", 0, 0.0f, 7000, {0, 0}, {}, {}, {}},
        {"drop of 0.6 is not above 0.6", 1, 0.4f, 7000, {0, 0}, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // prev_throttle is held as a whole number, as the later tests show.
        st.prev_throttle = r.prevThrottle;
        st.derived.backfire_threshold = r.thresholds;
        // Rows without draws leave the queue empty, so any draw fails the test.
        random.queue.assign(r.draws.begin(), r.draws.end());
        backfireLayer(lib, st, OutGaugePacket{.rpm = r.rpm, .throttle = r.throttle}, random, false);
        EXPECT_TRUE(random.queue.empty());
        EXPECT_EQ(callsOn(slot(slot::backfire1)), r.bf1);
        EXPECT_EQ(callsOn(slot(slot::backfire2)), r.bf2);
        random.queue.clear();
        lib.calls.clear();
    }
}

// With the downshift mark, speeds above 18 m/s draw; rpm stays at 3000 so only the draw and the
// brake decide.
TEST_F(BackfireTest, DownshiftAtSpeed) {
    struct Row {
        const char* what;
        float speed, brake;
        std::vector<double> draws;
        Calls bf1, bf2;
    };
    const Row rows[] = {
        {"above 2600: backfire 2", 20, 0, {0.9, 0.5}, {}, backfire2(2700, 0.5)},
        {"2201..2600: backfire 1", 20, 0, {0.8}, backfire1(2400), {}},
        {"full brake lowers the bar for backfire 2 to 2300", 20, 1, {0.8, 0.5}, {}, backfire2(2400, 0.5)},
        {"2200 is not above 2200", 20, 0, {2200.0 / 3000}, {}, {}},
        {"18 m/s is not above 18", 18, 0, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        random.queue.assign(r.draws.begin(), r.draws.end());
        // Speed is in metres per second, as the 18 m/s row shows.
        backfireLayer(lib, st, OutGaugePacket{.speed = r.speed, .rpm = 3000, .brake = r.brake}, random, true);
        EXPECT_TRUE(random.queue.empty());
        EXPECT_EQ(callsOn(slot(slot::backfire1)), r.bf1);
        EXPECT_EQ(callsOn(slot(slot::backfire2)), r.bf2);
        random.queue.clear();
        lib.calls.clear();
    }
    // Without the downshift mark nothing is drawn.
    backfireLayer(lib, st, OutGaugePacket{.speed = 40, .rpm = 3000}, random, false);
    EXPECT_TRUE(lib.calls.empty());
}

TEST_F(BackfireTest, LiftOffAndDownshiftBothFireInOneDatagram) {
    st.prev_throttle = 1;
    // The lift-off draw 0.9 gives 2700 and the downshift draw 0.8 gives 2400; both choose backfire
    // 1, so it is started twice.
    run(OutGaugePacket{.speed = 30, .rpm = 7000, .throttle = 0.0f}, true, {0.9, 0.8});
    EXPECT_EQ(playedOnce(), (std::vector<SoundBuffer>{slot(slot::backfire1), slot(slot::backfire1)}));
}

TEST_F(EngineTest, ThrottleIsRememberedAsAWholeNumberWhateverTheLayers) {
    loadUserCar(kXRT, soundset::SoundSetRecord::defaults());
    // With every layer off, prev_throttle is still updated.
    st.layer_on.fill(0);
    struct Row {
        float throttle;
        int32_t remembered;
    };
    // Throttle is rounded half to even: 0.5 gives 0 and 1.5 gives 2.
    for (const Row r : {Row{0.7f, 1}, Row{0.5f, 0}, Row{1.5f, 2}, Row{0.51f, 1}, Row{0.0f, 0}}) {
        handle(OutGaugePacket{.time = 2, .car = kXRT, .throttle = r.throttle});
        EXPECT_EQ(st.prev_throttle, r.remembered) << r.throttle;
    }
}

TEST_F(EngineTest, LiftOffNeedsARememberedFullThrottle) {
    loadUserCar(kXRT, soundset::SoundSetRecord::defaults());
    // last_gear already matches the datagrams' gear 3, so no shift takes a number.
    st.last_gear = 3;
    // 0.7 then 0.05 at 7000 rpm draws for a backfire ...
    handle(OutGaugePacket{.time = 2, .car = kXRT, .gear = 3, .rpm = 7000, .throttle = 0.7f});
    // 0.1 gives 300, too low to play, so the draw count alone shows the layer reached its draw.
    random.push({0.1});
    handle(OutGaugePacket{.time = 3, .car = kXRT, .gear = 3, .rpm = 7000, .throttle = 0.05f});
    EXPECT_EQ(random.draws, 1);
    // ... 0.5 then 0.0 does not: 0.5 is remembered as 0.
    handle(OutGaugePacket{.time = 4, .car = kXRT, .gear = 3, .rpm = 7000, .throttle = 0.5f});
    handle(OutGaugePacket{.time = 5, .car = kXRT, .gear = 3, .rpm = 7000, .throttle = 0.0f});
    EXPECT_EQ(random.draws, 1);
}

}  // namespace
}  // namespace ronka::engine::test
