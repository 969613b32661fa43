// A flood of datagrams through the program's real event loop: the loop
// keeps delivering its timers and the sound ends on the last datagram sent.
// RONKA_FLOOD_SECONDS sets the flood's length (default 2 s at 20,000 a
// second); the measured figures are recorded with the test's result.

#include <gtest/gtest.h>


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/program.h"
#include "core/number.h"
#include "engine/random_source.h"
#include "engine/timer.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"
#include "ui/qt/qt_reactor.h"

namespace {

using namespace ronka;

TEST(Flood, TheLoopStaysResponsiveAndTheSoundFollowsTheLastDatagram) {
    const double seconds = std::getenv("RONKA_FLOOD_SECONDS") ? std::atof(std::getenv("RONKA_FLOOD_SECONDS")) : 2.0;
    constexpr int kPerSecond = 20000;

    const int port = test::freeUdpPort();

    // A program directory of its own, with the built media.
    test::TempDir root;
    std::filesystem::create_directory_symlink(std::filesystem::path(RONKA_MEDIA_DIR) / "Sounds", root / "Sounds");

    test::FakeSoundLibrary sound;
    test::FakeMessages messages;
    ui::QtReactor reactor;
    engine::VirtualTimer fuel([] { return int64_t{0}; }, 3000, false);
    engine::SeededRandom random(1);
    engine::NoKeys keys;
    engine::NullStatusView view;
    engine::VirtualTimer settingsTimer([] { return int64_t{0}; }, app::kSettingsWriteDelayMs, false);
    app::Program program({sound, messages, reactor, fuel, random, keys, view, root.str(), root.str(), settingsTimer, std::cerr});
    program.startUp();
    program.state().settings.outgauge_port = port;
    ASSERT_GT(program.socket().ListenTo("UDP", port), 0);

    std::atomic<bool> done{false};
    std::atomic<long> sent{0};
    std::thread sender([&] {
        const test::UdpSender to(port);
        telemetry::OutGaugeFrame f;
        f.car = "FZR";
        f.gear = 4;
        f.throttle = 1.0f;
        const auto start = std::chrono::steady_clock::now();
        const long total = static_cast<long>(seconds * kPerSecond);
        for (long i = 0; i < total; ++i) {
            f.time = static_cast<uint32_t>(i + 1);
            f.rpm = i + 1 == total ? 7000.0f : 3000.0f + static_cast<float>(i % 3000);
            to.send(telemetry::encodeOutGauge(f));
            sent.fetch_add(1);
            std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / kPerSecond));
        }
        // The last datagram of a flood may be dropped by the system when the
        // receive buffer is full (a slower build, a busy machine): the
        // simulator's next ones, at its own pace, carry the same state.
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            f.time = static_cast<uint32_t>(total + i + 1);
            to.send(telemetry::encodeOutGauge(f));
        }
        done = true;
    });

    // A 10 ms timer stands for the window: repaints and clicks are served
    // between the same socket events.
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0, maxGap = 0, ticks = 0, doneAt = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        maxGap = std::max(maxGap, now - lastTick);
        lastTick = now;
        ++ticks;
        if (done && doneAt < 0) doneAt = now;
        if (doneAt >= 0 && now - doneAt > 300) loop.quit();
    });
    tick.start();
    loop.exec();
    sender.join();

    const double ran = static_cast<double>(clock.elapsed()) / 1000.0;
    RecordProperty("datagrams_sent", static_cast<int>(sent));
    RecordProperty("max_tick_gap_ms", static_cast<int>(maxGap));
    RecordProperty("ticks_per_second", static_cast<int>(static_cast<double>(ticks) / ran));
    std::printf("flood: %ld datagrams in %.1f s, timer ticks %.0f/s (10 ms timer), longest gap %lld ms\n",
                sent.load(), ran, static_cast<double>(ticks) / ran, static_cast<long long>(maxGap));

    // The timers were not starved...
    EXPECT_GT(static_cast<double>(ticks), 0.25 * ran * 100);
    // ...and the engine band ends pitched by the last datagram's 7000 rpm.
    const auto band = program.state().engine.builtin[static_cast<std::size_t>(engine::bi::engine(6))];
    ASSERT_NE(band, 0) << "car " << program.state().engine.cur_car << ", " << sound.calls.size() << " calls";
    EXPECT_EQ(sound.find(band)->rate, toInt32(7000.0 * 4.8 - 1600.0));
    program.shutDown(0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
