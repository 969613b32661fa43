// What reaches the engine at all, the watchdog that silences the loops when
// datagrams stop, the fuel-warning timer, and the program's own buffers.
#include "engine_test_support.h"

namespace ronka::engine::test {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;
using soundset::SoundSetRecord;

// Each pass tries a 55-byte datagram and then an empty one in both edit modes, and checks that
// neither leaves any trace: no status line, no sound call, no batch, no car code and no watchdog
// stamp.
TEST_F(EngineTest, DatagramsShorterThan56BytesAreIgnoredEntirely) {
    for (int32_t edit : {0, 1}) {
        st.edit_mode = edit;
        std::vector<uint8_t> bytes = datagram(OutGaugePacket{.time = 7, .car = kXRT});
        // Cutting the packet to 55 bytes leaves it one byte short of the 56 that the second half
        // of the test shows is enough.
        bytes.resize(55);
        engine.onDatagram(bytes);
        engine.onDatagram({});
        EXPECT_TRUE(view.log.empty());
        EXPECT_TRUE(lib.calls.empty());
        EXPECT_EQ(lib.batches, 0);
        EXPECT_EQ(st.last_car_code, kCarCodeNone);
        EXPECT_EQ(st.watchdog_time, 0u);
    }
    // Normal mode again, so that the 56-byte datagram is not stopped by the edit-mode check.
    st.edit_mode = 0;
    std::vector<uint8_t> bytes = datagram(OutGaugePacket{.time = 7, .car = kXRT});
    // 56 bytes is the shortest length accepted: its car code and its time stamp 7 are both stored.
    bytes.resize(56);
    engine.onDatagram(bytes);
    EXPECT_EQ(st.last_car_code, kXRT);
    EXPECT_EQ(st.watchdog_time, 7u);
}

// Even with every buffer created and 5000 rpm in the packet, edit mode logs only the EDIT status
// and stores neither the car nor the time stamp.
TEST_F(EngineTest, InEditModeADatagramOnlyShowsEdit) {
    createAllBuffers();
    st.edit_mode = 1;
    send(OutGaugePacket{.time = 7, .car = kXRT, .rpm = 5000});
    EXPECT_EQ(view.log, std::vector<std::string>{"status:EDIT"});
    EXPECT_TRUE(lib.calls.empty());
    EXPECT_EQ(st.last_car_code, kCarCodeNone);
    EXPECT_EQ(st.watchdog_time, 0u);
}

// Depth 0 after two batches means each batch that was opened was also closed, and the watchdog
// stamp holds the latest time stamp, 1300, rather than the first.
TEST_F(EngineTest, EachDatagramIsOneBatchAndStoresItsTimeStamp) {
    send(OutGaugePacket{.time = 1234, .car = kXRT});
    send(OutGaugePacket{.time = 1300, .car = kXRT});
    EXPECT_EQ(lib.batches, 2);
    EXPECT_EQ(lib.depth, 0);
    EXPECT_EQ(st.watchdog_time, 1300u);
}

// Every float field gets NaN, plus or minus infinity, or a value close to the float maximum, with
// dash flag 16 and gear 4; the random queue is refilled before each packet so every pass draws the
// same values.
TEST_F(EngineTest, NonFiniteTelemetryNeverBreaksTheMix) {
    createAllBuffers();
    loadUserCar(kXRT, SoundSetRecord::defaults());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float v : {nan, inf, -inf, 3.0e38f}) {
        random.queue.assign(8, 0.99);
        handle(OutGaugePacket{.time = 2, .car = kXRT, .dash_flags = 16, .gear = 4, .speed = v, .rpm = v, .turbo = v,
                              .fuel = v, .throttle = v, .brake = v});
    }
    // Depth 0 shows that no packet left a batch open, whatever the floats did along the way.
    EXPECT_EQ(lib.depth, 0);
    EXPECT_EQ(st.watchdog_time, 2u);
}

// A datagram whose floats are no numbers sounds like one of a car at rest
// with its engine idling: every loop as silent, or at the same idle level,
// as after datagrams of zeros (a NaN level would be full level).
TEST_F(EngineTest, NonFiniteFloatsSoundLikeAnIdleEngineAtRest) {
    // Built-in files, system buffers and a full XRT user set, so that all three cases have real
    // sounds.
    writeBuiltinFiles();
    engine.loadSystemBuffers();
    writeAllSlots("XRT");
    writeSetFile("XRT", SoundSetRecord::defaults());
    // The snapshot covers every buffer's playing, looping, volume, rate and play count, plus the
    // fuel timer, so the comparison catches any audible difference.
    auto snapshot = [&] {
        std::vector<std::string> out;
        for (const auto& [handle, b] : lib.buffers())
            out.push_back(std::to_string(handle) + (b.playing ? " playing" : " quiet") + (b.looping ? " loop" : "") +
                          " vol " + std::to_string(b.volume) + " rate " + std::to_string(b.rate) + " plays " +
                          std::to_string(b.plays));
        out.push_back(fuelTimer.enabled() ? "fuel timer on" : "fuel timer off");
        return out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t mode;
        int32_t car;
    };
    uint32_t time = 1;
    // One user-mode case with XRT, and two mode-0 cases with FZR and BF1.
    for (const Case c : {Case{1, kXRT}, Case{0, kFZR}, Case{0, kBF1}}) {
        SCOPED_TRACE(telemetry::findCar(c.car)->code);
        st.user_mode = c.mode;
        // Clearing the stored car means that each case's first datagram meets no previous car.
        st.last_car_code = kCarCodeNone;
        // The reference state is the one after three ordinary datagrams at rest in gear 1.
        for (int i = 0; i < 3; ++i) send(OutGaugePacket{.time = time++, .car = c.car, .gear = 1});
        const auto idle = snapshot();
        // -nan is NaN with the sign bit set, so both signs of NaN are tried.
        for (const float v : {nan, -nan, inf, -inf}) {
            send(OutGaugePacket{.time = time++, .car = c.car, .gear = 1, .speed = v, .rpm = v, .turbo = v, .fuel = v,
                                .throttle = v, .brake = v});
            EXPECT_EQ(snapshot(), idle) << v;
        }
    }
}

// A stamp of 0 means no datagram came since the last tick, so a single tick is enough to silence
// everything.
TEST_F(EngineTest, WatchdogSilencesTheLoopsWithoutStoppingThem) {
    createAllBuffers();
    fuelTimer.setEnabled(true);
    st.watchdog_time = 0;
    engine.onWatchdogTick();

    std::vector<std::string> expected;
    // -10000 is the silent level; the expected list holds no Stop, so each loop keeps playing.
    auto silent = [&](SoundBuffer b) { expected.push_back("SetVolume " + std::to_string(b) + " -10000"); };
    for (int n = 1; n <= 8; ++n) silent(builtin(bi::engine(n)));
    for (int n = 1; n <= 4; ++n) silent(builtin(bi::dt(n)));
    // Only the looping slots appear here; valve, fuel and the shift and backfire slots get no
    // call.
    for (int i : {slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high, slot::on_verylow, slot::on_low,
                  slot::on_mid, slot::on_high, slot::dt_off_low, slot::dt_off_high, slot::dt_on_low,
                  slot::dt_on_high, slot::turbo, slot::brakes, slot::road_noise})
        silent(slot(i));
    silent(st.system.revlimiter);
    silent(st.system.tc);
    EXPECT_EQ(lib.calls, expected);
    // The fuel timer is switched off by the same tick.
    EXPECT_FALSE(fuelTimer.enabled());
    EXPECT_EQ(st.watchdog_time, 0u);
}

TEST_F(EngineTest, WatchdogWaitsOneTickBeforeSilencing) {
    loadUserCar(kXRT, SoundSetRecord::defaults());
    const SoundBuffer offLow = slot(slot::off_low);
    // This datagram leaves 500 as the watchdog stamp.
    handle(OutGaugePacket{.time = 500, .car = kXRT, .rpm = 3000});
    lib.calls.clear();
    engine.onWatchdogTick();  // a datagram came since the last tick
    EXPECT_TRUE(lib.calls.empty());
    // The first tick only clears the stamp and makes no sound call.
    EXPECT_EQ(st.watchdog_time, 0u);
    engine.onWatchdogTick();  // none since: silence
    EXPECT_EQ(buf(offLow).volume, -10000);
    EXPECT_TRUE(buf(offLow).playing);
    // The next datagram brings the sound straight back.
    handle(OutGaugePacket{.time = 600, .car = kXRT, .rpm = 3000});
    // -1200 is the level the loop had before it was silenced.
    EXPECT_EQ(buf(offLow).volume, -1200);
    // A datagram with time stamp 0 does not count as one.
    handle(OutGaugePacket{.time = 0, .car = kXRT, .rpm = 3000});
    lib.calls.clear();
    engine.onWatchdogTick();
    // The datagram with stamp 0 left the stamp at zero, so this single tick silences again.
    EXPECT_EQ(buf(offLow).volume, -10000);
}

// The pit limiter and traction control loops fall silent with the others
// when the datagrams stop, and come back with the next one.
TEST_F(EngineTest, WatchdogSilencesTheDashLightLoopsToo) {
    createAllBuffers();
    loadUserCar(kBF1, SoundSetRecord::defaults());
    struct Row {
        const char* what;
        uint8_t dashFlags;
        SoundBuffer loop;
        int32_t level;
    };
    // Both loops are expected at -1200 before the watchdog runs.
    const Row rows[] = {
        {"pit limiter", telemetry::kFlagPitLimiter, st.system.revlimiter, -1200},
        {"traction control", telemetry::kFlagTractionControl, st.system.tc, -1200},
    };
    uint32_t time = 10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Full throttle at 76 km/h: the limiter's speed, and the traction
        // control sound at the engine's full on-throttle level.
        const OutGaugePacket p{.time = time++, .car = kBF1, .dash_flags = r.dashFlags,
                               .speed = static_cast<float>(76 / 3.6), .rpm = 9000, .throttle = 1.0f};
        handle(p);
        ASSERT_TRUE(buf(r.loop).playing);
        ASSERT_EQ(buf(r.loop).volume, r.level);
        // Two ticks: the first clears the packet's stamp and the second silences.
        engine.onWatchdogTick();
        engine.onWatchdogTick();
        EXPECT_EQ(buf(r.loop).volume, kSilent);
        EXPECT_TRUE(buf(r.loop).playing);  // silenced, not stopped
        // The same packet, with the same stamp, is enough to restore the level.
        handle(p);
        EXPECT_EQ(buf(r.loop).volume, r.level);
    }
}

// With a master level of -100000, the warning still plays at the set's own -300, so the master
// level takes no part in the fuel volume.
TEST_F(EngineTest, FuelTimerTickPlaysTheWarningAtTheSetsLevelOnly) {
    createAllBuffers();
    st.record.set(pos::fuel_vol, -300);
    st.master_vol = -100000;
    engine.onFuelTimerTick();
    const SoundBuffer fuel = slot(slot::fuel);
    // Exactly two calls on the fuel slot, first the volume and then the play.
    EXPECT_EQ(lib.calls, (std::vector<std::string>{"SetVolume " + std::to_string(fuel) + " -300",
                                                   "PlayNR " + std::to_string(fuel)}));
}

// The main window's loop on a virtual clock: datagrams every 100 ms, the
// watchdog halfway between them, the fuel timer when it is due.
TEST_F(EngineTest, LowFuelWarnsOneIntervalAfterFallingBelowAndStopsWithTheDatagrams) {
    // A warning interval of 5000 ms and a limit of 5; every datagram reports 0.04 fuel, which is
    // below the threshold for 5.
    SoundSetRecord rec = SoundSetRecord::defaults();
    rec.set(pos::fuel_interval, 5000);
    rec.set(pos::fuel_limit, 5);
    loadUserCar(kXRT, rec);
    const SoundBuffer fuel = slot(slot::fuel);
    int warnings = 0;
    // The clock moves in 50 ms steps. At each step a due fuel tick fires first, then a datagram on
    // each multiple of 100 or a watchdog tick halfway between; the stamp clock + 1 is never 0,
    // which would not count.
    auto runUntil = [&](int64_t end, bool datagrams) {
        for (; clock < end; clock += 50) {
            if (auto due = fuelTimer.nextTick(); due && *due <= clock) {
                engine.onFuelTimerTick();
                fuelTimer.markFired();
                ++warnings;
            }
            if (clock % 100 == 0 && datagrams)
                handle(OutGaugePacket{.time = static_cast<uint32_t>(clock + 1), .car = kXRT, .fuel = 0.04f});
            else if (clock % 100 == 50)
                engine.onWatchdogTick();
        }
    };
    // The first datagram switches the timer on, so the first warning is due 5000 ms later, after
    // 4950.
    runUntil(4950, true);
    EXPECT_EQ(warnings, 0);
    EXPECT_TRUE(fuelTimer.enabled());
    runUntil(5050, true);
    // The warning fired at clock 5000 and played the fuel slot once.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(buf(fuel).plays, 1);
    runUntil(10050, true);
    EXPECT_EQ(warnings, 2);
    // The simulator stops: two watchdog ticks later the warning is off.
    runUntil(20000, false);
    EXPECT_EQ(warnings, 2);
    EXPECT_FALSE(fuelTimer.enabled());
}

// Mute-stop silences and stops the 8 built-in engine loops, the 4 built-in drivetrain loops and
// the 12 engine and drivetrain slots; valve, turbo, brakes, road noise and fuel are only stopped,
// and the limiter and traction control get no call.
TEST_F(EngineTest, MuteStopSilencesAndStopsEveryLoopOfBothKinds) {
    createAllBuffers();
    engine.carChangeMuteStop();
    std::vector<std::string> expected;
    auto silenceAndStop = [&](SoundBuffer b) {
        expected.push_back("SetVolume " + std::to_string(b) + " -10000");
        expected.push_back("Stop " + std::to_string(b));
    };
    for (int n = 1; n <= 8; ++n) silenceAndStop(builtin(bi::engine(n)));
    for (int n = 1; n <= 4; ++n) silenceAndStop(builtin(bi::dt(n)));
    for (int i : {slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high, slot::on_verylow, slot::on_low,
                  slot::on_mid, slot::on_high, slot::dt_off_low, slot::dt_off_high, slot::dt_on_low, slot::dt_on_high})
        silenceAndStop(slot(i));
    for (int i : {slot::valve, slot::turbo, slot::brakes, slot::road_noise, slot::fuel})
        expected.push_back("Stop " + std::to_string(slot(i)));
    EXPECT_EQ(lib.calls, expected);
}

TEST_F(EngineTest, ProgramsOwnSoundsLoadAtStartAndEverythingIsFreedAtTheEnd) {
    writeBuiltinFiles();
    // Loading the system buffers creates exactly three: traction control, pit limiter and turn
    // signal.
    engine.loadSystemBuffers();
    EXPECT_NE(st.system.tc, 0);
    EXPECT_NE(st.system.revlimiter, 0);
    EXPECT_NE(st.system.winker, 0);
    EXPECT_EQ(lib.created, 3);
    // The buffer count after the first FZR datagram is checked against the FZR file list.
    send(OutGaugePacket{.time = 1, .car = kFZR});  // built-in mode: the FZR set
    EXPECT_EQ(lib.buffers().size(), 2u + kFzrFiles.size());
    // Freeing releases every buffer and zeroes the built-in handles and the limiter and turn
    // signal handles.
    engine.freeAllBuffers();
    EXPECT_TRUE(lib.buffers().empty());
    for (SoundBuffer b : st.builtin) EXPECT_EQ(b, 0);
    EXPECT_EQ(st.system.revlimiter, 0);
    EXPECT_EQ(st.system.winker, 0);
}

}  // namespace
}  // namespace ronka::engine::test
