// Start-up and shutdown over the recording sound library, a temporary
// program directory and real UDP datagrams on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <fstream>
#include <sstream>
#include <utility>

#include "program_test_fixture.h"
#include "telemetry/outgauge_frame.h"
#include "udp_test_helpers.h"

namespace ronka::app {
namespace {

TEST_F(ProgramTest, AFirstStartWritesTheDefaultsAndRunsOnThem) {
    auto p = make();
    p->startUp();
    EXPECT_EQ(readBack(), defaultSettings());
    const AppState& s = p->state();
    EXPECT_EQ(s.settings.outgauge_port, 35555);
    EXPECT_EQ(s.engine.user_mode, 0);
    EXPECT_EQ(s.engine.master_vol, -1200);
    EXPECT_EQ(s.engine.last_car_code, engine::kCarCodeNone);
    // No car yet: car 0's switches, which the file never holds, show off
    // until the first datagram brings a car.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(view.mute[static_cast<std::size_t>(k)], 160 + 2 * k) << k;
    EXPECT_EQ(view.mode, res::kModeBuiltIn);
    EXPECT_EQ(view.knobPicture, 110);
    EXPECT_EQ(s.car_code[7], "XRT");
    EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(ProgramTest, ShutdownWritesWhatChangedAndTheWindowPosition) {
    auto p = make();
    p->startUp();
    AppState& s = p->state();
    s.settings.vol_knob[7][1] = 17;
    s.settings.layer_table[3][1][7] = 0;
    s.settings.outgauge_port = 30000;  // as the port dialog sets it
    s.engine.user_mode = 1;            // as the mode button sets it
    p->shutDown(1234, 5678);

    Settings expected = defaultSettings();
    expected.vol_knob[7][1] = 17;
    expected.layer_table[3][1][7] = 0;
    expected.outgauge_port = 30000;
    expected.user_mode = 1;
    expected.win_top = 1234;
    expected.win_left = 5678;
    EXPECT_EQ(readBack(), expected);
    EXPECT_EQ(sound.buffers().size(), 0u) << "every buffer freed";
}

TEST_F(ProgramTest, StartUpOpensTheSoundsAndShutdownFreesThemBeforeClosingAndWriting) {
    const std::string wav = "RIFF----WAVE";
    for (const char* f : {"Sounds/BF1/BF1_TC.wav", "Sounds/_misc/Revlimiter.wav", "Sounds/_misc/winker.wav"})
        root.write(f, wav);
    for (int n = 101; n <= 108; ++n) root.write("resources/wave/" + std::to_string(n) + ".wav", wav);
    root.write("User Files/XRT/XRT_on_low.wav", wav);
    root.write("User Files/XRT/XRT_RoadNoise.wav", wav);
    Settings settings = defaultSettings();
    settings.user_mode = 1;
    writeSettings(settings);

    auto p = make();
    p->startUp();
    // The library is opened and set up before anything is loaded: three
    // system sounds, then the seven interface sounds (105 is not the main
    // window's).
    ASSERT_GE(sound.calls.size(), 3u);
    EXPECT_EQ(sound.calls[0], "Init2 2");
    EXPECT_EQ(sound.calls[1], "SetFormat 44100 16 2");
    EXPECT_EQ(sound.calls[2], "SetGlobalFocus 1");
    EXPECT_EQ(sound.created, 3 + 7);
    for (int n : kUiSoundNumbers) EXPECT_NE(p->state().uiSound(n), 0u) << n;
    EXPECT_EQ(p->state().uiSound(105), 0u);

    telemetry::OutGaugeFrame f;
    f.time = 10;
    f.car = "XRT";
    p->engine().onDatagram(telemetry::encodeOutGauge(f));
    ASSERT_EQ(sound.created, 3 + 7 + 2) << "the car's two recordings";

    sound.calls.clear();
    p->shutDown(300, 450);
    // Every buffer is freed while the library is still open, then it closes,
    // then the settings are written with the position of that moment.
    EXPECT_EQ(sound.freed, sound.created);
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls.back(), "Quit");
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "Quit"), 1);
    const Settings back = readBack();
    EXPECT_EQ(back.user_mode, 1);
    EXPECT_EQ(back.win_top, 300);
    EXPECT_EQ(back.win_left, 450);
}

TEST_F(ProgramTest, NegativeWindowPositionsFallBack) {
    Settings s = defaultSettings();
    s.win_top = -1;
    s.win_left = -32000;
    writeSettings(s);
    auto p = make();
    p->startUp();
    EXPECT_EQ(p->state().settings.win_top, kFallbackTop);
    EXPECT_EQ(p->state().settings.win_left, kFallbackLeft);
}

TEST_F(ProgramTest, AShortFileLeavesWhatItLacksAtZero) {
    // A file that ends after the port, mode and preview volume: every layer
    // of every car stays off, the position falls back.
    std::string text;
    for (int i = 0; i < 38; ++i) text += "12\r\n";
    text += "35555,1,-500\r\n";
    std::ofstream(root / kSettingsFileName, std::ios::binary) << text;
    auto p = make();
    p->startUp();
    const AppState& s = p->state();
    EXPECT_EQ(s.settings.win_top, 0);
    EXPECT_EQ(s.settings.vol_knob[19][1], 12);
    EXPECT_EQ(s.engine.user_mode, 1);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(s.engine.layer_on[static_cast<std::size_t>(k)], 0);
    EXPECT_EQ(view.mute[0], 160);
}

TEST_F(ProgramTest, DatagramsFromTheNetworkReachTheEngine) {
    Settings s = defaultSettings();
    const int port = test::freeUdpPort();
    s.outgauge_port = port;
    s.user_mode = 1;
    writeSettings(s);
    auto p = make();
    p->startUp();
    ASSERT_TRUE(p->state().listening);

    telemetry::OutGaugeFrame f;
    f.time = 100;
    f.car = "FZR";
    f.rpm = 4000;
    f.gear = 3;
    sendTo(port, {1, 2, 3});  // too short: ignored entirely
    sendTo(port, telemetry::encodeOutGauge(f));
    EXPECT_TRUE(reactor.runUntil([&] { return p->state().engine.cur_car == 19; }, 2000));
    EXPECT_EQ(p->state().engine.watchdog_time, 100u);
    EXPECT_EQ(view.carName, "FZ50 GTR ");
    p->shutDown(0, 0);
}

TEST_F(ProgramTest, ForwardingSaysWhyItLeavesAnAddressOutAndTakesTheRest) {
    Settings s = defaultSettings();
    const int port = test::freeUdpPort();
    s.outgauge_port = port;
    writeSettings(s);
    test::UdpReceiver dashboard;
    const std::string good = "127.0.0.1:" + std::to_string(dashboard.port());
    const std::string own = "localhost:" + std::to_string(port);
    auto p = make({"dash", good, own, "127.0.0.1:0"});
    p->startUp();
    EXPECT_EQ(errors.str(), "ronkavox: not forwarding to dash: not HOST:PORT\n"
                            "ronkavox: not forwarding to " + own +
                                ": that is where Ronkavox itself listens; the datagrams would come back to it\n"
                                "ronkavox: not forwarding to 127.0.0.1:0: the port must be a number from 1 to 65535\n");
    ASSERT_EQ(p->forwarder().receivers().size(), 1u);
    EXPECT_EQ(p->forwarder().receivers()[0].address, good);
    p->shutDown(0, 0);
}

TEST_F(ProgramTest, EveryDatagramIsForwardedUnchangedBeforeTheEngineHandlesItWhateverItDoesWithIt) {
    Settings s = defaultSettings();
    const int port = test::freeUdpPort();
    s.outgauge_port = port;
    writeSettings(s);
    test::UdpReceiver dashboard;
    auto p = make({"127.0.0.1:" + std::to_string(dashboard.port())});
    p->startUp();
    ASSERT_TRUE(p->state().listening);

    // While the engine changes the car, the datagram is already on its way.
    bool forwardedFirst = false;
    view.onCarName = [&] { forwardedFirst = dashboard.waiting(); };
    telemetry::OutGaugeFrame f;
    f.time = 100;
    f.car = "FZR";
    f.rpm = 4000;
    const std::vector<uint8_t> tooShort{1, 2, 3}, fzr = telemetry::encodeOutGauge(f);
    sendTo(port, fzr);
    ASSERT_TRUE(reactor.runUntil([&] { return p->state().engine.cur_car == 19; }, 2000));
    EXPECT_TRUE(forwardedFirst);
    // What the engine ignores goes on as well: a datagram too short, and
    // any while the editor is open.
    sendTo(port, tooShort);
    p->state().engine.edit_mode = 1;
    f.time = 110;
    f.car = "XRT";
    const std::vector<uint8_t> whileEditing = telemetry::encodeOutGauge(f);
    sendTo(port, whileEditing);
    reactor.runUntil([&] { return p->forwarder().receivers()[0].sent == 3; }, 2000);
    dashboard.drain(100);
    EXPECT_EQ(dashboard.received, (std::vector<std::vector<uint8_t>>{fzr, tooShort, whileEditing}));
    EXPECT_EQ(p->state().engine.cur_car, 19);
    p->shutDown(0, 0);
}

// A message box whose own event loop runs while it is open, as a modal box
// does: `whileOpen` runs inside the first box shown.
class ModalMessages final : public Messages {
public:
    void warning(const std::string& text) override {
        ++open;
        maxOpen = std::max(maxOpen, open);
        shown.push_back(text);
        if (auto loop = std::exchange(whileOpen, nullptr)) loop();
        --open;
    }
    void inform(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }

    std::function<void()> whileOpen;
    std::vector<std::string> shown;
    int open = 0, maxOpen = 0;
};

TEST_F(ProgramTest, CarChangesRunToTheirEndAndShowTheirWarningsOnceInOneBox) {
    // XRT and FZR each hold one recording that cannot be read; RB4's set is
    // whole. Each car's engine recording has a size of its own, so the
    // buffer playing tells whose it is.
    const auto wav = [](std::size_t size) { return "RIFF" + std::string(size - 4, '\0'); };
    root.write("User Files/XRT/XRT_off_low.wav", wav(1000));
    root.write("User Files/XRT/XRT_on_low.wav", "not a wav");
    root.write("User Files/FZR/FZR_off_low.wav", wav(2000));
    root.write("User Files/FZR/FZR_on_low.wav", "not a wav");
    root.write("User Files/RB4/RB4_off_low.wav", wav(3000));
    Settings s = defaultSettings();
    s.outgauge_port = test::freeUdpPort();
    s.user_mode = 1;
    writeSettings(s);
    ModalMessages boxes;
    auto p = std::make_unique<Program>(
        ProgramServices{sound, boxes, reactor, fuelTimer, random, keys, view, root.str(), root.str(), settingsTimer, errors});
    p->startUp();
    ASSERT_TRUE(p->state().listening);
    const engine::EngineState& e = p->state().engine;

    telemetry::OutGaugeFrame f;
    auto send = [&](const char* car, uint32_t time) {
        f.car = car;
        f.time = time;
        sendTo(s.outgauge_port, telemetry::encodeOutGauge(f));
    };
    // While XRT's warning is open, any sender's datagrams keep switching
    // between the two damaged cars and end on RB4.
    uint32_t last = 0;
    boxes.whileOpen = [&] {
        for (int i = 0; i < 40; ++i) send(i % 2 ? "XRT" : "FZR", last = 100 + i);
        send("RB4", ++last);
        reactor.runUntil([&] { return e.watchdog_time == last; }, 5000);
    };
    send("XRT", 10);
    EXPECT_TRUE(reactor.runUntil([&] { return e.watchdog_time == last && last != 0 && boxes.open == 0; }, 8000));
    reactor.runOnce(50);

    EXPECT_EQ(boxes.maxOpen, 1) << "a box opened while another was open";
    // XRT's warning, then FZR's: each text once, however often it came up.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[0].find("XRT_on_low.wav"), std::string::npos) << boxes.shown[0];
    EXPECT_NE(boxes.shown[1].find("FZR_on_low.wav"), std::string::npos) << boxes.shown[1];
    EXPECT_EQ(boxes.shown[1].find("XRT"), std::string::npos) << boxes.shown[1];

    // The last datagram's car is the one loaded and heard, under its name.
    EXPECT_EQ(e.cur_car, 5);
    EXPECT_EQ(view.carName, "RB4 GT ");
    const auto* band = sound.find(e.slot(soundset::slot::off_low));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->bytes, 3000u);
    EXPECT_TRUE(band->looping);
    for (int i = 0; i < soundset::kSlotCount; ++i) {
        if (i == soundset::slot::off_low) continue;
        EXPECT_EQ(e.slot(i), 0u) << "slot " << i << " is another car's";
    }
    p->shutDown(0, 0);
}

TEST_F(ProgramTest, DatagramsArrivingInsideACarChangeWaitAndOnlyTheNewestIsHandled) {
    // A test run for FZR while the simulator drives other cars: the car
    // change shows the caution notice, whose event loop receives datagrams
    // of two more cars before it is closed.
    Settings s = defaultSettings();
    s.outgauge_port = test::freeUdpPort();
    writeSettings(s);
    auto p = make();
    p->startUp();
    engine::EngineState& e = p->state().engine;
    e.user_mode = 1;
    e.test_run = 1;
    e.selected_car = 19;

    telemetry::OutGaugeFrame f;
    auto send = [&](const char* car, uint32_t time) {
        f.car = car;
        f.time = time;
        sendTo(s.outgauge_port, telemetry::encodeOutGauge(f));
    };
    view.whileCautionOpen = [&] {
        send("RB4", 20);
        send("FXO", 21);
        for (int i = 0; i < 20; ++i) reactor.runOnce(10);
    };
    send("XRT", 10);
    EXPECT_TRUE(reactor.runUntil([&] { return e.watchdog_time == 21; }, 3000));

    EXPECT_EQ(view.maxCautionsOpen, 1) << "a car change inside a car change";
    EXPECT_EQ(view.cautions, (std::vector<std::string>{"Please  Select  FZR", "Please  Select  FZR"}));
    EXPECT_EQ(std::count(view.carNames.begin(), view.carNames.end(), "RB4 GT "), 0) << "RB4 was overtaken by FXO";
    EXPECT_EQ(e.cur_car, 6);
    EXPECT_EQ(view.carName, "FXO Turbo ");
    p->shutDown(0, 0);
}

TEST_F(ProgramTest, AChangeIsWrittenOneIntervalAfterItAtMostOncePerInterval) {
    auto p = make();
    p->startUp();
    Settings& s = p->state().settings;
    s.vol_knob[7][1] = 17;
    p->settingsChanged();
    now += 600;
    s.layer_table[3][1][7] = 0;
    p->settingsChanged();  // within the interval: no second write is scheduled
    ASSERT_EQ(settingsTimer.nextTick(), std::optional<int64_t>(kSettingsWriteDelayMs));
    EXPECT_EQ(readBack().vol_knob[7][1], 10);
    now = kSettingsWriteDelayMs;
    p->onSettingsTimerTick();
    EXPECT_FALSE(settingsTimer.enabled());
    const Settings back = readBack();
    EXPECT_EQ(back.vol_knob[7][1], 17);
    EXPECT_EQ(back.layer_table[3][1][7], 0);
    EXPECT_TRUE(errors.str().empty()) << errors.str();
    p->shutDown(0, 0);
}

TEST_F(ProgramTest, APortHeldByAnotherProgramShowsErrAndTheReason) {
    // Another program has the port.
    const int port = test::freeUdpPort();
    const test::UdpPortHolder other(port);
    ASSERT_TRUE(other.holds());
    Settings settings = defaultSettings();
    settings.outgauge_port = port;
    writeSettings(settings);

    auto p = make();
    p->startUp();
    const AppState& s = p->state();
    EXPECT_FALSE(s.listening);
    EXPECT_EQ(s.listen_port, port);
    EXPECT_EQ(s.listen_error, "address in use");
    EXPECT_EQ(view.status, kTextSocketError);
    EXPECT_NE(errors.str().find("UDP port " + std::to_string(port) + ": address in use"), std::string::npos)
        << errors.str();
    // The rest of the program runs on: its sounds are loaded, and a datagram
    // that reaches it some other way plays.
    telemetry::OutGaugeFrame f;
    f.time = 10;
    f.car = "FZR";
    p->onDatagram(telemetry::encodeOutGauge(f));
    EXPECT_EQ(s.engine.cur_car, 19);
    p->shutDown(0, 0);
}

}  // namespace
}  // namespace ronka::app
