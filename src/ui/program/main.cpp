// ronkavox: the program. A small window beside the simulator that listens
// for OutGauge datagrams and plays them through the sound engine.
//
//   ronkavox [--root DIR] [--log]
//
// DIR is the program directory (Sounds, resources, User Files, ronka.dat);
// by default the folder the program lies in.

#include <QApplication>
#include <QDialog>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "app/single_instance.h"
#include "core/command_line.h"
#include "audio/openal_sound_library.h"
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
    "Usage: ronkavox [--root DIR] [--log]\n"
    "Listens for OutGauge telemetry from Live for Speed and plays it as sound.\n"
    "  --root DIR  the program folder holding Sounds, resources, User Files and\n"
    "              ronka.dat (default: the folder of the program)\n"
    "  --log       also print the car and state texts of the window as they change\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

struct Options {
    std::optional<std::string> root;
    bool log = false;
};

// The command line, read before the window system is touched. Nothing is
// left for Qt: its own options (-platform ...) are not taken here, the
// environment (QT_QPA_PLATFORM) chooses the platform instead.
std::optional<Options> parseOptions(int argc, char** argv, int& status) {
    if (const auto request = cli::commonRequest(argc, argv); request != cli::Request::Run) {
        status = cli::answer(request, kProgram, kUsage);
        return std::nullopt;
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--log") {
            o.log = true;
        } else if (a == "--root" && i + 1 < argc) {
            o.root = argv[++i];
        } else {
            status = cli::usageError(kProgram, cli::unknownOption(a), kUsage);
            return std::nullopt;
        }
    }
    return o;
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

    // Qt sees the program's name only: every argument has been taken above.
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Ronkavox"));
    ui::applyProductLook(app);
    const QString root = options->root ? QDir(QString::fromLocal8Bit(options->root->c_str())).absolutePath()
                                       : QCoreApplication::applicationDirPath();

    // One copy per user: a second one ends before showing anything. Without
    // a lock the program still runs; two copies would find the port taken.
    app::SingleInstance instance;
    if (!instance.isFirst()) return 0;
    if (!instance.problem().empty())
        std::fprintf(stderr, "ronkavox: cannot make sure only one copy runs: %s\n", instance.problem().c_str());

    // The sound output: the default device, or a silent null output where
    // there is none, so the program keeps running either way.
    std::unique_ptr<audio::OpenALSoundLibrary> sound =
        audio::OpenALSoundLibrary::createOutput({}, ui::realtimeKitBroker());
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
    program = std::make_unique<app::Program>(app::ProgramServices{
        *sound, messages, reactor, fuelTimer, random, keys, view, root.toStdString(), settingsTimer, std::cerr});
    app::AppState& state = program->state();
    engine::EngineState& e = state.engine;

    ui::ProgramHost host(*program, *sound, fuelTimer, messages);
    ui::MainWindowLogic logic(e, host, random);
    ui::MainWindow window(logic);
    windowPtr = &window;
    window.setWindowTitle(QStringLiteral("Ronkavox"));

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

    window.show();
    const int rc = QApplication::exec();
    shutDown();
    return rc;
}
