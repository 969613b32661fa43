#pragma once
// What the main window asks of the rest of the program, over the engine's
// buffers, the sound library, the fuel timer and the program's dialogs.

#include <functional>

#include "app/program.h"
#include "ui/main/main_window_logic.h"

class QWidget;

namespace ronka::ui {

class ProgramHost final : public MainWindowHost {
public:
    ProgramHost(app::Program& program, audio::SoundLibrary& sound, engine::Timer& fuelTimer, Messages& messages)
        : program_(program), sound_(sound), fuelTimer_(fuelTimer), messages_(messages) {}

    // Set when shutdown has begun: no dialog opens after that.
    void setClosing() { closing_ = true; }

    // The window, once it exists: parent of the dialogs, and told when the
    // editor (or its stand-in) is done.
    void setWindow(QWidget* window, std::function<void()> editorClosed) {
        window_ = window;
        editorClosed_ = std::move(editorClosed);
    }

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
    void clearEditorModified() override {}
    void openEditor() override;

private:
    app::Program& program_;
    audio::SoundLibrary& sound_;
    engine::Timer& fuelTimer_;
    Messages& messages_;
    QWidget* window_ = nullptr;
    std::function<void()> editorClosed_;
    bool closing_ = false;
};

}  // namespace ronka::ui
