#pragma once
// What the main window asks of the rest of the program, over the engine's
// buffers, the sound library, the fuel timer and the program's dialogs.

#include <functional>
#include <memory>

#include "app/program.h"
#include "engine/status_view.h"
#include "ui/main/main_window_logic.h"
#include "ui/program/editor_host.h"

class QWidget;

namespace ronka::ui {

class ProgramHost final : public MainWindowHost {
public:
    ProgramHost(app::Program& program, audio::SoundLibrary& sound, engine::Timer& fuelTimer, Messages& messages)
        : program_(program), sound_(sound), fuelTimer_(fuelTimer), messages_(messages) {}

    ~ProgramHost() override;

    // Set when shutdown has begun: no dialog opens after that.
    void setClosing() { closing_ = true; }

    // The window, once it exists: parent of the dialogs, the view of the
    // mute panel and the knob, its watchdog, and told when the editor is
    // done.
    void setWindow(QWidget* window, engine::StatusView& view, engine::Timer& watchdog,
                   std::function<void()> editorClosed) {
        window_ = window;
        view_ = &view;
        watchdog_ = &watchdog;
        editorClosed_ = std::move(editorClosed);
    }

    // The program is ending: an open editor asks its save question now,
    // before anything is torn down.
    void closeEditorForShutdown();
    bool editorOpen() const { return editor_ && !editor_->closed(); }
    // The open editor; null when there is none.
    EditorSession* editor() { return editorOpen() ? editor_.get() : nullptr; }

    void stopBuffer(LayerBuffer buffer) override;
    void loopBuffer(LayerBuffer buffer) override;
    void fuelTimerOff() override { fuelTimer_.setEnabled(false); }
    void forceCarReload() override;
    void silenceAndStopLoops() override { program_.engine().carChangeMuteStop(); }
    void releaseBuiltInLoops() override;

    bool uiSoundPlaying(int number) override { return sound_.dsIsPlaying(program_.state().uiSound(number)); }
    void stopUiSound(int number) override { sound_.dsStop(program_.state().uiSound(number)); }
    void playUiSound(int number) override { sound_.dsPlayNR(program_.state().uiSound(number)); }
    void setUiSoundVolume(int number, int32_t volume) override {
        sound_.dsSetVolume(program_.state().uiSound(number), volume);
    }

    void settingsChanged() override { program_.settingsChanged(); }
    void openPortDialog() override;
    void clearEditorModified() override { program_.state().modified_flag = 0; }
    void openEditor() override;

private:
    app::Program& program_;
    audio::SoundLibrary& sound_;
    engine::Timer& fuelTimer_;
    Messages& messages_;
    QWidget* window_ = nullptr;
    engine::StatusView* view_ = nullptr;
    engine::Timer* watchdog_ = nullptr;
    std::function<void()> editorClosed_;
    std::unique_ptr<EditorSession> editor_;
    bool closing_ = false;
};

}  // namespace ronka::ui
