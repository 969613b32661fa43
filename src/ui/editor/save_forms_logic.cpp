/*
 * Turns presses and keys on the save prompt and the saved notice into writes, modified_flag
 * changes and an AskResult. The host runs each form modally, and showNotice runs the notice inside
 * the prompt's own modal run when Yes writes.
 */
#include "ui/editor/save_forms_logic.h"

#include "ui/pointer.h"

namespace ronka::ui::editor {

AskResult SaveForms::askSave() {
    // A second ask while the prompt is loaded returns at once, without showing anything.
    if (promptLoaded_) return AskResult::Dismissed;  // never two questions at once
    promptLoaded_ = true;
    view_.promptShown = true;
    // Reset first, so any unload without a Yes or No press reports Dismissed.
    answer_ = AskResult::Dismissed;
    host_.runModal(SaveForm::Prompt);
    unloadPrompt();  // closed from outside: as by a key
    return answer_;
}

bool SaveForms::saveAndNotify() {
    // On a failed write nothing is shown and modified_flag keeps its value.
    if (!host_.writeSet()) return false;
    showNotice();
    modified_flag_ = 0;
    return true;
}

void SaveForms::pressYes(int button) {
    if (!promptLoaded_ || button != kLeftButton) return;
    host_.playClick();
    if (!host_.writeSet()) {
        answer_ = AskResult::WriteFailed;
        unloadPrompt();
        return;
    }
    showNotice();
    modified_flag_ = 0;
    answer_ = AskResult::Saved;
    unloadPrompt();
}

void SaveForms::pressNo(int button) {
    if (!promptLoaded_ || button != kLeftButton) return;
    host_.playClick();
    modified_flag_ = 0;
    answer_ = AskResult::Discarded;
    unloadPrompt();
}

void SaveForms::promptKey() { unloadPrompt(); }

void SaveForms::noticePress() {
    if (!noticeLoaded_) return;
    modified_flag_ = 0;
    // A press on the notice also unloads the prompt behind it; noticeKey unloads the notice only.
    unloadPrompt();
    noticeLoaded_ = false;
    view_.noticeShown = false;
}

void SaveForms::noticeKey() {
    noticeLoaded_ = false;
    view_.noticeShown = false;
}

void SaveForms::showNotice() {
    noticeLoaded_ = true;
    view_.noticeShown = true;
    host_.playSavedSound();
    // The prompt stays loaded behind the notice, out of sight.
    view_.promptShown = false;
    host_.runModal(SaveForm::Notice);
    noticeLoaded_ = false;
    view_.noticeShown = false;
}

void SaveForms::unloadPrompt() {
    promptLoaded_ = false;
    view_.promptShown = false;
}

}  // namespace ronka::ui::editor
