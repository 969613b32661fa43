#pragma once
// The program's life without its windows: the state every window shares,
// start-up (settings, listener, sound library, system sounds) and shutdown
// (buffers freed, sound library closed, settings written). The Qt program
// builds one Program over its own services; tests build one over fakes and
// a poll reactor, and feed it real datagrams.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/settings_file.h"
#include "audio/sound_library.h"
#include "core/messages.h"
#include "engine/engine.h"
#include "engine/engine_state.h"
#include "telemetry/reactor.h"
#include "telemetry/socket_control.h"

namespace ronka::app {

// The interface sounds, by their resource numbers 101..108 (105 belongs to
// the car selection screen and is not held here).
inline constexpr std::array<int, 7> kUiSoundNumbers{101, 102, 103, 104, 106, 107, 108};

// Where the window is put when the settings hold a negative position.
inline constexpr int32_t kFallbackTop = 5000;
inline constexpr int32_t kFallbackLeft = 6000;

// Everything the windows share, owned by main and passed by reference.
struct AppState {
    Settings settings{};  // knobs, port, mode, preview volume, layers, position
    engine::EngineState engine{settings.vol_knob, settings.layer_table};
    std::array<std::string, 20> car_code{};  // 1..19 from the car table
    int32_t current_tab = 1;
    int32_t select_music_on = 1;
    // Interface sound handles by number (101..108; 0 when not loaded).
    std::array<audio::SoundBuffer, 9> ui_snd{};
    bool listening = false;  // the listener was opened at start-up

    AppState() = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    audio::SoundBuffer uiSound(int number) const {
        return number >= 100 && number <= 108 ? ui_snd[static_cast<std::size_t>(number - 100)] : 0;
    }
};

struct ProgramServices {
    audio::SoundLibrary& sound;
    Messages& messages;
    telemetry::Reactor& reactor;  // delivers socket readiness on the program's thread
    engine::Timer& fuelTimer;
    engine::RandomSource& random;
    engine::KeyState& keys;
    engine::StatusView& view;
    std::string root;  // the program's directory: Sounds, resources, User Files, ronka.dat
};

class Program {
public:
    explicit Program(ProgramServices services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up after the window exists: settings read (a default file
    // written first when there is none), window position made sane, the
    // listener opened (status "Err" when the socket control cannot start),
    // the sound library opened, system and interface sounds loaded, the
    // knob, mode and layer switches set. Nothing here fails the program.
    void startUp();

    // Shutdown: every buffer freed, the sound library closed, the settings
    // written with the window's position at this moment.
    void shutDown(int32_t winTop, int32_t winLeft);

    // The watchdog timer's tick (every 100 ms).
    void onWatchdogTick() { engine_.onWatchdogTick(); }
    void onFuelTimerTick() { engine_.onFuelTimerTick(); }

    AppState& state() { return state_; }
    engine::Engine& engine() { return engine_; }
    telemetry::SocketControl& socket() { return socket_; }
    const std::string& root() const { return sv_.root; }
    std::string settingsPath() const;

private:
    ProgramServices sv_;
    AppState state_;
    engine::Engine engine_;
    telemetry::SocketControl socket_;
    bool started_ = false;
};

}  // namespace ronka::app
