#pragma once
// The editor's test run over the program: the engine's test-run entries,
// the editor window moved on its screen, test_end beside the main window,
// and the UP_DOWN click.

#include <QPointer>

#include "app/program.h"
#include "audio/sound_library.h"
#include "ui/editor/editor_logic.h"
#include "ui/editor/editor_window.h"
#include "ui/editor/test_end.h"

namespace ronka::ui {

class ProgramTestRunHost final : public editor::TestRunHost {
public:
    ProgramTestRunHost(app::Program& program, audio::SoundLibrary& sound, QWidget* mainWindow)
        : program_(program), sound_(sound), mainWindow_(mainWindow) {}
    ~ProgramTestRunHost() override;
    ProgramTestRunHost(const ProgramTestRunHost&) = delete;
    ProgramTestRunHost& operator=(const ProgramTestRunHost&) = delete;

    void setEditor(editor::EditorLogic& logic, editor::EditorWindow& window) {
        logic_ = &logic;
        window_ = &window;
    }
    // The open test_end, if any.
    editor::TestEndWindow* testEnd() const { return testEnd_; }

    void startEngineTestRun() override { program_.engine().startTestRun(); }
    void endEngineTestRun() override { program_.engine().endTestRun(); }
    void playUpDownClick(bool raising) override;
    editor::TwipArea screenArea() override;
    void placeEditor(editor::TwipPosition at, editor::EditorPlacement how) override;
    void showTestEnd() override;
    void closeTestEnd() override;

private:
    app::Program& program_;
    audio::SoundLibrary& sound_;
    QWidget* mainWindow_;
    editor::EditorLogic* logic_ = nullptr;
    editor::EditorWindow* window_ = nullptr;
    QPointer<editor::TestEndWindow> testEnd_;
};

}  // namespace ronka::ui
