#include "ui/program/program_host.h"

#include <QTimer>

#include "engine/layer_buffers.h"
#include "ui/port/port_dialog.h"
#include "ui/port/settings_file_port_host.h"
#include "ui/program/editor_host.h"

namespace ronka::ui {

void ProgramHost::stopBuffer(LayerBuffer buffer) { sound_.dsStop(engine::handleOf(program_.state().engine, buffer)); }

void ProgramHost::loopBuffer(LayerBuffer buffer) {
    sound_.dsPlayLooping(engine::handleOf(program_.state().engine, buffer));
}

void ProgramHost::forceCarReload() { program_.state().engine.last_car_code = engine::kCarCodeNone; }

void ProgramHost::releaseBuiltInLoops() {
    engine::EngineState& e = program_.state().engine;
    for (int b : engine::builtinBandLoops()) sound_.dsFree(e.builtin[static_cast<std::size_t>(b)]);
}

void ProgramHost::openPortDialog() {
    app::AppState& s = program_.state();
    // The dialog reads the knobs from the file: what changed since the last
    // write goes there first (with the live mode, as the dialog's OK writes
    // the whole file too).
    const bool fileIsCurrent = program_.saveSettings();
    SettingsFilePortHost host(program_.settingsPath(), messages_, [this] { program_.settingsChanged(); });
    PortDialogLogic logic(s.settings, host);
    logic.setHelp(portHelpText(s.listen_port, s.listen_error));
    PortDialog dialog(logic, window_);
    dialog.run([this] { return closing_; }, fileIsCurrent);
}

void ProgramHost::openEditor() {
    // Shown without blocking: the main window's release handler returns
    // first, and the editor opens from the event loop.
    QTimer::singleShot(0, window_, [this] {
        if (closing_ || editorOpen() || !view_ || !watchdog_) return;
        // The previous opening, closed and idle, goes now.
        editor_ = std::make_unique<EditorSession>(SlotFileServices{program_, sound_, messages_, *view_}, *watchdog_,
                                                  window_, editorClosed_);
        editor_->open();
    });
}

void ProgramHost::closeEditorForShutdown() {
    if (editorOpen()) editor_->closeForShutdown();
}

ProgramHost::~ProgramHost() = default;

}  // namespace ronka::ui
