// Forwarding measured through the program: two local receivers get every
// datagram at the simulator's 100 a second, byte for byte, while a third
// receiver is gone; and the sound is the same with forwarding as without.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "app/program.h"
#include "audio/openal_sound_library.h"
#include "engine/random_source.h"
#include "engine/timer.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "telemetry/outgauge_frame.h"
#include "telemetry/poll_reactor.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace ronka {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A program folder with the built recordings and a settings file whose
// port is a free one; the program in it, over the given sound library.
struct Rig {
    explicit Rig(audio::SoundLibrary& sound, std::vector<std::string> forward = {}) {
        fs::create_directory_symlink(fs::path(RONKA_MEDIA_DIR) / "Sounds", root / "Sounds");
        fs::create_directory_symlink(fs::path(RONKA_MEDIA_DIR) / "resources", root / "resources");
        app::Settings s = app::defaultSettings();
        s.outgauge_port = port;
        app::writeSettingsFile((root / app::kSettingsFileName).string(), s);
        program = std::make_unique<app::Program>(app::ProgramServices{sound, messages, reactor, fuel, random, keys, view,
                                                                      root.str(), root.str(), settingsTimer, errors,
                                                                      std::move(forward)});
        program->startUp();
    }
    ~Rig() { program->shutDown(0, 0); }

    test::TempDir root;
    int port = test::freeUdpPort();
    test::FakeMessages messages;
    telemetry::PollReactor reactor;
    engine::VirtualTimer fuel{[] { return int64_t{0}; }, 3000, false};
    engine::VirtualTimer settingsTimer{[] { return int64_t{0}; }, app::kSettingsWriteDelayMs, false};
    engine::SeededRandom random{1};
    engine::NoKeys keys;
    engine::NullStatusView view;
    std::ostringstream errors;
    std::unique_ptr<app::Program> program;
};

// The i-th datagram of an FZR pulling through the gears; every fifth one
// carries the optional id, as some simulators' settings send it.
Bytes datagram(int i) {
    telemetry::OutGaugeFrame f;
    f.time = static_cast<uint32_t>(10 * (i + 1));
    f.car = "FZR";
    f.gear = static_cast<uint8_t>(2 + (i / 100) % 5);
    f.rpm = 2000.0f + static_cast<float>((i * 37) % 5000);
    f.speed = static_cast<float>(i % 70);
    f.throttle = static_cast<float>(i % 10) / 10.0f;
    if (i % 5 == 0) {
        f.hasId = true;
        f.id = i;
    }
    return telemetry::encodeOutGauge(f);
}

TEST(Forwarding, TwoReceiversGetEveryDatagramAtTheSimulatorsPaceWhileAThirdIsGone) {
    constexpr int kDatagrams = 300;  // three seconds at 100 a second
    test::FakeSoundLibrary sound;
    test::UdpReceiver dashboard, logger;
    const int gone = test::freeUdpPort();
    Rig rig(sound, {"127.0.0.1:" + std::to_string(dashboard.port()), "127.0.0.1:" + std::to_string(gone),
                    "localhost:" + std::to_string(logger.port())});
    ASSERT_TRUE(rig.program->state().listening);
    ASSERT_EQ(rig.program->forwarder().receivers().size(), 3u);

    std::vector<Bytes> sent;
    for (int i = 0; i < kDatagrams; ++i) sent.push_back(datagram(i));
    std::atomic<bool> done{false};
    std::thread simulator([&] {
        const test::UdpSender to(rig.port);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kDatagrams; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * i));
            to.send(sent[static_cast<std::size_t>(i)]);
        }
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           !(done && dashboard.received.size() >= sent.size() && logger.received.size() >= sent.size())) {
        rig.reactor.runOnce(5);
        dashboard.drain();
        logger.drain();
    }
    simulator.join();

    RecordProperty("dashboard_received", static_cast<int>(dashboard.received.size()));
    RecordProperty("logger_received", static_cast<int>(logger.received.size()));
    EXPECT_EQ(dashboard.received, sent);
    EXPECT_EQ(logger.received, sent);
    // The listener went on through the "port unreachable" answers to the
    // third receiver, and so did the sending to it.
    EXPECT_EQ(rig.program->state().engine.watchdog_time, 10u * kDatagrams);
    for (const auto& r : rig.program->forwarder().receivers()) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(r.sent, static_cast<uint64_t>(kDatagrams));
    }
    EXPECT_EQ(rig.errors.str(), "");
}

// Left channel of 10 ms of what the loopback mixed.
void render(audio::OpenALSoundLibrary& lib, std::vector<float>& left) {
    std::vector<float> block(2 * 441);
    ASSERT_TRUE(lib.renderFrames(block.data(), 441));
    for (std::size_t i = 0; i < block.size(); i += 2) left.push_back(block[i]);
}

TEST(Forwarding, TheSoundIsTheSameWithForwardingToAReceiverThatIsGone) {
    constexpr int kDatagrams = 200;
    std::vector<float> without, with;
    test::UdpReceiver dashboard;
    for (const bool forwarding : {false, true}) {
        auto lib = audio::OpenALSoundLibrary::createLoopback(44100);
        ASSERT_TRUE(lib);
        std::vector<std::string> forward;
        if (forwarding)
            forward = {"127.0.0.1:" + std::to_string(test::freeUdpPort()),
                       "127.0.0.1:" + std::to_string(dashboard.port())};
        {
            Rig rig(*lib, forward);
            ASSERT_EQ(rig.program->forwarder().receivers().size(), forward.size());
            std::vector<float>& out = forwarding ? with : without;
            for (int i = 0; i < kDatagrams; ++i) {
                rig.program->onDatagram(datagram(i));
                render(*lib, out);
                dashboard.drain();
            }
        }
        lib->dsQuit();
    }
    double sum = 0;
    for (float v : without) sum += double(v) * v;
    ASSERT_GT(std::sqrt(sum / double(without.size())), 0.01) << "the FZR's built-in set did not sound";
    EXPECT_EQ(with, without);
    EXPECT_EQ(dashboard.received.size(), static_cast<std::size_t>(kDatagrams));
}

}  // namespace
}  // namespace ronka
