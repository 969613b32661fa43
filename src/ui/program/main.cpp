// ronkavox: the program. A small window beside the simulator that listens
// for OutGauge datagrams and plays them through the sound engine.
//
//   ronkavox [--root DIR] [--device NAME] [--forward HOST:PORT]... [--log]
//   ronkavox --list-devices
//
// Where its files are: core/program_folders.h. DIR puts everything in one
// folder.

#include <QApplication>
#include <QDialog>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options_file.h"
#include "app/program.h"
#include "app/single_instance.h"
#include "app/user_folder_setup.h"
#include "core/command_line.h"
#include "core/program_folders.h"
#include "audio/openal_sound_library.h"
#include "resources/bitmaps.h"
#include "engine/random_source.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_logic.h"
#include "ui/program/program_host.h"
#include "ui/qt/process_guard.h"
#include "ui/qt/qt_reactor.h"
#include "ui/qt/qt_services.h"
#include "ui/qt/realtime_kit.h"
#include "ui/qt/style.h"

using namespace ronka;

namespace {

constexpr const char* kProgram = "ronkavox";
constexpr const char* kUsage =
    "Usage: ronkavox [--root DIR] [--device NAME] [--forward HOST:PORT]... [--log]\n"
    "  or:  ronkavox --list-devices\n"
    "Listens for OutGauge telemetry from Live for Speed and plays it as sound.\n"
    "  --root DIR           keep everything in DIR: the recordings (Sounds,\n"
    "                       resources) and your files (User Files, ronka.dat,\n"
    "                       ronkavox.conf)\n"
    "  --device NAME        play on this output device (see --list-devices),\n"
    "                       not on the output_device of ronkavox.conf\n"
    "  --forward HOST:PORT  also send every datagram received, unchanged, to\n"
    "                       HOST:PORT, besides the forward entries of\n"
    "                       ronkavox.conf; may be given more than once\n"
    "  --list-devices       print the names of the output devices and end\n"
    "  --log                also print the car and state texts of the window as\n"
    "                       they change\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "Run from a folder that holds the recordings (Sounds) beside the program, as\n"
    "a build or an unpacked copy does, everything is in that folder. Installed,\n"
    "the recordings come from share/ronkavox beside the program's bin folder,\n"
    "and your sets (User Files/<car>), ronka.dat and ronkavox.conf are kept in\n"
    "$XDG_DATA_HOME/ronkavox (by default ~/.local/share/ronkavox), which the\n"
    "first start makes with an example set for the XRT.\n";

struct Options {
    std::optional<std::string> root;
    std::optional<std::string> device;
    std::vector<std::string> forward;
    bool log = false;
    bool listDevices = false;
};

std::string userSetsFolder(const ProgramFolders& folders) {
    return (std::filesystem::path(folders.user) / "User Files").string();
}

// The command line, read before the window system is touched. Nothing is
// left for Qt: its own options (-platform ...) are not taken here, the
// environment (QT_QPA_PLATFORM) chooses the platform instead.
// --help says where the user's sets are, as found without --root.
std::optional<Options> parseOptions(int argc, char** argv, int& status) {
    if (const auto request = cli::commonRequest(argc, argv); request != cli::Request::Run) {
        const std::string usage = request == cli::Request::Help
                                      ? std::string(kUsage) + "\nYour sets are in " +
                                            userSetsFolder(locateProgramFolders(std::nullopt, argv[0])) + "\n"
                                      : std::string(kUsage);
        status = cli::answer(request, kProgram, usage);
        return std::nullopt;
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--log") {
            o.log = true;
        } else if (a == "--list-devices") {
            o.listDevices = true;
        } else if (a == "--root" && hasValue) {
            o.root = argv[++i];
        } else if (a == "--device" && hasValue) {
            o.device = argv[++i];
        } else if (a == "--forward" && hasValue) {
            o.forward.emplace_back(argv[++i]);
        } else if (a == "--root" || a == "--device" || a == "--forward") {
            status = cli::usageError(kProgram, std::string(a) + " needs a value", kUsage);
            return std::nullopt;
        } else {
            status = cli::usageError(kProgram, cli::unknownOption(a), kUsage);
            return std::nullopt;
        }
    }
    return o;
}

// OpenAL Soft reads the alsoft.conf beside the program; an installed program
// has its own in the data folder, which it names to OpenAL Soft unless the
// user has named another.
void useOutputConfiguration(const ProgramFolders& folders) {
    const auto conf = std::filesystem::path(folders.data) / "alsoft.conf";
    std::error_code ec;
    if (folders.apart() && qEnvironmentVariableIsEmpty("ALSOFT_CONF") && std::filesystem::is_regular_file(conf, ec))
        qputenv("ALSOFT_CONF", QFile::encodeName(QString::fromStdString(conf.string())));
}

// The engine's view, forwarded to the window once it exists (the program,
// and so the engine, is built before the window), and printed with --log.
class ViewProxy final : public engine::StatusView {
public:
    bool log = false;
    void attach(engine::StatusView* window) { target_ = window; }
    void setCarName(const std::string& t) override {
        print("car", t, loggedCarName_);
        if (target_) target_->setCarName(t);
    }
    void setStatusText(const std::string& t) override {
        print("state", t, loggedStatus_);
        if (target_) target_->setStatusText(t);
    }
    void setMuteSwitch(int l, bool on) override { if (target_) target_->setMuteSwitch(l, on); }
    void setMuteVisible(int l, bool v) override { if (target_) target_->setMuteVisible(l, v); }
    void setMode(bool user) override { if (target_) target_->setMode(user); }
    void setKnob(int32_t knob) override { if (target_) target_->setKnob(knob); }
    void showCaution(const std::string& t) override { if (target_) target_->showCaution(t); }

private:
    // One line per change, not per datagram.
    void print(const char* what, const std::string& text, std::string& last) {
        if (!log || text == last) return;
        last = text;
        std::printf("%s: %s\n", what, text.c_str());
        std::fflush(stdout);
    }
    engine::StatusView* target_ = nullptr;
    std::string loggedCarName_, loggedStatus_;
};

// Says on standard error, once at start, what keeps the sound from the
// speakers or may break it up.
void reportOutput(const audio::OpenALSoundLibrary& sound) {
    const audio::OutputInfo info = sound.outputInfo();
    if (!info.missingDevice.empty())
        std::fprintf(stderr, "ronkavox: there is no output device \"%s\" (see ronkavox --list-devices); playing on the "
                             "default output\n",
                     info.missingDevice.c_str());
    if (info.kind != audio::OutputKind::Device) {
        std::fputs("ronkavox: no sound output could be opened; playing on without sound\n", stderr);
    } else if (info.realtimeThreads < info.threads) {
        std::fprintf(stderr,
                     "ronkavox: the sound output runs at normal priority (%s); it may break up while the "
                     "machine is busy\n",
                     info.realtimeError.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const std::optional<Options> options = parseOptions(argc, argv, status);
    if (!options) return status;
    const bool log = options->log;
    const ProgramFolders folders = locateProgramFolders(options->root, argv[0]);
    useOutputConfiguration(folders);

    if (options->listDevices) {
        for (const std::string& name : audio::OpenALDevice::outputDeviceNames()) std::printf("%s\n", name.c_str());
        return 0;
    }

    // Qt sees the program's name only: every argument has been taken above.
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Ronkavox"));
    // The desktop entry and the icon it names (the window is matched to the
    // entry by this name under Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(RONKA_APP_ID));
    QApplication::setWindowIcon(res::appIcon());
    ui::applyProductLook(app);

    // One copy per user: a second one ends before showing anything. Without
    // a lock the program still runs; two copies would find the port taken.
    app::SingleInstance instance;
    if (!instance.isFirst()) return 0;
    if (!instance.problem().empty())
        std::fprintf(stderr, "ronkavox: cannot make sure only one copy runs: %s\n", instance.problem().c_str());

    // The user's folder (installed: made on the first start, with the example
    // set) and the options kept in it.
    app::prepareUserFolder(folders, std::cerr);
    const app::Options fileOptions = app::loadOrCreateOptions(
        (std::filesystem::path(folders.user) / app::kOptionsFileName).string(), std::cerr);
    std::vector<std::string> forward = fileOptions.forward;
    forward.insert(forward.end(), options->forward.begin(), options->forward.end());

    // The sound output: the chosen device, the default one, or a silent null
    // output where there is none, so the program keeps running either way.
    std::unique_ptr<audio::OpenALSoundLibrary> sound = audio::OpenALSoundLibrary::createOutput(
        options->device.value_or(fileOptions.output_device), ui::realtimeKitBroker());
    if (!sound) sound = audio::OpenALSoundLibrary::createNullOutput();
    reportOutput(*sound);

    engine::SeededRandom random(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    ui::QtReactor reactor;
    ui::QtKeyState keys;
    ViewProxy view;
    view.log = log;
    ui::MainWindow* windowPtr = nullptr;
    ui::QtMessages messages([&windowPtr]() -> QWidget* { return windowPtr; });

    std::unique_ptr<app::Program> program;
    ui::QtTimer fuelTimer(3000, false, [&program] {
        if (program) program->onFuelTimerTick();
    });
    // Changed settings are written a second after the first change: a lost
    // display connection (on which Qt ends the program at once) or a kill
    // loses at most that second.
    ui::QtTimer settingsTimer(app::kSettingsWriteDelayMs, false, [&program] {
        if (program) program->onSettingsTimerTick();
    });
    program = std::make_unique<app::Program>(app::ProgramServices{*sound, messages, reactor, fuelTimer, random, keys,
                                                                  view, folders.data, folders.user, settingsTimer,
                                                                  std::cerr, std::move(forward)});
    app::AppState& state = program->state();
    engine::EngineState& e = state.engine;

    ui::ProgramHost host(*program, *sound, fuelTimer, messages);
    ui::MainWindowLogic logic(e, host, random);
    ui::MainWindow window(logic);
    windowPtr = &window;
    window.setWindowTitle(QStringLiteral("Ronkavox"));
    window.setUserSetsFolder(QString::fromStdString(userSetsFolder(folders)));

    // The window's own start first: the program's start-up then shows in it
    // what it read and what went wrong ("Err", a settings problem).
    logic.startUp();
    view.attach(&window);
    program->startUp();
    window.moveToTwips(state.settings.win_left, state.settings.win_top);
    window.refresh();
    window.setMoveHandler([&] {
        if (state.settings.win_top == window.topTwips() && state.settings.win_left == window.leftTwips()) return;
        state.settings.win_top = window.topTwips();
        state.settings.win_left = window.leftTwips();
        program->settingsChanged();
    });

    // The watchdog: silence when datagrams stop. It also notices an output
    // that has gone (the sound server ended): the program plays on silently.
    bool outputLostSaid = false;
    ui::QtTimer watchdog(100, true, [&] {
        program->onWatchdogTick();
        if (!outputLostSaid && sound->outputLost()) {
            outputLostSaid = true;
            std::fputs("ronkavox: the sound output has gone (the sound server ended); playing on without sound\n",
                       stderr);
        }
    });
    host.setWindow(&window, view, watchdog, [&] {
        logic.editorClosed();
        window.refresh();
    });

    bool down = false;
    auto shutDown = [&] {
        if (down) return;
        down = true;
        // The editor's question comes first, while everything still works.
        host.closeEditorForShutdown();
        messages.setClosing();
        host.setClosing();
        // Other windows (a dialog, a message) close first; a modal one's
        // loop then ends as soon as this handler returns.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == &window || !w->isVisible()) continue;
            // A dialog's loop ends however its rules feel about closing (the
            // car selection stays while no car was ever chosen).
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
            else
                w->close();
        }
        watchdog.setEnabled(false);
        fuelTimer.setEnabled(false);
        program->shutDown(window.topTwips(), window.leftTwips());
    };
    window.setCloseHandler(shutDown);
    ui::TerminationSignals termination([&] { window.close(); });

    // The start is done: from here on a signal ends the program as closing
    // the window does.
    if (log) {
        std::printf("sets: %s\n", userSetsFolder(folders).c_str());
        std::fflush(stdout);
    }
    window.show();
    const int rc = QApplication::exec();
    shutDown();
    return rc;
}
