// Start-up and shutdown over the recording sound library, a temporary
// program directory and real UDP datagrams on loopback.

#include <gtest/gtest.h>


#include <algorithm>
#include <fstream>

#include "app/program.h"
#include "engine/random_source.h"
#include "engine/timer.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "telemetry/outgauge_frame.h"
#include "telemetry/poll_reactor.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace ronka::app {
namespace {

struct RecordingView final : engine::StatusView {
    std::string carName, status;
    std::array<int, 8> mute{};
    int mode = 0, knobPicture = 0;
    std::string knobText;
    void setCarName(const std::string& t) override { carName = t; }
    void setStatusText(const std::string& t) override { status = t; }
    void setMutePicture(int layer, int picture) override { mute[static_cast<std::size_t>(layer)] = picture; }
    void setMuteVisible(int, bool) override {}
    void setModePicture(int picture) override { mode = picture; }
    void setKnob(int picture, const std::string& text) override {
        knobPicture = picture;
        knobText = text;
    }
    void showCaution(const std::string&) override {}
};

void sendTo(int port, const std::vector<uint8_t>& bytes) { test::UdpSender(port).send(bytes); }

class ProgramTest : public ::testing::Test {
protected:
    std::unique_ptr<Program> make() {
        return std::make_unique<Program>(
            ProgramServices{sound, messages, reactor, fuelTimer, random, keys, view, root.str()});
    }
    void writeSettings(const Settings& s) {
        ASSERT_TRUE(writeSettingsFile((root / kSettingsFileName).string(), s));
    }
    Settings readBack() {
        Settings s{};
        EXPECT_TRUE(readSettingsFile((root / kSettingsFileName).string(), s));
        return s;
    }

    test::TempDir root;
    test::FakeSoundLibrary sound;
    test::FakeMessages messages;
    telemetry::PollReactor reactor;
    int64_t now = 0;
    engine::VirtualTimer fuelTimer{[this] { return now; }, 3000, false};
    engine::SeededRandom random{1};
    engine::NoKeys keys;
    RecordingView view;
};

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
    EXPECT_EQ(view.mode, engine::kModePictureBuiltin);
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

}  // namespace
}  // namespace ronka::app
