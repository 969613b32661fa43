/*
 * Plays a drive file through the engine on a virtual clock and renders its sound offline.
 * renderDrive opens a loopback mixer and builds an EngineRig over it. It then repeatedly picks the
 * earliest of three moments: the next row, the next fuel-timer tick and the next watchdog tick. It
 * renders audio up to that moment and delivers that one event. The rig's clock moves only after
 * the audio up to it is rendered, so the fuel timer reads the time of the event being handled;
 * writeWav16 turns the collected float frames into a 16-bit file.
 */
#include "render_session.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "app/settings_file.h"
#include "audio/openal_sound_library.h"
#include "core/messages.h"
#include "engine/engine.h"

namespace ronka::render {

namespace {

// Watchdog ticks fall every 100 ms of virtual time, the first at 100.
constexpr int64_t kWatchdogMs = 100;
// Frames per render call; the block buffer holds two floats per frame.
constexpr int kBlockFrames = 1024;

// Starts from the defaults, then reads ronka.dat from the user folder, or from root when there is
// no separate one, if the file exists. The command-line mode and knob win over both. A knob sets
// both values of every car's pair.
app::Settings settingsFor(const RenderOptions& options) {
    app::Settings settings = app::defaultSettings();
    const std::string path =
        (std::filesystem::path(options.userRoot.value_or(options.root)) / app::kSettingsFileName).string();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) app::readSettingsFile(path, settings);
    if (options.userMode) settings.user_mode = *options.userMode;
    if (options.knob)
        for (auto& car : settings.vol_knob) car = {*options.knob, *options.knob};
    return settings;
}

}  // namespace

// Members are built in their declared order. So settings_ exists before state_ reads its knob and
// layer tables, and fuelTimer_'s clock reads nowMs_ through this.
EngineRig::EngineRig(audio::SoundLibrary& lib, const RenderOptions& options)
    : lib_(lib),
      settings_(settingsFor(options)),
      fuelTimer_([this] { return nowMs_; }, 3000, false),
      random_(options.seed),
      state_(settings_.vol_knob, settings_.layer_table),
      engine_(state_, engine::EngineServices{lib, messages_, fuelTimer_, random_, keys_, view_, options.root,
                                             options.userRoot.value_or(options.root)}) {
    // Start-up as the program does it.
    engine::startUp(state_, view_, settings_.user_mode);
    engine_.loadSystemBuffers();
}

// Buffers are freed while the sound library the rig borrows is still open.
EngineRig::~EngineRig() { engine_.freeAllBuffers(); }

std::optional<RenderStats> renderDrive(const RenderOptions& options, const telemetry::DriveFile& drive,
                                       const FrameSink& sink, std::string* error, const RowHook& beforeRow) {
    RenderStats stats;
    auto lib = audio::OpenALSoundLibrary::createLoopback(options.sampleRate);
    if (!lib || !lib->isOpen()) {
        if (error) *error = "cannot open an OpenAL Soft loopback device";
        return std::nullopt;
    }
    auto rig = std::make_unique<EngineRig>(*lib, options);
    engine::Engine& eng = rig->engine();
    engine::VirtualTimer& fuelTimer = rig->fuelTimer();

    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * 2);
    int64_t framesDone = 0;
    // Renders whole blocks up to the frame of ms, then sets the clock. For example, 150 ms at
    // 44100 Hz is 6615 frames: six blocks of 1024 and one of 471. A moment already reached renders
    // nothing.
    auto renderUntil = [&](int64_t ms) {
        const int64_t target = ms * options.sampleRate / 1000;
        while (framesDone < target) {
            const int n = static_cast<int>(std::min<int64_t>(kBlockFrames, target - framesDone));
            lib->renderFrames(block.data(), n);
            sink(block.data(), n);
            framesDone += n;
        }
        rig->setNow(ms);
    };

    std::vector<uint8_t> datagram;
    std::size_t next = 0;
    int64_t nextWatchdog = kWatchdogMs;
    // The end is the last row's time plus the tail; with no rows, only the tail is rendered.
    const int64_t endMs = (drive.rows.empty() ? 0 : static_cast<int64_t>(drive.rows.back().tMs)) + options.tailMs;
    for (;;) {
        const int64_t rowAt =
            next < drive.rows.size() ? static_cast<int64_t>(drive.rows[next].tMs) : std::numeric_limits<int64_t>::max();
        const int64_t fuelAt = fuelTimer.nextTick().value_or(std::numeric_limits<int64_t>::max());
        // Each pass handles one event, and on a tie the others wait for the next pass at the same
        // moment, which renders nothing more. For a row and the watchdog both at 200 ms, the tick
        // runs, nextWatchdog moves to 300, and then the row goes.
        const int64_t at = std::min({rowAt, fuelAt, nextWatchdog});
        if (at > endMs) break;
        renderUntil(at);
        // Timer ticks first: a tick and a datagram due at the same moment
        // meet as if the tick had come a hair earlier.
        if (at == nextWatchdog) {
            eng.onWatchdogTick();
            ++stats.watchdogTicks;
            nextWatchdog += kWatchdogMs;
        } else if (at == fuelAt) {
            fuelTimer.markFired();
            eng.onFuelTimerTick();
            ++stats.fuelTicks;
        } else {
            if (beforeRow) beforeRow(*rig, next);
            datagram = telemetry::encodeOutGauge(drive.rows[next].frame);
            eng.onDatagram(datagram);
            ++stats.datagrams;
            ++next;
        }
    }
    // Fills the rest up to the end, since the last event can lie before it.
    renderUntil(endMs);
    stats.frames = framesDone;
    stats.warnings = rig->warnings();
    // The rig goes before the library is shut down, so its destructor can still free buffers.
    // Warnings are copied out first because they live in the rig.
    rig.reset();
    lib->dsQuit();
    return stats;
}

bool writeWav16(const std::string& path, const std::vector<float>& interleavedStereo, int sampleRate,
                std::string* error) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        // With no file handle, sf_strerror(nullptr) gives the error of the failed open.
        if (error) *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Full scale maps to 32767 and nothing wraps.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Frames are pairs of floats, and success needs every frame written; the file is closed either
    // way.
    const sf_count_t frames = static_cast<sf_count_t>(interleavedStereo.size() / 2);
    const bool ok = sf_writef_float(f, interleavedStereo.data(), frames) == frames;
    if (!ok && error) *error = path + ": " + sf_strerror(f);
    sf_close(f);
    return ok;
}

}  // namespace ronka::render
