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
#include <iostream>
#include <memory>

#include "app/program.h"
#include "app/single_instance.h"
#include "audio/openal_sound_library.h"
#include "engine/random_source.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_logic.h"
#include "ui/program/program_host.h"
#include "ui/qt/process_guard.h"
#include "ui/qt/qt_reactor.h"
#include "ui/qt/qt_services.h"

using namespace ronka;

namespace {

constexpr const char* kUsage =
    "Usage: ronkavox [--root DIR] [--log]\n"
    "Listens for OutGauge telemetry from Live for Speed and plays it as sound.\n"
    "  --root DIR  the program folder holding Sounds, resources, User Files and\n"
    "              ronka.dat (default: the folder of the program)\n"
    "  --log       also print the car and state texts of the window as they change\n";

// The engine's view, forwarded to the window once it exists: the program
// is built (and started) before the window takes over, so the state text
// start-up ends with ("Err", a settings problem) is handed on when it does.
class ViewProxy final : public engine::StatusView {
public:
    bool log = false;
    void attach(engine::StatusView* window) {
        target_ = window;
        if (!status_.empty()) target_->setStatusText(status_);
    }
    void setCarName(const std::string& t) override {
        print("car", t, loggedCarName_);
        if (target_) target_->setCarName(t);
    }
    void setStatusText(const std::string& t) override {
        print("state", t, loggedStatus_);
        status_ = t;
        if (target_) target_->setStatusText(t);
    }
    void setMutePicture(int l, int p) override { if (target_) target_->setMutePicture(l, p); }
    void setMuteVisible(int l, bool v) override { if (target_) target_->setMuteVisible(l, v); }
    void setModePicture(int p) override { if (target_) target_->setModePicture(p); }
    void setKnob(int p, const std::string& t) override { if (target_) target_->setKnob(p, t); }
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
    std::string status_;
    std::string loggedCarName_, loggedStatus_;
};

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

    // One copy per user: a second one ends before showing anything. Without
    // a lock the program still runs; two copies would find the port taken.
    app::SingleInstance instance;
    if (!instance.isFirst()) return 0;
    if (!instance.problem().empty())
        std::fprintf(stderr, "ronkavox: cannot make sure only one copy runs: %s\n", instance.problem().c_str());

    // The sound output: the default device, or a silent null output where
    // there is none, so the program keeps running either way.
    std::unique_ptr<audio::OpenALSoundLibrary> sound = audio::OpenALSoundLibrary::createOutput();
    if (!sound) sound = audio::OpenALSoundLibrary::createNullOutput();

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
    ui::MainWindowLogic logic(
        ui::MainWindowValues{state.settings, e.layer_on, e.user_mode, e.edit_mode, e.cur_car, e.master_vol,
                             e.vol_drag_base},
        host, random);
    ui::MainWindow window(logic);
    windowPtr = &window;
    window.setWindowTitle(QStringLiteral("Ronkavox"));

    program->startUp();
    logic.startUp();
    view.attach(&window);
    window.moveToTwips(state.settings.win_left, state.settings.win_top);
    window.refresh();
    host.setWindow(&window, [&] {
        logic.editorClosed();
        window.refresh();
    });
    window.setMoveHandler([&] {
        if (state.settings.win_top == window.topTwips() && state.settings.win_left == window.leftTwips()) return;
        state.settings.win_top = window.topTwips();
        state.settings.win_left = window.leftTwips();
        program->settingsChanged();
    });

    // The watchdog: silence when datagrams stop.
    ui::QtTimer watchdog(100, true, [&program] { program->onWatchdogTick(); });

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
