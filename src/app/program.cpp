#include "app/program.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/atomic_file.h"
#include "engine/status_view.h"
#include "resources/sound_numbers.h"
#include "telemetry/outgauge.h"
#include "telemetry/socket_errors.h"

namespace ronka::app {

std::vector<uint8_t> readInterfaceSound(const std::string& root, int number) {
    constexpr std::uintmax_t kLimit = 16u << 20;
    const auto path = (std::filesystem::path(root) / res::snd::fileOf(number)).make_preferred();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kLimit) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Program::Program(ProgramServices services)
    : sv_(std::move(services)),
      loads_(sv_.messages),
      engine_(state_.engine, engine::EngineServices{sv_.sound, loads_.warnings(), sv_.fuelTimer, sv_.random,
                                                    sv_.keys, sv_.view, sv_.dataRoot, sv_.userRoot}),
      socket_(sv_.reactor) {
    // Every datagram from any sender goes to the engine; nothing in it is
    // used as a path, a file name or a command.
    socket_.Received = [this](telemetry::SocketHandle, std::span<const uint8_t> data) { onDatagram(data); };
}

Program::~Program() = default;

std::string Program::settingsPath() const {
    return (std::filesystem::path(sv_.userRoot) / kSettingsFileName).string();
}

void Program::startUp() {
    AppState& s = state_;
    engine::EngineState& e = s.engine;
    sv_.view.setStatusText(engine::kTextIdle);

    // Values a short file does not hold stay 0, as on a fresh start; with no
    // file to read at all the program runs on the defaults.
    s.settings = Settings{};
    const SettingsLoad load = loadOrCreateSettings(settingsPath(), s.settings);
    if (load.result == SettingsLoad::Result::Read) savedSettings_ = formatSettings(s.settings);
    // A file that is there but cannot be read may still hold the user's
    // settings: it is never written over.
    settingsReadOnly_ = load.result == SettingsLoad::Result::Unreadable;
    if (load.result != SettingsLoad::Result::Read) settingsNotSaved(load.reason);
    if (s.settings.win_top < 0) s.settings.win_top = kFallbackTop;
    if (s.settings.win_left < 0) s.settings.win_left = kFallbackLeft;

    openListener();
    startForwarding();

    sv_.sound.dsInit2(0, 2);
    sv_.sound.dsSetFormat(44100, 16, 2);
    sv_.sound.dsSetGlobalFocus(1);

    loads_.run([this] { engine_.loadSystemBuffers(); });
    for (int number : kUiSoundNumbers) {
        const auto bytes = readInterfaceSound(sv_.dataRoot, number);
        s.ui_snd[static_cast<std::size_t>(number - 100)] = bytes.empty() ? 0 : sv_.sound.dsCreateDSB(bytes, 1, nullptr);
    }

    engine::startUp(e, sv_.view, s.settings.user_mode);
    s.settings.user_mode = e.user_mode;
    for (const auto& car : telemetry::kCarTable)
        s.car_code[static_cast<std::size_t>(car.index)] = std::string(car.code);
    started_ = true;
}

void Program::openListener() {
    AppState& s = state_;
    s.listening = false;
    s.listen_port = s.settings.outgauge_port;
    if (!socket_.Initilize("Ronkaport")) {
        s.listen_error = "the sockets cannot be started";
    } else {
        const telemetry::SocketHandle h = socket_.ListenTo("UDP", s.listen_port);
        const int err = h > 0 ? socket_.listenError(h) : 0;
        if (h <= 0)
            s.listen_error = "no socket can be made";
        else if (err != 0)
            s.listen_error = telemetry::SocketErrorText(err);
        else
            s.listening = true;
    }
    if (s.listening) return;
    // Nothing will arrive: say so rather than leave the user waiting for
    // sound. The program keeps running; the port dialog says the same.
    sv_.view.setStatusText(kTextSocketError);
    sv_.errors << "ronkavox: cannot listen for OutGauge on UDP port " << s.listen_port << ": " << s.listen_error
               << '\n';
}

void Program::startForwarding() {
    forwarder_.clear();
    for (const std::string& address : sv_.forward) {
        std::string why;
        if (!forwarder_.add(address, state_.listen_port, &why))
            sv_.errors << "ronkavox: not forwarding to " << address << ": " << why << '\n';
    }
    forwarder_.firstFailure = [this](const telemetry::Forwarder::Receiver& r, const std::string& reason) {
        sv_.errors << "ronkavox: forwarding to " << r.address << " fails (" << reason
                   << "); the datagrams it cannot take are dropped\n";
    };
}

void Program::onDatagram(std::span<const uint8_t> data) {
    // The receivers get it first and unchanged, whatever the engine then
    // does with it (a load running, the editor open, a datagram too short).
    forwarder_.forward(data);
    if (!loads_.busy()) {
        loads_.run([&] { handleDatagram(data); });
        return;
    }
    // Handled inside the running load it would start a car change within a
    // car change: it waits, in place of any datagram that waited before it.
    loads_.holdLatest([this, bytes = std::vector<uint8_t>(data.begin(), data.end())] { handleDatagram(bytes); });
}

void Program::handleDatagram(std::span<const uint8_t> data) {
    // A datagram held back while shutdown ran finds the sound library closed.
    if (started_) engine_.onDatagram(data);
}

void Program::settingsChanged() {
    if (started_) sv_.settingsTimer.setEnabled(true);  // a timer already on keeps its period
}

void Program::onSettingsTimerTick() {
    sv_.settingsTimer.setEnabled(false);
    saveSettings();
}

bool Program::saveSettings() {
    state_.settings.user_mode = state_.engine.user_mode;
    if (formatSettings(state_.settings) == savedSettings_) return true;
    return writeSettings();
}

bool Program::writeSettings() {
    if (settingsReadOnly_) return false;
    const std::string text = formatSettings(state_.settings);
    std::string why;
    if (!replaceFileAtomically(settingsPath(), text, &why)) {
        settingsNotSaved(why);
        return false;
    }
    savedSettings_ = text;
    settingsFailing_ = false;
    return true;
}

void Program::settingsNotSaved(const std::string& reason) {
    // Said once, not at every write that fails after it.
    if (settingsFailing_) return;
    settingsFailing_ = true;
    sv_.errors << "ronkavox: the settings cannot be saved: " << settingsPath() << ": " << reason << '\n';
    sv_.view.setStatusText(kTextSettingsNotSaved);
}

void Program::shutDown(int32_t winTop, int32_t winLeft) {
    if (!started_) return;
    started_ = false;
    sv_.settingsTimer.setEnabled(false);
    socket_.Terminate();
    forwarder_.clear();
    engine_.freeAllBuffers();
    for (auto& b : state_.ui_snd) sv_.sound.dsFree(b);
    sv_.sound.dsQuit();
    state_.settings.user_mode = state_.engine.user_mode;
    state_.settings.win_top = winTop;
    state_.settings.win_left = winLeft;
    writeSettings();
}

}  // namespace ronka::app
