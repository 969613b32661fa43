// Car changes: loading a user set, the test-run form, the built-in sets, the
// status texts, the mute panel and the knob.
#include "engine_test_support.h"

namespace ronka::engine::test {
namespace {

namespace slot = soundset::slot;
namespace pos = soundset::pos;
using soundset::SoundSetRecord;

const std::string kDash = kNoCarName;

// The loops a user-set car change starts, in the order it starts them.
constexpr int kUserLoops[] = {slot::off_verylow, slot::off_low,    slot::off_mid,   slot::off_high,
                              slot::on_verylow,  slot::on_low,     slot::on_mid,    slot::on_high,
                              slot::dt_off_low,  slot::dt_off_high, slot::dt_on_low, slot::dt_on_high,
                              slot::road_noise};

class CarChangeTest : public EngineTest {
protected:
    // Each started loop, checked to be silenced right before it starts.
    std::vector<SoundBuffer> startedLoops() const {
        std::vector<SoundBuffer> out;
        for (std::size_t i = 0; i < lib.calls.size(); ++i) {
            if (lib.calls[i].rfind("PlayLooping ", 0) != 0) continue;
            const SoundBuffer b = std::stoi(lib.calls[i].substr(12));
            EXPECT_TRUE(i > 0 && lib.calls[i - 1] == "SetVolume " + std::to_string(b) + " -10000") << b;
            out.push_back(b);
        }
        return out;
    }
    std::vector<SoundBuffer> slotsOf(std::initializer_list<int> indexes) const {
        std::vector<SoundBuffer> out;
        for (int i : indexes) out.push_back(slot(i));
        return out;
    }
    std::vector<SoundBuffer> userLoops() const {
        std::vector<SoundBuffer> out;
        for (int i : kUserLoops) out.push_back(slot(i));
        return out;
    }
};

TEST_F(CarChangeTest, FirstDatagramLoadsTheUserSetAndStartsItsLoops) {
    writeAllSlots("XRT");
    writeSetFile("XRT", SoundSetRecord::defaults());
    st.user_mode = 1;
    send(OutGaugePacket{.time = 5, .car = kXRT, .gear = 3});

    EXPECT_EQ(view.log, (std::vector<std::string>{"name:" + kDash, "status:LOAD", "name:XR GT TURBO",
                                                  "status:USERS MIX"}));
    EXPECT_EQ(st.last_car_code, kXRT);
    EXPECT_EQ(st.cur_car, 7);
    EXPECT_EQ(st.last_gear, 3);
    EXPECT_EQ(lib.created, 33);
    for (SoundBuffer b : st.slots) EXPECT_NE(b, 0);
    EXPECT_EQ(startedLoops(), userLoops());
    for (int k = 0; k < kLayers; ++k) {
        EXPECT_EQ(view.mutePicture[static_cast<std::size_t>(k)], 159 + 2 * k);
        EXPECT_TRUE(view.muteVisible[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(view.modePicture, 175);
    EXPECT_EQ(view.knobPicture, 110);
    EXPECT_EQ(view.knobText, "10");
    EXPECT_EQ(st.master_vol, -1200);
    EXPECT_EQ(st.vol_drag_base, -2);
    EXPECT_EQ(st.watchdog_time, 5u);
    EXPECT_EQ(lib.depth, 0);

    // The same car again: only the layers run.
    const int created = lib.created;
    view.log.clear();
    send(OutGaugePacket{.time = 6, .car = kXRT, .gear = 3});
    EXPECT_EQ(lib.created, created);
    EXPECT_EQ(lib.freed, 0);
    EXPECT_TRUE(view.log.empty());
}

TEST_F(CarChangeTest, LayerSwitchesComeFromTheTableOfModeAndCar) {
    writeAllSlots("XRT");
    st.user_mode = 1;
    layers[1][1][7] = 0;  // drivetrain off for XRT in user mode
    layers[7][1][7] = 0;  // road noise off
    layers[1][0][7] = 1;
    send(OutGaugePacket{.time = 1, .car = kXRT});
    EXPECT_EQ(st.layer_on, (std::array<int32_t, 8>{1, 0, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(view.mutePicture, (std::array<int, 8>{159, 162, 163, 165, 167, 169, 171, 174}));
    EXPECT_EQ(startedLoops(), slotsOf({slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high,
                                       slot::on_verylow, slot::on_low, slot::on_mid, slot::on_high}));
}

TEST_F(CarChangeTest, NextCarFreesEverythingAndHidesLayersWithoutRecordings) {
    writeAllSlots("XRT");
    SoundSetRecord rec = SoundSetRecord::defaults();
    rec.set(pos::rpm_on1, 1234);
    writeSetFile("XRT", rec);
    for (int i : {slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high, slot::on_verylow, slot::on_low,
                  slot::on_mid, slot::on_high})
        writeUserFile("UF1", std::string(soundset::kSlots[static_cast<std::size_t>(i)].suffix), kRiff);
    st.user_mode = 1;
    send(OutGaugePacket{.time = 1, .car = kXRT});
    const SoundSetRecord xrtValues = st.record;
    const DerivedValues xrtDerived = st.derived;
    fuelTimer.setInterval(1234);

    send(OutGaugePacket{.time = 2, .car = kUF1});
    EXPECT_EQ(lib.freed, 33);
    EXPECT_EQ(lib.buffers().size(), 8u);  // only UF1's engine recordings are left
    EXPECT_EQ(view.carName, "UF 1000 ");
    EXPECT_EQ(view.status, "NO DATA");
    EXPECT_EQ(view.muteVisible, (std::array<bool, 8>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ(st.layer_on, (std::array<int32_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
    // Without a set file the previous car's numbers stay, derived ones too.
    EXPECT_EQ(st.record, xrtValues);
    EXPECT_EQ(st.record.rpm_on(1), 1234);
    EXPECT_EQ(st.derived.valve_trigger, xrtDerived.valve_trigger);
    EXPECT_EQ(fuelTimer.interval(), 1234);

    // They stay off for the following datagrams of the car.
    send(OutGaugePacket{.time = 3, .car = kUF1});
    EXPECT_EQ(st.layer_on[1], 0);
}

TEST_F(CarChangeTest, LoadingDerivesTheSetsWorkingValues) {
    SoundSetRecord rec = SoundSetRecord::defaults();
    rec.set(pos::dt_split_speed, 27);  // 7.5 m/s
    rec.set(pos::backfire_timing, 5);
    rec.set(pos::backfire_timing + 1, 3);
    rec.set(pos::turbo_freq, 100);
    rec.set(pos::turbo_vol, -500);
    rec.set(pos::valve_spring, 5);
    rec.set(pos::brakes_freq, -100);
    rec.set(pos::fuel_interval, 700);
    rec.set(pos::fuel_limit, 10);
    struct Row {
        int32_t car;
        int32_t turboVolOffset;
        float valveTrigger;
        int32_t turboVolume;  // at 1 bar: master -1200 + 1500 - 3000 + turbo_vol -500, + the offset
    };
    // XRT is one of the five turbo cars: louder turbo, half the valve trigger.
    for (const Row r : {Row{kXRT, 500, 0.01f, -2700}, Row{kUF1, 0, 0.02f, -3200}}) {
        const std::string code(telemetry::findCar(r.car)->code);
        SCOPED_TRACE(code);
        writeAllSlots(code);
        writeSetFile(code, rec);
        st.user_mode = 1;
        send(OutGaugePacket{.time = 1, .car = r.car});
        EXPECT_EQ(view.status, "USERS MIX");
        EXPECT_EQ(st.derived.dt_split_ms, 8);
        EXPECT_EQ(st.derived.backfire_threshold, (std::array<int32_t, 2>{0, 40}));
        EXPECT_EQ(st.derived.turbo_base_freq, 44200);
        EXPECT_EQ(st.derived.turbo_vol_offset, r.turboVolOffset);
        EXPECT_FLOAT_EQ(st.derived.valve_trigger, r.valveTrigger);
        EXPECT_EQ(st.derived.brakes_base_freq, 44000);
        EXPECT_EQ(fuelTimer.interval(), 700);
        EXPECT_EQ(st.derived.fuel_threshold, static_cast<float>(0.1 - 0.001));
        // The record holds the file as written, the turbo's level included,
        // for the editor to show and save; the louder turbo is heard all the same.
        EXPECT_EQ(st.record, rec);
        lib.calls.clear();
        send(OutGaugePacket{.time = 2, .car = r.car, .turbo = 1.0f});
        const Calls turbo = callsOn(slot(slot::turbo));
        ASSERT_FALSE(turbo.empty());
        EXPECT_EQ(turbo.back(), "SetVolume " + std::to_string(r.turboVolume));
        EXPECT_EQ(st.record, rec);
    }
}

TEST_F(CarChangeTest, FuelIntervalOfZeroBecomesFiveSeconds) {
    SoundSetRecord rec = SoundSetRecord::defaults();
    rec.set(pos::fuel_interval, 0);
    writeSetFile("XRT", rec);
    st.user_mode = 1;
    send(OutGaugePacket{.time = 1, .car = kXRT});
    EXPECT_EQ(st.record.fuel_interval(), 5000);
    EXPECT_EQ(fuelTimer.interval(), 5000);
}

// A set file holds 5 ms for a new set; the warning then repeats at the
// editor's fastest, 100 ms, and the file's number stays as it is.
TEST_F(CarChangeTest, FuelWarningNeverRepeatsFasterThan100Ms) {
    struct Row {
        int32_t stored, timer;
    };
    st.user_mode = 1;
    uint32_t time = 1;
    for (const Row r : {Row{5, 100}, Row{1, 100}, Row{99, 100}, Row{100, 100}, Row{101, 101}, Row{6000, 6000}}) {
        SoundSetRecord rec = SoundSetRecord::defaults();
        rec.set(pos::fuel_interval, r.stored);
        writeSetFile("XRT", rec);
        st.test_run = 0;
        st.last_car_code = kCarCodeNone;
        send(OutGaugePacket{.time = time++, .car = kXRT});
        EXPECT_EQ(st.record.fuel_interval(), r.stored);
        EXPECT_EQ(fuelTimer.interval(), r.timer) << r.stored;
        // A test run keeps the editor's values and gets the same floor.
        fuelTimer.setInterval(1);
        st.test_run = 1;
        st.selected_car = 7;
        st.last_car_code = kCarCodeReload;
        send(OutGaugePacket{.time = time++, .car = kXRT});
        EXPECT_EQ(st.record.fuel_interval(), r.stored);
        EXPECT_EQ(fuelTimer.interval(), r.timer) << r.stored << " in a test run";
    }
    // The new set's 5 ms on the clock: ten warnings in a second, not 200.
    st.test_run = 0;
    SoundSetRecord rec = SoundSetRecord::defaults();
    ASSERT_EQ(rec.fuel_interval(), 5);
    rec.set(pos::fuel_limit, 50);
    writeAllSlots("XRT");
    writeSetFile("XRT", rec);
    st.last_car_code = kCarCodeNone;
    send(OutGaugePacket{.time = time++, .car = kXRT, .fuel = 0.2f});
    ASSERT_TRUE(fuelTimer.enabled());
    int warnings = 0;
    for (const int64_t end = clock + 1000; clock <= end; ++clock) {
        if (auto due = fuelTimer.nextTick(); due && *due <= clock) {
            engine.onFuelTimerTick();
            fuelTimer.markFired();
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 10);
    EXPECT_EQ(buf(slot(slot::fuel)).plays, 10);
}

TEST_F(CarChangeTest, UnknownCarCodeKeepsThePreviousCar) {
    const int32_t unknown = telemetry::carCodeValue("ABC");
    // Right after start: no car at all.
    st.user_mode = 1;
    send(OutGaugePacket{.time = 1, .car = unknown});
    EXPECT_EQ(st.cur_car, 0);
    EXPECT_EQ(view.carName, kDash);
    EXPECT_EQ(view.status, "NO DATA");
    EXPECT_EQ(lib.created, 0);

    // After XRT: XRT's set is loaded again under the dash line.
    writeAllSlots("XRT");
    send(OutGaugePacket{.time = 2, .car = kXRT});
    send(OutGaugePacket{.time = 3, .car = unknown});
    EXPECT_EQ(st.cur_car, 7);
    EXPECT_EQ(st.last_car_code, unknown);
    EXPECT_EQ(view.carName, kDash);
    EXPECT_EQ(lib.created, 66);
}

TEST_F(CarChangeTest, KnobOfTheCarAndModeSetsTheMasterLevel) {
    struct Row {
        int32_t knob, master, dragBase, picture;
        const char* text;
    };
    const Row rows[] = {
        {0, -100000, -12, 100, "0"},
        {1, -2100, -11, 101, "1"},
        {12, -1000, 0, 112, "12"},
        {24, 200, 12, 124, "24"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.knob);
        knobs[7][1] = r.knob;
        knobs[7][0] = 5;
        st.user_mode = 1;
        st.last_car_code = kCarCodeNone;
        send(OutGaugePacket{.time = 1, .car = kXRT});
        EXPECT_EQ(st.master_vol, r.master);
        EXPECT_EQ(st.vol_drag_base, r.dragBase);
        EXPECT_EQ(view.knobPicture, r.picture);
        EXPECT_EQ(view.knobText, r.text);
    }
    // Built-in mode reads the other column.
    st.user_mode = 0;
    st.last_car_code = kCarCodeNone;
    send(OutGaugePacket{.time = 1, .car = kXRT});
    EXPECT_EQ(st.master_vol, -1700);
}

TEST_F(CarChangeTest, UserSetLoadFreesBuiltinBuffersButKeepsTheProgramsOwnSounds) {
    createAllBuffers();
    const SystemBuffers system = st.system;
    st.user_mode = 1;
    send(OutGaugePacket{.time = 1, .car = kXRT});
    for (SoundBuffer b : st.builtin) EXPECT_EQ(b, 0);
    EXPECT_EQ(st.system.tc, system.tc);
    EXPECT_EQ(st.system.revlimiter, system.revlimiter);
    EXPECT_EQ(st.system.winker, system.winker);
    EXPECT_NE(lib.find(system.tc), nullptr);
}

class TestRunTest : public CarChangeTest {
protected:
    TestRunTest() {
        // The editor holds its own buffers and unsaved numbers; the files on
        // disk differ and must not be read.
        createAllBuffers();
        writeAllSlots("XRT");
        writeSetFile("XRT", SoundSetRecord::defaults());
        st.record = SoundSetRecord::defaults();
        st.record.set(pos::rpm_on1, 1234);
        st.record.set(pos::fuel_interval, 700);
        st.record.set(pos::fuel_limit, 10);
        st.user_mode = 1;
        st.test_run = 1;
        st.last_car_code = kCarCodeReload;
    }
};

TEST_F(TestRunTest, KeepsTheEditorsBuffersAndValues) {
    st.selected_car = 7;
    const soundset::SlotBuffers editorSlots = st.slots;
    const int created = lib.created;
    send(OutGaugePacket{.time = 1, .car = kXRT});
    EXPECT_EQ(st.slots, editorSlots);
    EXPECT_EQ(lib.created, created);
    EXPECT_EQ(lib.freed, 0);
    EXPECT_EQ(st.record.rpm_on(1), 1234);
    EXPECT_EQ(fuelTimer.interval(), 700);
    EXPECT_EQ(st.derived.fuel_threshold, static_cast<float>(0.1 - 0.001));
    EXPECT_EQ(view.status, "USERS MIX");
    EXPECT_EQ(view.carName, "XR GT TURBO");
    EXPECT_TRUE(view.cautions.empty());
    EXPECT_EQ(startedLoops(), userLoops());
}

TEST_F(TestRunTest, OtherCarInTheSimulatorShowsTheCautionFirst) {
    st.selected_car = 19;
    int depthDuringCaution = -1;
    std::size_t callsBeforeCaution = 0;
    view.onCaution = [&] {
        depthDuringCaution = lib.depth;
        callsBeforeCaution = lib.calls.size();
    };
    send(OutGaugePacket{.time = 1, .car = kXRT});
    EXPECT_EQ(view.cautions, std::vector<std::string>{"Please  Select  FZR"});
    // The notice is modal: the changes so far reach the mixer, and the loops
    // start only after it has been closed.
    EXPECT_EQ(depthDuringCaution, 0);
    EXPECT_EQ(callsBeforeCaution, 0u);
    EXPECT_EQ(startedLoops(), userLoops());
    EXPECT_EQ(lib.depth, 0);
}

// The start of a test run derives the set's working values from the
// editor's record (unsaved changes included) for the edited car, as the
// engine's load of the saved set will; whatever the engine loaded before, or
// nothing at all, must not be heard. The record itself is left as it is.
struct TestRunStartCase {
    const char* what;
    int32_t editedCar;    // car code of selected_car
    int32_t previousCar;  // loaded by the engine before the editor opened; 0: no datagram yet
    int32_t turboVolOffset;
    float valveTrigger;
};

class TestRunStartTest : public CarChangeTest, public ::testing::WithParamInterface<TestRunStartCase> {
protected:
    static SoundSetRecord editorRecord() {
        SoundSetRecord rec = SoundSetRecord::defaults();
        rec.set(pos::dt_split_speed, 27);  // 7.5 m/s
        rec.set(pos::backfire_timing, 2);
        rec.set(pos::backfire_timing + 1, 7);
        rec.set(pos::turbo_freq, -20000);
        rec.set(pos::turbo_vol, -700);
        rec.set(pos::valve_spring, 3);
        rec.set(pos::brakes_freq, 1500);
        rec.set(pos::fuel_interval, 700);
        rec.set(pos::fuel_limit, 12);
        return rec;
    }
    // A saved set far from the editor's numbers.
    static SoundSetRecord otherRecord() {
        SoundSetRecord rec = SoundSetRecord::defaults();
        rec.set(pos::dt_split_speed, 300);
        rec.set(pos::backfire_timing, 0);
        rec.set(pos::backfire_timing + 1, 10);
        rec.set(pos::turbo_freq, 3000);
        rec.set(pos::valve_spring, 8);
        rec.set(pos::brakes_freq, -3000);
        rec.set(pos::fuel_limit, 50);
        return rec;
    }
    void expectEditorsValues(int32_t turboVolOffset, float valveTrigger) const {
        const DerivedValues& d = st.derived;
        EXPECT_EQ(d.dt_split_ms, 8);
        EXPECT_EQ(d.backfire_threshold, (std::array<int32_t, 2>{60, -40}));
        EXPECT_EQ(d.turbo_base_freq, 24100);
        EXPECT_EQ(d.turbo_vol_offset, turboVolOffset);
        EXPECT_FLOAT_EQ(d.valve_trigger, valveTrigger);
        EXPECT_EQ(d.brakes_base_freq, 45600);
        EXPECT_FLOAT_EQ(d.fuel_threshold, 0.119f);
    }
};

TEST_P(TestRunStartTest, DerivesTheEditorsValuesForTheEditedCar) {
    const TestRunStartCase& c = GetParam();
    const std::string edited(telemetry::findCar(c.editedCar)->code);
    st.user_mode = 1;
    if (c.previousCar != 0) {
        const std::string previous(telemetry::findCar(c.previousCar)->code);
        writeAllSlots(previous);
        writeSetFile(previous, otherRecord());
        send(OutGaugePacket{.time = 1, .car = c.previousCar});
        ASSERT_EQ(view.status, "USERS MIX");
    }
    // The editor opens the edited car (its saved file differs too), loads
    // its recordings and changes numbers without saving.
    writeAllSlots(edited);
    writeSetFile(edited, otherRecord());
    st.edit_mode = 1;
    st.selected_car = telemetry::findCar(c.editedCar)->index;
    createAllBuffers();
    const SoundSetRecord unsaved = editorRecord();
    st.record = unsaved;

    engine.startTestRun();
    EXPECT_EQ(st.edit_mode, 0);
    EXPECT_EQ(st.test_run, 1);
    EXPECT_EQ(st.last_car_code, kCarCodeReload);
    expectEditorsValues(c.turboVolOffset, c.valveTrigger);
    EXPECT_EQ(st.record, unsaved);

    // The first datagram changes car in the test-run form and keeps them.
    send(OutGaugePacket{.time = 2, .car = c.editedCar});
    EXPECT_EQ(view.status, "USERS MIX");
    EXPECT_TRUE(view.cautions.empty());
    EXPECT_EQ(fuelTimer.interval(), 700);
    expectEditorsValues(c.turboVolOffset, c.valveTrigger);
    EXPECT_EQ(st.record, unsaved);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, TestRunStartTest,
    ::testing::Values(TestRunStartCase{"TurboCarFirstThing", kXRT, 0, 500, -0.01f},
                      TestRunStartCase{"TurboCarAfterAnotherCar", kXRT, kUF1, 500, -0.01f},
                      TestRunStartCase{"OtherCarFirstThing", kUF1, 0, 0, -0.02f},
                      TestRunStartCase{"OtherCarAfterATurboCar", kUF1, kXRT, 0, -0.02f}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(TestRunTest, EndStopsWhatTheEngineLeftPlayingAndHandsTheBuffersBack) {
    st.selected_car = 7;
    st.test_run = 0;
    st.edit_mode = 1;
    const soundset::SlotBuffers editorSlots = st.slots;
    const SoundSetRecord editorValues = st.record;
    engine.startTestRun();
    // In the pit lane at the limit, on boost, braking, low on fuel.
    const OutGaugePacket p{.time = 1, .car = kXRT, .dash_flags = telemetry::kFlagPitLimiter, .gear = 4,
                           .speed = 76 / 3.6f, .rpm = 5000, .turbo = 1.0f, .fuel = 0.05f, .throttle = 0.5f,
                           .brake = 0.5f};
    send(p);
    ASSERT_TRUE(fuelTimer.enabled());
    engine.onFuelTimerTick();
    std::vector<SoundBuffer> playing;
    for (SoundBuffer b : st.slots)
        if (buf(b).playing) playing.push_back(b);
    for (SoundBuffer b : {slot(slot::turbo), slot(slot::brakes), slot(slot::road_noise), slot(slot::fuel),
                          slot(slot::on_low), st.system.revlimiter})
        ASSERT_TRUE(buf(b).playing) << b;

    engine.endTestRun();
    for (SoundBuffer b : playing) EXPECT_FALSE(buf(b).playing) << b;
    EXPECT_FALSE(buf(st.system.revlimiter).playing);
    EXPECT_FALSE(fuelTimer.enabled());
    EXPECT_EQ(st.edit_mode, 1);
    EXPECT_EQ(st.test_run, 0);
    EXPECT_EQ(lib.depth, 0);
    // The editor's buffers and numbers are still its own.
    EXPECT_EQ(st.slots, editorSlots);
    EXPECT_EQ(lib.freed, 0);
    EXPECT_EQ(st.record, editorValues);
    // Datagrams are the editor's business again.
    lib.calls.clear();
    send(p);
    EXPECT_TRUE(lib.calls.empty());
    EXPECT_EQ(view.status, "EDIT");
}

class BuiltinChangeTest : public CarChangeTest {
protected:
    BuiltinChangeTest() {
        writeBuiltinFiles();
        createAllBuffers();  // a user set and built-in buffers from before
        st.user_mode = 0;
    }
};

TEST_F(BuiltinChangeTest, CarWithoutBuiltinSetIsSilent) {
    const soundset::SlotBuffers before = st.slots;
    send(OutGaugePacket{.time = 1, .car = kXRT});
    EXPECT_EQ(view.log, (std::vector<std::string>{"name:" + kDash, "status:LOAD", "name:XR GT TURBO",
                                                  "name:" + kDash, "status:Ronkavox"}));
    EXPECT_EQ(view.modePicture, 176);
    EXPECT_EQ(view.muteVisible, (std::array<bool, 8>{true, true, true, true, true, true, true, true}));
    // The user set goes except its road noise (stopped) and fuel warning.
    for (std::size_t i = 0; i < st.slots.size(); ++i) {
        const bool kept = static_cast<int>(i) == slot::road_noise || static_cast<int>(i) == slot::fuel;
        EXPECT_EQ(st.slots[i], kept ? before[i] : 0) << i;
    }
    EXPECT_TRUE(called(slot(slot::road_noise), "Stop"));
    // Every built-in buffer and the traction-control sound stopped; nothing starts.
    for (SoundBuffer b : st.builtin) EXPECT_TRUE(called(b, "Stop")) << b;
    EXPECT_TRUE(called(st.system.tc, "Stop"));
    EXPECT_TRUE(called(st.system.revlimiter, "Stop"));
    for (const std::string& c : lib.calls) EXPECT_EQ(c.find("PlayLooping"), std::string::npos) << c;
}

TEST_F(BuiltinChangeTest, BmwLoadsItsFilesInOrderAndStartsSixLoops) {
    const SoundBuffer oldTc = st.system.tc;
    send(OutGaugePacket{.time = 1, .car = kBF1});
    EXPECT_EQ(view.carName, "BMW Sauber");
    EXPECT_EQ(view.status, "Ronkavox");
    EXPECT_EQ(lib.find(oldTc), nullptr);
    // Handles count up in load order, so they tell the order back.
    SoundBuffer previous = 0;
    for (const BuiltinFile& f : kBf1Files) {
        const SoundBuffer b = f.buffer == kTcBuffer ? st.system.tc : builtin(f.buffer);
        EXPECT_GT(b, previous) << f.path;
        previous = b;
    }
    for (int n : {5, 6}) EXPECT_EQ(builtin(bi::engine(n)), 0);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(builtin(bi::dt(n)), 0);
    EXPECT_EQ(builtin(bi::road_noise), 0);
    std::vector<SoundBuffer> loops;
    for (const std::string& c : lib.calls)
        if (c.rfind("PlayLooping ", 0) == 0) loops.push_back(std::stoi(c.substr(12)));
    EXPECT_EQ(loops, (std::vector<SoundBuffer>{builtin(bi::engine(1)), builtin(bi::engine(2)), builtin(bi::engine(3)),
                                               builtin(bi::engine(4)), builtin(bi::engine(7)),
                                               builtin(bi::engine(8))}));
}

TEST_F(BuiltinChangeTest, FzrLoadsItsFilesFreesTheTractionSoundAndStartsItsLoops) {
    send(OutGaugePacket{.time = 1, .car = kFZR});
    EXPECT_EQ(view.carName, "FZ50 GTR ");
    EXPECT_EQ(st.system.tc, 0);
    SoundBuffer previous = 0;
    for (const BuiltinFile& f : kFzrFiles) {
        EXPECT_GT(builtin(f.buffer), previous) << f.path;
        previous = builtin(f.buffer);
    }
    EXPECT_EQ(builtin(bi::starter), 0);
    std::vector<SoundBuffer> loops;
    for (const std::string& c : lib.calls)
        if (c.rfind("PlayLooping ", 0) == 0) loops.push_back(std::stoi(c.substr(12)));
    std::vector<SoundBuffer> expected;
    for (int n = 1; n <= 8; ++n) expected.push_back(builtin(bi::engine(n)));
    for (int n = 1; n <= 4; ++n) expected.push_back(builtin(bi::dt(n)));
    expected.push_back(builtin(bi::road_noise));
    EXPECT_EQ(loops, expected);

    // Back in user mode the built-in buffers go; tc stays gone until BF1 loads it.
    st.user_mode = 1;
    send(OutGaugePacket{.time = 2, .car = kXRT});
    for (SoundBuffer b : st.builtin) EXPECT_EQ(b, 0);
    EXPECT_EQ(st.system.tc, 0);
}

TEST_F(BuiltinChangeTest, LoopsOnlyForLayersThatAreOn) {
    layers[0][0][19] = 0;  // FZR engine off in built-in mode
    layers[7][0][19] = 0;
    send(OutGaugePacket{.time = 1, .car = kFZR});
    std::vector<SoundBuffer> loops;
    for (const std::string& c : lib.calls)
        if (c.rfind("PlayLooping ", 0) == 0) loops.push_back(std::stoi(c.substr(12)));
    EXPECT_EQ(loops, (std::vector<SoundBuffer>{builtin(bi::dt(1)), builtin(bi::dt(2)), builtin(bi::dt(3)),
                                               builtin(bi::dt(4))}));
    EXPECT_EQ(view.mutePicture[0], 160);
    EXPECT_EQ(view.muteVisible[0], true);  // built-in sets never hide a button
}

// ---- loops that belong to the car or the mode being left ----------------------

float kmh(double v) { return static_cast<float>(v / 3.6); }

TEST_F(CarChangeTest, TractionControlLoopStopsWhenTheBmwIsLeft) {
    createAllBuffers();
    loadUserCar(kBF1, SoundSetRecord::defaults());
    const SoundBuffer tc = st.system.tc;
    send(OutGaugePacket{.time = 2, .car = kBF1, .dash_flags = telemetry::kFlagTractionControl, .rpm = 9000});
    ASSERT_TRUE(buf(tc).playing);
    writeAllSlots("XRT");
    writeSetFile("XRT", SoundSetRecord::defaults());
    send(OutGaugePacket{.time = 3, .car = kXRT, .dash_flags = telemetry::kFlagTractionControl, .rpm = 9000});
    EXPECT_FALSE(buf(tc).playing);
    // Back in the BF1 the dash light starts it again.
    send(OutGaugePacket{.time = 4, .car = kBF1, .dash_flags = telemetry::kFlagTractionControl, .rpm = 9000});
    EXPECT_TRUE(buf(tc).playing);
}

TEST_F(CarChangeTest, PitLimiterLoopStopsInBuiltinModeForACarWithoutASet) {
    writeBuiltinFiles();
    engine.loadSystemBuffers();
    loadUserCar(kXRT, SoundSetRecord::defaults());
    const OutGaugePacket limiter{.time = 2, .car = kXRT, .dash_flags = telemetry::kFlagPitLimiter,
                                 .speed = kmh(76), .rpm = 5000, .throttle = 0.5f};
    send(limiter);
    const SoundBuffer revlimiter = st.system.revlimiter;
    ASSERT_TRUE(buf(revlimiter).playing);
    // The mode button: the next datagram reloads the car as a built-in one,
    // which the XRT is not; the limiter light is still on.
    st.user_mode = 0;
    st.last_car_code = kCarCodeNone;
    send(limiter);
    EXPECT_FALSE(buf(revlimiter).playing);
    send(limiter);
    EXPECT_FALSE(buf(revlimiter).playing);
}

// After a car change the warning repeats only if the new car's datagrams ask
// for it; the timer is never left running for a car that cannot.
TEST_F(CarChangeTest, FuelWarningStopsForANewCarThatDoesNotWarn) {
    writeBuiltinFiles();
    SoundSetRecord rec = SoundSetRecord::defaults();
    rec.set(pos::fuel_limit, 10);
    for (const char* code : {"XRT", "FZR"}) {
        writeAllSlots(code);
        writeSetFile(code, rec);
    }
    // UF1 has every recording but the fuel warning.
    for (const auto& s : soundset::kSlots)
        if (s.layer != soundset::kLayerFuel) writeUserFile("UF1", std::string(s.suffix), kRiff);
    writeSetFile("UF1", rec);
    constexpr std::size_t kFzrIndex = 19;

    struct Row {
        const char* what;
        int32_t car;
        int32_t mode;
        bool fuelLayerOff;
        float fuel;
        bool repeats;
    };
    const Row rows[] = {
        {"user set with its fuel layer switched off", kFZR, 1, true, 0.05f, false},
        {"user set without a fuel recording", kUF1, 1, false, 0.05f, false},
        {"built-in set, which has no fuel warning", kFZR, 0, false, 0.05f, false},
        {"user set, full tank", kFZR, 1, false, 1.0f, false},
        {"user set, tank low as well", kFZR, 1, false, 0.05f, true},
    };
    uint32_t time = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        layers[soundset::kLayerFuel][1][kFzrIndex] = r.fuelLayerOff ? 0 : 1;
        st.user_mode = 1;
        send(OutGaugePacket{.time = time++, .car = kXRT, .fuel = 0.05f});
        ASSERT_TRUE(fuelTimer.enabled());
        st.user_mode = r.mode;
        send(OutGaugePacket{.time = time++, .car = r.car, .fuel = r.fuel});
        EXPECT_EQ(fuelTimer.enabled(), r.repeats);
        send(OutGaugePacket{.time = time++, .car = r.car, .fuel = r.fuel});
        EXPECT_EQ(fuelTimer.enabled(), r.repeats);
    }
}

}  // namespace
}  // namespace ronka::engine::test
