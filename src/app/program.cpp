#include "app/program.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/status_view.h"
#include "telemetry/outgauge.h"

namespace ronka::app {

namespace {

// The bytes of a file; empty when it cannot be read or is implausibly big
// for an interface sound.
std::vector<uint8_t> readSmallFile(const std::filesystem::path& path) {
    constexpr std::uintmax_t kLimit = 16u << 20;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kLimit) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Program::Program(ProgramServices services)
    : sv_(std::move(services)),
      engine_(state_.engine, engine::EngineServices{sv_.sound, sv_.messages, sv_.fuelTimer, sv_.random, sv_.keys,
                                                    sv_.view, sv_.root}),
      socket_(sv_.reactor) {
    // Every datagram from any sender goes to the engine; nothing in it is
    // used as a path, a file name or a command.
    socket_.Received = [this](telemetry::SocketHandle, std::span<const uint8_t> data) { engine_.onDatagram(data); };
}

Program::~Program() = default;

std::string Program::settingsPath() const {
    return (std::filesystem::path(sv_.root) / kSettingsFileName).string();
}

void Program::startUp() {
    AppState& s = state_;
    engine::EngineState& e = s.engine;
    sv_.view.setStatusText(engine::kTextIdle);

    // Values the file does not hold stay 0, as on a fresh start.
    s.settings = Settings{};
    loadOrCreateSettings(settingsPath(), s.settings);
    if (s.settings.win_top < 0) s.settings.win_top = kFallbackTop;
    if (s.settings.win_left < 0) s.settings.win_left = kFallbackLeft;

    if (!socket_.Initilize("Ronkaport")) {
        sv_.view.setStatusText("Err");
    } else {
        s.listening = socket_.ListenTo("UDP", s.settings.outgauge_port) > 0;
    }

    sv_.sound.dsInit2(0, 2);
    sv_.sound.dsSetFormat(44100, 16, 2);
    sv_.sound.dsSetGlobalFocus(1);

    engine_.loadSystemBuffers();
    for (int number : kUiSoundNumbers) {
        const auto bytes = readSmallFile(std::filesystem::path(sv_.root) / "resources" / "wave" /
                                         (std::to_string(number) + ".wav"));
        s.ui_snd[static_cast<std::size_t>(number - 100)] = bytes.empty() ? 0 : sv_.sound.dsCreateDSB(bytes, 1, nullptr);
    }

    engine::startUpState(e, s.settings.user_mode);
    s.settings.user_mode = e.user_mode;
    sv_.view.setKnob(engine::knobPicture(10), "10");
    sv_.view.setModePicture(e.user_mode ? engine::kModePictureUser : engine::kModePictureBuiltin);
    for (int k = 0; k < engine::kLayers; ++k) sv_.view.setMutePicture(k, engine::mutePicture(k, e.layerOn(k)));
    for (const auto& car : telemetry::kCarTable)
        s.car_code[static_cast<std::size_t>(car.index)] = std::string(car.code);
    started_ = true;
}

void Program::shutDown(int32_t winTop, int32_t winLeft) {
    if (!started_) return;
    started_ = false;
    socket_.Terminate();
    engine_.freeAllBuffers();
    for (auto& b : state_.ui_snd) sv_.sound.dsFree(b);
    sv_.sound.dsQuit();
    state_.settings.user_mode = state_.engine.user_mode;
    state_.settings.win_top = winTop;
    state_.settings.win_left = winLeft;
    writeSettingsFile(settingsPath(), state_.settings);
}

}  // namespace ronka::app
