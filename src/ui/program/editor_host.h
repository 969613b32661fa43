#pragma once
// The editor over the program: one EditorSession from the EDIT button to
// the editor's close, holding its two timers, its logic, its window and the
// host that gives it the program's files, the car selection, the import
// window, the main window and the interface sounds.

#include <functional>
#include <memory>

#include "engine/timer.h"
#include "ui/editor/editor_logic.h"
#include "ui/editor/editor_window.h"
#include "ui/program/slot_file_host.h"
#include "ui/program/test_run_host.h"
#include "ui/qt/qt_services.h"

namespace ronka::ui {

// What the editor asks of the program.
class ProgramEditorHost final : public editor::EditorHost, public editor::SaveFormsHost {
public:
    ProgramEditorHost(const SlotFileServices& services, engine::Timer& watchdog, std::function<void()> editorClosed)
        : sv_(services), watchdog_(watchdog), editorClosed_(std::move(editorClosed)) {}
    void setWindow(QWidget* window) { window_ = window; }
    void setForms(editor::SaveForms& forms) { forms_ = &forms; }

    // editor::EditorHost
    void playClick() override;
    void loadCar(int car) override;
    bool chooseCar() override;
    void showLoadedLayers() override;
    void setWatchdog(bool on) override { watchdog_.setEnabled(on); }
    void editorClosed() override;
    editor::WavOutcome assignWav(int slotCode) override;
    void removeWav(int slotCode) override;

    // editor::SaveFormsHost
    void playSavedSound() override;
    // Writes the record as the edited car's set file; with no car chosen
    // nothing is written.
    bool writeSet() override;
    void runModal(editor::SaveForm form) override;

private:
    int car() const { return sv_.program.state().engine.selected_car; }

    SlotFileServices sv_;
    engine::Timer& watchdog_;
    std::function<void()> editorClosed_;
    QWidget* window_ = nullptr;
    editor::SaveForms* forms_ = nullptr;
};

// One opening of the editor. Once closed (unloaded) its window is hidden;
// the session itself is deleted later, when the editor is opened again or
// the program ends, so that no handler of it can still be running then.
class EditorSession {
public:
    // `closed` is called once the editor has closed.
    EditorSession(const SlotFileServices& services, engine::Timer& watchdog, QWidget* mainWindow,
                  std::function<void()> closed);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Loads the editor (for the program's car, or none), shows it centred on
    // the main window's screen and, without a car, opens the car selection
    // over it.
    void open();
    // The program is ending: Close with its question, before anything is
    // torn down.
    void closeForShutdown();

    bool closed() const { return logic_->view().closed; }
    editor::EditorLogic& logic() { return *logic_; }
    editor::EditorWindow& window() { return *window_; }
    ProgramTestRunHost& testRun() { return testRun_; }

private:
    QtTimer timer1_;
    QtTimer timer2_;
    ProgramEditorHost host_;
    ProgramTestRunHost testRun_;
    std::unique_ptr<editor::EditorLogic> logic_;
    std::unique_ptr<editor::EditorWindow> window_;
    QWidget* mainWindow_;
};

}  // namespace ronka::ui
