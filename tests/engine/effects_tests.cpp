// Pit limiter, traction control, turn signal, turbo and valve, brakes, road
// noise and the fuel warning of a user set, and the order the layers run in.
#include "engine_test_support.h"

namespace ronka::engine::test {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;

// Converts km/h to the m/s that the packet's speed field holds: 76 km/h becomes about 21.1 m/s.
float kmh(double v) { return static_cast<float>(v / 3.6); }

// Every buffer exists and the master level is -1200, which the expected volumes are offset from.
class EffectsTest : public EngineTest {
protected:
    EffectsTest() {
        createAllBuffers();
        st.master_vol = -1200;
    }
};

TEST_F(EffectsTest, PitLimiterSoundsOnlyWithTheLimiterFlagAtPitSpeed) {
    // At 5000 rpm the limiter plays at 50000; the last check gives 51200 at 6000 rpm.
    const Calls plays{"PlayLooping", "SetFrequency 50000", "SetVolume -1200"};
    const Calls stops{"Stop"};
    struct Row {
        const char* what;
        uint8_t flags;
        double kmh;
        float throttle;
        int32_t lastGear;
        Calls expected;
    };
    // Flag 8 alone, or with 64, 128 or both (72, 136, 200), plays; adding 1 (9) or 16 (24) stops
    // it. The last gear 2, 3 or 4 sets how much throttle is needed, and only 76 of 72, 76 and 81
    // km/h is inside the speed window.
    const Row rows[] = {
        {"limiter, third gear, 0.2", 8, 76, 0.2f, 4, plays},
        {"limiter with the left signal", 72, 76, 0.2f, 4, plays},
        {"limiter with the right signal", 136, 76, 0.2f, 4, plays},
        {"limiter with both signals", 200, 76, 0.2f, 4, plays},
        {"limiter and shift light: not exactly the limiter", 9, 75, 1.0f, 4, stops},
        {"traction control bit as well", 24, 76, 1.0f, 4, stops},
        {"no flags", 0, 76, 1.0f, 4, stops},
        {"first gear needs more than 0.25", 8, 76, 0.2f, 2, stops},
        {"first gear at 0.3", 8, 76, 0.3f, 2, plays},
        {"second gear: 0.12 is not above 0.12", 8, 76, 0.12f, 3, stops},
        {"second gear at 0.13", 8, 76, 0.13f, 3, plays},
        {"81 km/h is too fast", 8, 81, 1.0f, 4, stops},
        {"72 km/h is too slow", 8, 72, 1.0f, 4, stops},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The limiter is stopped before each row, so a row that plays shows PlayLooping first.
        lib.dsStop(st.system.revlimiter);
        lib.calls.clear();
        st.last_gear = r.lastGear;
        pitLimiter(lib, st,
                   OutGaugePacket{.dash_flags = r.flags, .speed = kmh(r.kmh), .rpm = 5000, .throttle = r.throttle});
        EXPECT_EQ(callsOn(st.system.revlimiter), r.expected);
    }
    // Already sounding: not restarted.
    pitLimiter(lib, st, OutGaugePacket{.dash_flags = 8, .speed = kmh(76), .rpm = 5000, .throttle = 1.0f});
    lib.calls.clear();
    // A second call while it is already playing sends only the new rate and volume.
    pitLimiter(lib, st, OutGaugePacket{.dash_flags = 8, .speed = kmh(76), .rpm = 6000, .throttle = 1.0f});
    EXPECT_EQ(callsOn(st.system.revlimiter), (Calls{"SetFrequency 51200", "SetVolume -1200"}));
}

TEST_F(EffectsTest, TractionControlFollowsItsFlagAndRepitchesTheEngineBelow8500) {
    namespace s = slot;
    struct Row {
        uint8_t flags;
        float rpm;
        bool sounds;
        bool repitched;
    };
    // Flags 15 and 32 lack bit 16 and stop the sound; 16 and 31 have it. 8500 rpm sounds but
    // leaves the engine slots alone.
    for (const Row r : {Row{15, 5000, false, false}, Row{32, 5000, false, false}, Row{16, 5000, true, true},
                        Row{31, 5000, true, true}, Row{16, 8500, true, false}}) {
        SCOPED_TRACE(std::to_string(r.flags) + " at " + std::to_string(r.rpm));
        loop(st.system.tc);
        tractionControl(lib, st, OutGaugePacket{.dash_flags = r.flags, .rpm = r.rpm}, -600);
        if (!r.sounds) {
            // When it does not sound, the Stop on traction control is the only call of all.
            EXPECT_EQ(lib.calls, std::vector<std::string>{"Stop " + std::to_string(st.system.tc)});
            continue;
        }
        // The rate is 10000 at 5000 rpm and 14900 at 8500; the volume -1800 is the master -1200
        // plus the -600 passed in.
        const int rate = r.rpm == 5000 ? 10000 : 14900;
        EXPECT_EQ(callsOn(st.system.tc), (Calls{"SetFrequency " + std::to_string(rate), "SetVolume -1800"}));
        if (!r.repitched) {
            // Exactly two calls, so no engine slot was repitched.
            EXPECT_EQ(lib.calls.size(), 2u);
            continue;
        }
        // T = 2 x 5000 + 17500 = 27500.
        for (int i : {s::on_verylow, s::on_low, s::on_mid, s::off_verylow, s::off_low, s::off_mid})
            EXPECT_EQ(callsOn(slot(i)), Calls{"SetFrequency 29300"}) << i;
        EXPECT_EQ(callsOn(slot(s::on_high)), Calls{"SetFrequency 19300"});
        EXPECT_EQ(callsOn(slot(s::off_high)), Calls{"SetFrequency 35500"});
    }
}

TEST_F(EffectsTest, TurnSignalClicksOncePerSwitchingOn) {
    // The rows run in order on the same state, so each click depends on the flags that came
    // before; a click is a volume of -1200, a rate of 44000 and one play.
    const uint8_t flags[] = {0, 64, 64, 72, 0, 128, 207, 208, 200};
    const bool clicks[] = {false, true, false, false, false, true, false, false, true};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        lib.calls.clear();
        turnSignal(lib, st, OutGaugePacket{.dash_flags = flags[i]});
        const Calls expected = clicks[i] ? Calls{"SetVolume -1200", "SetFrequency 44000", "PlayNR"} : Calls{};
        EXPECT_EQ(callsOn(st.system.winker), expected) << "flags " << int{flags[i]};
    }
}

// Valve volume -500, a turbo car's trigger, a whistle base rate of 44100 and every layer on; step
// clears the calls and returns only those on the valve slot.
class TurboTest : public EffectsTest {
protected:
    TurboTest() {
        st.record.set(pos::valve_vol, -500);
        st.derived.valve_trigger = valveTrigger(5.0f, 7);  // 0.01: a turbo car
        st.derived.turbo_base_freq = 44100;
        st.layer_on.fill(1);
    }
    Calls step(float boost) {
        lib.calls.clear();
        turboAndValve(lib, st, OutGaugePacket{.turbo = boost});
        return callsOn(slot(slot::valve));
    }
};

TEST_F(TurboTest, ValveBlowsOffOncePerReleaseAndReArmsOnSteadyPressure) {
    st.prev_turbo = 1.2f;
    struct Row {
        float boost;
        Calls valve;
    };
    const Row rows[] = {
        {0.3f, {"SetVolume -2400", "PlayNR"}},  // drop 0.9: blows off
        {0.2f, {}},                             // still released: once only
        {0.25f, {"SetVolume -3650"}},           // rising: re-armed
        {0.2f, {}},                             // drop of 0.05: between, nothing
        {0.1f, {}},                             // 0.1 bar is not above 0.1: valve untouched
        {0.5f, {"SetVolume -3400"}},
        {0.3f, {"SetVolume -2400", "PlayNR"}},
    };
    for (const Row& r : rows) EXPECT_EQ(step(r.boost), r.valve) << r.boost;
}

// A drop of 0.085 blows off with the turbo car's trigger but not with the other one; valve_fired
// is reset so the second try is armed.
TEST_F(TurboTest, OtherCarsNeedTwiceTheDrop) {
    st.prev_turbo = 1.0f;
    EXPECT_EQ(step(0.915f), (Calls{"SetVolume -1785", "PlayNR"}));
    st.derived.valve_trigger = valveTrigger(5.0f, 1);
    st.turbo.valve_fired = 0;
    st.prev_turbo = 1.0f;
    EXPECT_EQ(step(0.915f), Calls{});
}

TEST_F(TurboTest, WhistleRisesWithBoostAndSpoolsDown300PerDatagram) {
    // The first step starts the whistle at 44100 + 44000 = 88100.
    step(1.0f);
    EXPECT_EQ(callsOn(slot(slot::turbo)), (Calls{"PlayLooping", "SetFrequency 88100", "SetVolume -2700"}));
    EXPECT_EQ(st.turbo.pitch, 44000);
    // Boost steady at 1.0 counts as falling: 44000 Hz takes 147 datagrams to die.
    int datagrams = 0;
    while (buf(slot(slot::turbo)).playing && datagrams < 1000) {
        step(1.0f);
        ++datagrams;
    }
    EXPECT_EQ(datagrams, 147);
    // The last datagram stops the loop and leaves the rate at the bare base of 44100, since the
    // pitch is 0.
    EXPECT_EQ(callsOn(slot(slot::turbo)), (Calls{"Stop", "SetFrequency 44100", "SetVolume -2700"}));
    EXPECT_EQ(st.turbo.pitch, 0);
}

TEST_F(TurboTest, AtHighBoostAFallingPressureKeepsThePitch) {
    st.prev_turbo = 2.0f;
    st.turbo.pitch = 60000;
    step(1.8f);
    EXPECT_EQ(st.turbo.pitch, 60000);
    // 104100 is the base 44100 plus the held pitch of 60000.
    EXPECT_EQ(callsOn(slot(slot::turbo)), (Calls{"SetFrequency 104100", "SetVolume -1500"}));
    EXPECT_EQ(st.prev_turbo, 1.8f);
    step(1.7f);  // 1.7 bar is not below 1.7
    EXPECT_EQ(st.turbo.pitch, 60000);
    step(1.69f);
    // Below 1.7 bar a fall spools the pitch down by 300 again: 60000 becomes 59700.
    EXPECT_EQ(st.turbo.pitch, 59700);
}

TEST_F(EffectsTest, BrakeSquealLevelAndPitch) {
    const SoundBuffer b = slot(slot::brakes);
    struct Row {
        float brake, speed;
        Calls expected;
    };
    const Row rows[] = {
        {0.5f, 10, {"PlayLooping", "SetFrequency 42350", "SetVolume -3450"}},  // L = -1750
        {0.5f, 3, {"PlayLooping", "SetFrequency 42350", "SetVolume -3450"}},   // 3 is not below 3
        {0.5f, 1, {"PlayLooping", "SetFrequency 38350", "SetVolume -7450"}},   // L = -5750
        {0.01f, 10, {"Stop"}},
        {0.0f, 10, {"Stop"}},
    };
    // The rate is 44100 + L and the volume is -1200 - 500 + L: L = -1750 gives 42350 and -3450,
    // and L = -5750 gives 38350 and -7450.
    for (const Row& r : rows) {
        lib.dsStop(b);
        lib.calls.clear();
        brakeSqueal(lib, b, OutGaugePacket{.speed = r.speed, .brake = r.brake}, -1200, 44100, -500);
        EXPECT_EQ(callsOn(b), r.expected) << r.brake << " at " << r.speed;
    }
}

TEST_F(EffectsTest, RoadNoiseFollowsSpeed) {
    // At 20 m/s the level comes out equal to the last argument, -3500 - 1000 = -4500.
    roadNoise(lib, slot(slot::road_noise), OutGaugePacket{.speed = 20}, -1200, -3500.0 - 1000);
    EXPECT_EQ(callsOn(slot(slot::road_noise)), Calls{"SetVolume -4500"});
}

// The threshold is fuelThreshold(5). The timer is on below it, including -0.5, and off at it,
// above it, at plus or minus zero and at NaN.
TEST_F(EffectsTest, FuelWarningRepeatsBelowTheThresholdButNotAtZero) {
    st.derived.fuel_threshold = fuelThreshold(5);
    struct Row {
        float fuel;
        bool on;
    };
    for (const Row r : {Row{0.04f, true}, Row{0.0001f, true}, Row{fuelThreshold(5), false}, Row{0.05f, false},
                        Row{0.0f, false}, Row{-0.0f, false}, Row{std::numeric_limits<float>::quiet_NaN(), false},
                        Row{-0.5f, true}}) {
        // The timer starts in the opposite state, so each row proves that fuelWarning itself
        // switched it.
        fuelTimer.setEnabled(!r.on);
        fuelWarning(fuelTimer, st, OutGaugePacket{.fuel = r.fuel});
        EXPECT_EQ(fuelTimer.enabled(), r.on) << r.fuel;
    }
}

TEST_F(EngineTest, UserLayersRunInTheirFixedOrder) {
    createAllBuffers();  // the program's own sounds
    loadUserCar(kBF1, soundset::SoundSetRecord::defaults());
    // Last gear 3 and a previous throttle of 1, with the packet in gear 4 at zero throttle, give
    // both a shift and a lift-off.
    st.last_gear = 3;
    st.prev_throttle = 1;
    random.push({0.5, 0.9});  // shift rate, then a lift-off draw of 2700: backfire 1
    handle(OutGaugePacket{.time = 2, .car = kBF1, .dash_flags = 24, .gear = 4, .speed = 60, .rpm = 7000,
                          .turbo = 0.5f, .fuel = 0.5f, .throttle = 0.0f, .brake = 0.5f});
    namespace s = slot;
    // Expected order: engine slots, drivetrain slots, shift, backfire, pit limiter, traction
    // control, valve, turbo, brakes and road noise; fuel at 0.5 makes no call.
    std::vector<SoundBuffer> expected;
    for (int i : {s::off_verylow, s::off_low, s::off_mid, s::off_high, s::on_verylow, s::on_low, s::on_mid,
                  s::on_high, s::dt_off_low, s::dt_off_high, s::dt_on_low, s::dt_on_high, s::shift_up1 + 2,
                  s::backfire1})
        expected.push_back(slot(i));
    expected.push_back(st.system.revlimiter);
    expected.push_back(st.system.tc);
    for (int i : {s::valve, s::turbo, s::brakes, s::road_noise}) expected.push_back(slot(i));
    EXPECT_EQ(buffersInCallOrder(), expected);
    // Both the previous throttle and the previous boost take the packet's values once the layers
    // have run.
    EXPECT_EQ(st.prev_throttle, 0);
    EXPECT_EQ(st.prev_turbo, 0.5f);
}

TEST_F(EngineTest, TractionControlSoundIsOnlyForTheBmw) {
    createAllBuffers();
    loadUserCar(kXRT, soundset::SoundSetRecord::defaults());
    // Traction control flag 16 on the XRT does not start the loop.
    handle(OutGaugePacket{.time = 2, .car = kXRT, .dash_flags = 16, .rpm = 5000});
    EXPECT_FALSE(called(st.system.tc, "PlayLooping"));
    lib.calls.clear();
    // The same flag with the BF1 car code does start it.
    handle(OutGaugePacket{.time = 3, .car = kBF1, .dash_flags = 16, .rpm = 5000});
    EXPECT_TRUE(called(st.system.tc, "PlayLooping"));
}

}  // namespace
}  // namespace ronka::engine::test
