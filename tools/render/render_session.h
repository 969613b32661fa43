#pragma once
// Running the sound engine on a drive in virtual time, without a window or a
// network: datagrams and timer ticks are delivered in time order and the mix
// between them is rendered through an offline loopback device.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "audio/sound_library.h"
#include "core/messages.h"
#include "engine/engine.h"
#include "telemetry/drive_file.h"

namespace ronka::render {

struct RenderOptions {
    std::string root;               // holds "Sounds", "User Files" and perhaps "ronka.dat"
    // Installed: the user folder, with the user's "User Files" and perhaps
    // "ronka.dat", apart from root (the data folder). None: root has them.
    std::optional<std::string> userRoot;
    std::optional<int> userMode;    // overrides the settings file (1 user sets, 0 built-in)
    std::optional<int> knob;        // overrides every car's knob, 0..24
    uint64_t seed = 1;              // random source of the one-shots
    int tailMs = 1000;              // rendered after the last datagram
    int sampleRate = 44100;
};

struct RenderStats {
    std::size_t datagrams = 0;
    std::size_t watchdogTicks = 0;
    std::size_t fuelTicks = 0;
    int64_t frames = 0;
    std::vector<std::string> warnings;  // unreadable WAV files
};

// Unreadable files are collected for the caller instead of shown.
class CollectingMessages final : public Messages {
public:
    explicit CollectingMessages(std::vector<std::string>& out) : out_(out) {}
    void warning(const std::string& text) override { out_.push_back(text); }
    void inform(const std::string& text) override { out_.push_back(text); }
    bool askYesNo(const std::string&, const std::string&) override { return false; }

private:
    std::vector<std::string>& out_;
};

// The engine as the program sets it up at start-up, over any sound library
// and on a virtual clock: settings read from the user folder's ronka.dat (never
// written) with the options' overrides, system sounds loaded. The render
// tool, tests and benchmarks drive it.
class EngineRig {
public:
    EngineRig(audio::SoundLibrary& lib, const RenderOptions& options);
    ~EngineRig();
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    engine::Engine& engine() { return engine_; }
    engine::VirtualTimer& fuelTimer() { return fuelTimer_; }
    audio::SoundLibrary& sound() { return lib_; }
    Messages& messages() { return messages_; }
    // Moves the virtual clock the fuel timer reads.
    void setNow(int64_t ms) { nowMs_ = ms; }
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    audio::SoundLibrary& lib_;
    int64_t nowMs_ = 0;
    std::vector<std::string> warnings_;
    app::Settings settings_;
    CollectingMessages messages_{warnings_};
    engine::VirtualTimer fuelTimer_;
    engine::SeededRandom random_;
    engine::NoKeys keys_;
    engine::NullStatusView view_;
    engine::EngineState state_;
    engine::Engine engine_;
};

// Calls sink with consecutive blocks of interleaved stereo float frames.
using FrameSink = std::function<void(const float* frames, int count)>;

// Called right before the datagram of a row is handled, with the engine as
// the drive so far has left it: the place to act as a window would (the
// editor opening and starting a test run).
using RowHook = std::function<void(EngineRig& rig, std::size_t row)>;

// Renders the drive. Returns nothing and sets *error when the mixer cannot
// be opened.
std::optional<RenderStats> renderDrive(const RenderOptions& options, const telemetry::DriveFile& drive,
                                       const FrameSink& sink, std::string* error, const RowHook& beforeRow = {});

// Writes 16-bit stereo WAV at the given rate. False with *error on failure.
bool writeWav16(const std::string& path, const std::vector<float>& interleavedStereo, int sampleRate,
                std::string* error);

}  // namespace ronka::render
