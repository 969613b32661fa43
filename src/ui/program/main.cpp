// ronkavox: the program. A small window beside the simulator that listens
// for OutGauge datagrams and plays them through the sound engine.
//
//   ronkavox [--root DIR]
//
// DIR is the program directory (Sounds, resources, User Files, ronka.dat);
// by default the folder the program lies in.

#include <QApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/program.h"
#include "audio/openal_sound_library.h"
#include "engine/random_source.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_logic.h"
#include "ui/program/program_host.h"
#include "ui/qt/process_guard.h"
#include "ui/qt/qt_reactor.h"
#include "ui/qt/qt_services.h"
#include "ui/qt/realtime_kit.h"

using namespace ronka;

namespace {

constexpr const char* kUsage =
    "Usage: ronkavox [--root DIR] [--log]\n"
    "Listens for OutGauge telemetry from Live for Speed and plays it as sound.\n"
    "  --root DIR  the program folder holding Sounds, resources, User Files and\n"
    "              ronka.dat (default: the folder of the program)\n"
    "  --log       also print the car and state texts of the window as they change\n";

// The engine's view, forwarded to the window once it exists: the program
// is built before the window, which needs the program's state.
class ViewProxy final : public engine::StatusView {
public:
    engine::StatusView* target = nullptr;
    bool log = false;
    void setCarName(const std::string& t) override {
        print("car", t, carName_);
        if (target) target->setCarName(t);
    }
    void setStatusText(const std::string& t) override {
        print("state", t, status_);
        if (target) target->setStatusText(t);
    }
    void setMutePicture(int l, int p) override { if (target) target->setMutePicture(l, p); }
    void setMuteVisible(int l, bool v) override { if (target) target->setMuteVisible(l, v); }
    void setModePicture(int p) override { if (target) target->setModePicture(p); }
    void setKnob(int p, const std::string& t) override { if (target) target->setKnob(p, t); }
    void showCaution(const std::string& t) override { if (target) target->showCaution(t); }

private:
    // One line per change, not per datagram.
    void print(const char* what, const std::string& text, std::string& last) {
        if (!log || text == last) return;
        last = text;
        std::printf("%s: %s\n", what, text.c_str());
        std::fflush(stdout);
    }
    std::string carName_, status_;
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ronkavox"));

    QString root = QCoreApplication::applicationDirPath();
    bool log = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args[i] == QLatin1String("--log")) {
            log = true;
            continue;
        }
        if (args[i] == QLatin1String("--root") && i + 1 < args.size()) {
            root = QDir(args[++i]).absolutePath();
            continue;
        }
        std::fprintf(stderr, "ronkavox: unknown argument '%s'\n%s", args[i].toLocal8Bit().constData(), kUsage);
        return 2;
    }

    // One copy per user: a second one ends before showing anything.
    ui::SingleInstance instance;
    if (!instance.isFirst()) return 0;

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
    program = std::make_unique<app::Program>(
        app::ProgramServices{*sound, messages, reactor, fuelTimer, random, keys, view, root.toStdString()});
    app::AppState& state = program->state();
    engine::EngineState& e = state.engine;

    ui::ProgramHost host(*program, *sound, fuelTimer, messages);
    ui::MainWindowLogic logic(
        ui::MainWindowValues{state.settings, e.layer_on, e.user_mode, e.edit_mode, e.cur_car, e.master_vol,
                             e.vol_drag_base},
        host, random);
    ui::MainWindow window(logic);
    windowPtr = &window;
    window.setWindowTitle(QStringLiteral("Ronkavox"));

    program->startUp();
    logic.startUp();
    view.target = &window;
    if (!program->socket().initialized()) window.setStatusText("Err");
    window.moveToTwips(state.settings.win_left, state.settings.win_top);
    window.refresh();
    host.setWindow(
        &window,
        [&] {
            logic.editorClosed();
            window.refresh();
        },
        [&] {
            state.settings.win_top = window.topTwips();
            state.settings.win_left = window.leftTwips();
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

    bool down = false;
    auto shutDown = [&] {
        if (down) return;
        down = true;
        messages.setClosing();
        host.setClosing();
        // Other windows (a dialog, a message) close first; a modal one's
        // loop then ends as soon as this handler returns.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible()) w->close();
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
