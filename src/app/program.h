#pragma once
// The program's life without its windows: the state every window shares,
// start-up (settings, listener, sound library, system sounds) and shutdown
// (buffers freed, sound library closed, settings written). The Qt program
// builds one Program over its own services; tests build one over fakes and
// a poll reactor, and feed it real datagrams.

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/load_guard.h"
#include "app/settings_file.h"
#include "audio/sound_library.h"
#include "resources/sound_numbers.h"
#include "core/messages.h"
#include "engine/engine.h"
#include "engine/engine_state.h"
#include "telemetry/forwarder.h"
#include "telemetry/reactor.h"
#include "telemetry/socket_control.h"

namespace ronka::app {

// The interface sounds the program holds (the car selection screen loads its
// tune itself).
inline constexpr auto kUiSoundNumbers = res::snd::kHeldByProgram;

// Where the window is put when the settings hold a negative position.
inline constexpr int32_t kFallbackTop = 5000;
inline constexpr int32_t kFallbackLeft = 6000;

// The state label when the listener could not be opened, and when the
// settings cannot be saved.
inline constexpr const char* kTextSocketError = "Err";
inline constexpr const char* kTextSettingsNotSaved = "SETTINGS NOT SAVED";

// Changed settings are written this long after the first change, so at most
// once in this time.
inline constexpr int32_t kSettingsWriteDelayMs = 1000;

// Everything the windows share, owned by main and passed by reference.
struct AppState {
    Settings settings{};  // knobs, port, mode, preview volume, layers, position
    engine::EngineState engine{settings.vol_knob, settings.layer_table};
    std::array<std::string, 20> car_code{};  // 1..19 from the car table
    int32_t current_tab = 1;
    int32_t select_music_on = 1;
    // 1 while the editor holds changes of the set that are not saved.
    int32_t modified_flag = 0;
    // The folder of the WAV picked last in the import window during this
    // run (ending in a separator; empty until one is picked; not saved).
    std::string import_last_dir;
    // Interface sound handles by number (101..108; 0 when not loaded).
    std::array<audio::SoundBuffer, 9> ui_snd{};
    bool listening = false;  // the listener was opened at start-up
    int32_t listen_port = 0;   // the port it was opened on
    std::string listen_error;  // why it could not be opened ("address in use"); empty while listening

    AppState() = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    audio::SoundBuffer uiSound(int number) const {
        return number >= 100 && number <= 108 ? ui_snd[static_cast<std::size_t>(number - 100)] : 0;
    }
};

// The bytes of the interface sound `number` (resources/wave/<number>.wav
// under the program's root); empty when there is none or it is implausibly
// big for one.
std::vector<uint8_t> readInterfaceSound(const std::string& root, int number);

struct ProgramServices {
    audio::SoundLibrary& sound;
    Messages& messages;
    telemetry::Reactor& reactor;  // delivers socket readiness on the program's thread
    engine::Timer& fuelTimer;
    engine::RandomSource& random;
    engine::KeyState& keys;
    engine::StatusView& view;
    // The data folder (Sounds, resources: only read) and the user folder
    // (ronka.dat, User Files: read and written); the same folder unless the
    // program is installed (core/program_folders.h).
    std::string dataRoot;
    std::string userRoot;
    engine::Timer& settingsTimer;  // off at first; its tick calls onSettingsTimerTick
    std::ostream& errors;          // what the user must know of (standard error)
    // Where every received datagram is sent on, as HOST:PORT texts (the
    // options file's forward entries and --forward).
    std::vector<std::string> forward = {};
};

class Program {
public:
    explicit Program(ProgramServices services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up after the window exists: settings read (a default file
    // written first when there is none; the defaults, said on the status and
    // on standard error, when there is no file to read), window position
    // made sane, the listener opened ("Err" when the socket control cannot
    // start or the port cannot be had, with the reason on standard error),
    // the sound library opened, system and interface sounds loaded, the
    // knob, mode and layer switches set, the forwarding receivers taken (a
    // malformed one, or the program's own listening address, is said on
    // standard error and left out). Nothing here fails the program.
    void startUp();

    // Shutdown: every buffer freed, the sound library closed, the settings
    // written with the window's position at this moment.
    void shutDown(int32_t winTop, int32_t winLeft);

    // A datagram from the socket. It is sent on to the forwarding receivers
    // at once, as it came; then it is handled as one load (a car change may
    // come with it): one that arrives while a load runs waits for it to end,
    // and only the newest of those is handled.
    void onDatagram(std::span<const uint8_t> data);

    // The watchdog timer's tick (every 100 ms).
    void onWatchdogTick() { engine_.onWatchdogTick(); }
    void onFuelTimerTick() { engine_.onFuelTimerTick(); }

    // Something the settings file holds has changed (a knob, a layer switch,
    // the mode, the port, the window position, the import preview volume):
    // the file is written when the settings timer fires, so at most once per
    // period however often things change.
    void settingsChanged();
    void onSettingsTimerTick();
    // Writes the settings file now when it would differ from what was last
    // read or written. True when the file holds the settings in memory.
    bool saveSettings();

    AppState& state() { return state_; }
    engine::Engine& engine() { return engine_; }
    telemetry::SocketControl& socket() { return socket_; }
    // Every load of a car's sounds goes through here (see LoadGuard).
    LoadGuard& loads() { return loads_; }
    const telemetry::Forwarder& forwarder() const { return forwarder_; }
    // Built-in recordings and interface sounds are read from dataRoot; the
    // user's sets (every path of soundset and the import) and ronka.dat
    // belong to userRoot.
    const std::string& dataRoot() const { return sv_.dataRoot; }
    const std::string& userRoot() const { return sv_.userRoot; }
    std::string settingsPath() const;

private:
    void handleDatagram(std::span<const uint8_t> data);
    void openListener();
    void startForwarding();
    bool writeSettings();
    void settingsNotSaved(const std::string& reason);

    ProgramServices sv_;
    AppState state_;
    LoadGuard loads_;
    engine::Engine engine_;
    telemetry::SocketControl socket_;
    telemetry::Forwarder forwarder_;
    bool started_ = false;
    std::string savedSettings_;       // what the file holds, as far as we know
    bool settingsReadOnly_ = false;   // the file could not be read: never written over
    bool settingsFailing_ = false;    // the last write failed (said once)
};

}  // namespace ronka::app
