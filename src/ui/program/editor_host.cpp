/*
 * Connects the editor to the program. ProgramEditorHost answers the editor with the program's
 * sounds, car loading, car selection, import window, set-file writing and save forms; its window
 * and forms are set once the session has made them. EditorSession builds the timers, the host and
 * the test-run host first, then the logic bound to them, then the window, and links each back to
 * the others.
 */
#include "ui/program/editor_host.h"

#include "audio/sound_library.h"
#include "resources/sound_numbers.h"
#include "soundset/sound_set_record.h"
#include "telemetry/outgauge.h"
#include "ui/editor/save_forms.h"
#include "ui/program/carselect_host.h"
#include "ui/program/edit_car.h"

namespace ronka::ui {

namespace {
constexpr int kSavedSound = res::snd::kSaved;
// The preview's live refresh.
constexpr int32_t kTimer1Ms = 10;
}  // namespace

void ProgramEditorHost::playClick() {
    sv_.sound.dsPlayNR(sv_.program.state().uiSound(editor::kClickSound));
}

void ProgramEditorHost::playSavedSound() {
    const audio::SoundBuffer b = sv_.program.state().uiSound(kSavedSound);
    // The saved sound's buffer is set to the editor's saved-sound volume on every play.
    sv_.sound.dsSetVolume(b, editor::kSavedSoundVolume);
    sv_.sound.dsPlayNR(b);
}

void ProgramEditorHost::loadCar(int car) { loadCarForEditing(sv_, car); }

bool ProgramEditorHost::chooseCar() { return openCarSelection(sv_, window_).loaded; }

void ProgramEditorHost::showLoadedLayers() { ui::showLoadedLayers(sv_.mainWindow, sv_.program.state().engine.slots); }

void ProgramEditorHost::editorClosed() {
    if (editorClosed_) editorClosed_();
}

editor::WavOutcome ProgramEditorHost::assignWav(int slotCode) {
    // Only the import's modified flag and indicator go back to the editor.
    const importer::ImportOutcome o = openImportWindow(sv_, car(), slotCode, window_);
    return {o.modified, o.indicator};
}

void ProgramEditorHost::removeWav(int slotCode) { removeSlotWav(sv_, car(), slotCode); }

bool ProgramEditorHost::writeSet() {
    const std::string code(telemetry::carCode(car()));
    // No car gives an empty code: the user is warned and the save counts as failed.
    if (code.empty()) {
        sv_.messages.warning("No car is chosen: there is no sound set to save.");
        return false;
    }
    const std::string& root = sv_.program.userRoot();
    std::string why;
    if (soundset::writeSetFile(root, code, sv_.program.state().engine.record, &why)) return true;
    sv_.messages.warning("The sound set was not saved.\n\n" + soundset::setFilePath(root, code) + "\n" + why);
    return false;
}

void ProgramEditorHost::runModal(editor::SaveForm form) {
    // Until setForms has run there are no forms and the request is ignored.
    if (forms_) editor::runSaveForm(*forms_, form, window_);
}

EditorSession::EditorSession(const SlotFileServices& services, engine::Timer& watchdog, QWidget* mainWindow,
                             std::function<void()> closed)
    : timer1_(kTimer1Ms, false,
              [this] {
                  // The timers exist before the logic is made, so a tick before then does nothing.
                  if (!logic_) return;
                  logic_->onTimer1();
                  if (window_) window_->followPreview();
              }),
      timer2_(soundset::kFuelIntervalOfZero, false, [this] { if (logic_) logic_->onTimer2(); }),
      host_(services, watchdog, std::move(closed)),
      testRun_(services.program, services.sound, mainWindow),
      mainWindow_(mainWindow) {
    app::AppState& s = services.program.state();
    logic_ = std::make_unique<editor::EditorLogic>(editor::EditorState{s.engine, s.modified_flag, s.current_tab},
                                                   host_, host_, services.sound, timer1_, timer2_);
    // The forms belong to the logic, so the host can have them only after the logic exists.
    host_.setForms(logic_->saveForms());
    window_ = std::make_unique<editor::EditorWindow>(*logic_);
    host_.setWindow(window_.get());
    testRun_.setEditor(*logic_, *window_);
    logic_->setTestRunHost(testRun_);
}

EditorSession::~EditorSession() {
    // Both timers stop first, because their handlers reach logic_ and window_, which are destroyed
    // before the timers.
    timer1_.setEnabled(false);
    timer2_.setEnabled(false);
}

void EditorSession::open() {
    logic_->load();
    window_->follow();
    window_->centreOn(mainWindow_);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // follow runs both before showing and after shown, so the window matches the logic's view at
    // each point.
    logic_->shown();
    window_->follow();
}

void EditorSession::closeForShutdown() {
    // A save that failed there has been said; the program ends all the same.
    if (!logic_->close()) logic_->unload();
    window_->follow();
}

}  // namespace ronka::ui
