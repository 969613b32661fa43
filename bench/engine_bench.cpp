// What the sound engine costs: one datagram in user mode with every layer
// on (against the recording fake, also through the program's datagram path,
// and against OpenAL Soft's output), a car change that loads 33 one-second
// WAV files, and rendering the FZR demo drive offline.
//
//   build/bench/engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "app/program.h"
#include "audio/openal_sound_library.h"
#include "drive/demo_drives.h"
#include "engine/random_source.h"
#include "engine/timer.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "udp_test_helpers.h"
#include "render_session.h"
#include "soundset/slots.h"
#include "telemetry/outgauge_frame.h"
#include "telemetry/poll_reactor.h"

namespace {

namespace fs = std::filesystem;
using namespace ronka;

// A scratch program directory removed at exit.
struct ScratchRoot {
    fs::path path;
    ScratchRoot() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("ronka-bench-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~ScratchRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The XRT turbo demo drive as datagrams, without its first row (which
// changes the car and is not what a datagram usually costs).
std::vector<std::vector<uint8_t>> xrtDatagrams() {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& d : drive::makeDemoDrives())
        if (d.fileName == "xrt_turbo.csv")
            for (const auto& row : d.rows) out.push_back(telemetry::encodeOutGauge(row.frame));
    return out;
}

void datagram(benchmark::State& state, audio::SoundLibrary& lib) {
    render::RenderOptions o;
    o.root = RONKA_MEDIA_DIR;  // the example XRT user set
    o.userMode = 1;
    render::EngineRig rig(lib, o);
    const auto datagrams = xrtDatagrams();
    rig.engine().onDatagram(datagrams.front());  // the car change
    std::size_t i = 1;
    for (auto _ : state) {
        rig.engine().onDatagram(datagrams[i]);
        if (++i == datagrams.size()) i = 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DatagramUserSetFake(benchmark::State& state) {
    test::FakeSoundLibrary lib;
    datagram(state, lib);
}
BENCHMARK(BM_DatagramUserSetFake);

// The same datagrams through the program's own path (one load at a time,
// warnings gathered), over the same recording fake; with the argument's
// number of forwarding receivers on loopback (which never read: the system
// drops what their full queues cannot take, as it would for a stalled one).
void BM_DatagramThroughProgramFake(benchmark::State& state) {
    std::vector<std::unique_ptr<test::UdpReceiver>> receivers;
    std::vector<std::string> forward;
    for (int64_t r = 0; r < state.range(0); ++r) {
        receivers.push_back(std::make_unique<test::UdpReceiver>());
        forward.push_back("127.0.0.1:" + std::to_string(receivers.back()->port()));
    }
    ScratchRoot root;
    fs::create_directory_symlink(fs::path(RONKA_MEDIA_DIR) / "User Files", root.path / "User Files");
    app::Settings settings = app::defaultSettings();
    settings.user_mode = 1;
    settings.outgauge_port = 0;  // any free port: nothing is sent to it
    app::writeSettingsFile((root.path / app::kSettingsFileName).string(), settings);
    test::FakeSoundLibrary lib;
    test::FakeMessages messages;
    telemetry::PollReactor reactor;
    engine::VirtualTimer fuel([] { return int64_t{0}; }, 3000, false);
    engine::VirtualTimer settingsTimer([] { return int64_t{0}; }, app::kSettingsWriteDelayMs, false);
    engine::SeededRandom random(1);
    engine::NoKeys keys;
    engine::NullStatusView view;
    std::ostringstream errors;
    app::Program program({lib, messages, reactor, fuel, random, keys, view, root.path.string(), root.path.string(),
                          settingsTimer, errors, forward});
    program.startUp();
    const auto datagrams = xrtDatagrams();
    program.onDatagram(datagrams.front());  // the car change
    std::size_t i = 1;
    for (auto _ : state) {
        program.onDatagram(datagrams[i]);
        if (++i == datagrams.size()) i = 1;
    }
    state.SetItemsProcessed(state.iterations());
    program.shutDown(0, 0);
}
BENCHMARK(BM_DatagramThroughProgramFake)->Arg(0)->Arg(2);

// The output the program opens: the default device, or where there is none
// (as on a build machine) the null output mixing in real time.
void BM_DatagramUserSetOpenAL(benchmark::State& state) {
    auto lib = audio::OpenALSoundLibrary::createOutput();
    if (!lib || !lib->isOpen()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    datagram(state, *lib);
    lib->dsQuit();
}
BENCHMARK(BM_DatagramUserSetOpenAL);

// A one-second 16-bit mono tone.
void writeSecond(const fs::path& path, double hz) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    std::vector<float> x(44100);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.5f * float(std::sin(2 * 3.141592653589793 * hz * double(i) / 44100));
    sf_writef_float(f, x.data(), static_cast<sf_count_t>(x.size()));
    sf_close(f);
}

// Each iteration changes the car twice: into an XRT set of 33 one-second
// files (every slot loaded) and into an XFG without files.
void BM_CarChange33Wavs(benchmark::State& state) {
    ScratchRoot root;
    fs::create_directories(root.path / "User Files" / "XRT");
    fs::create_directories(root.path / "User Files" / "XFG");
    for (const auto& s : soundset::kSlots)
        writeSecond(soundset::slotFilePath(root.path.string(), "XRT", s), 100.0 + s.order);
    auto lib = audio::OpenALSoundLibrary::createOutput();
    if (!lib || !lib->isOpen()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    {
        render::RenderOptions o;
        o.root = root.path.string();
        o.userMode = 1;
        render::EngineRig rig(*lib, o);
        telemetry::OutGaugeFrame f;
        f.time = 1;
        f.rpm = 3000;
        f.gear = 1;
        f.car = "XRT";
        const auto xrt = telemetry::encodeOutGauge(f);
        f.car = "XFG";
        const auto xfg = telemetry::encodeOutGauge(f);
        for (auto _ : state) {
            rig.engine().onDatagram(xrt);
            rig.engine().onDatagram(xfg);
        }
        state.counters["files_per_change"] = double(soundset::kSlotCount);
    }
    lib->dsQuit();
}
BENCHMARK(BM_CarChange33Wavs)->Unit(benchmark::kMillisecond);

// The FZR demo drive rendered offline; x_realtime is seconds of sound per
// second of CPU time.
void BM_RenderFzrDemo(benchmark::State& state) {
    telemetry::DriveFile drive;
    for (auto& d : drive::makeDemoDrives())
        if (d.fileName == "fzr_demo.csv") drive.rows = d.rows;
    render::RenderOptions o;
    o.root = RONKA_MEDIA_DIR;
    o.userMode = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        std::string error;
        const auto stats = render::renderDrive(o, drive, [](const float* f, int) { benchmark::DoNotOptimize(f); }, &error);
        if (!stats) {
            state.SkipWithError(error.c_str());
            return;
        }
        frames += stats->frames;
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / o.sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFzrDemo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
