#pragma once
// The editor's two small borderless forms: the save prompt ask_save ("Do you
// want to save your changes?" with the labels "Yes" and "No") and the saved
// notice SAVE_OK (a picture and a sound). Both are modal: the notice opens
// from the prompt's "Yes" or from Save, and hides the prompt while it is
// shown.
//
// In:  presses and keys of the two forms (a key is any key but Shift, Ctrl,
//      Alt, Meta and the like alone); the editor asking and saving.
// Out: what the forms show and whether they are unloaded; modified_flag;
//      what became of the question (AskResult).
//
// A set that could not be written is never reported as saved: the host has
// said why in a warning, no notice is shown, modified_flag stays 1, and the
// answer is WriteFailed, on which the editor stays open and Change car stops.

#include <cstdint>
#include <string_view>

namespace ronka::ui::editor {

inline constexpr std::string_view kAskSaveText = "Do you want to save your changes?";
inline constexpr std::string_view kAskSaveYes = "Yes";
inline constexpr std::string_view kAskSaveNo = "No";
inline constexpr int32_t kSavedSoundVolume = -600;

enum class SaveForm { Prompt, Notice };

class SaveFormsHost {
public:
    virtual ~SaveFormsHost() = default;
    virtual void playClick() = 0;       // ui_snd_106, once
    virtual void playSavedSound() = 0;  // ui_snd_107 at kSavedSoundVolume, once
    // Writes the record as the set file of the edited car. False when it
    // could not be written: the host has shown a warning with the path and
    // the reason.
    virtual bool writeSet() = 0;
    // Shows the form modally (its own event loop: datagrams and timers keep
    // arriving) and returns once it is unloaded, or at once when it already
    // is. A form closed from outside (the program ending) counts as
    // dismissed by a key.
    virtual void runModal(SaveForm form) = 0;
};

enum class AskResult {
    Saved,        // "Yes": written, noticed, modified_flag 0
    Discarded,    // "No": nothing written, modified_flag 0 (the record keeps the changes)
    Dismissed,    // a key: nothing written, modified_flag as it was
    WriteFailed,  // "Yes", but the file could not be written: modified_flag stays 1
};

struct SaveFormsView {
    bool promptShown = false;  // ask_save is loaded and visible
    bool noticeShown = false;  // SAVE_OK is loaded
};

class SaveForms {
public:
    SaveForms(int32_t& modified_flag, SaveFormsHost& host) : modified_flag_(modified_flag), host_(host) {}

    // The save prompt, modally; returns once it is unloaded.
    AskResult askSave();
    // Save with changes: writes, then the notice, modally; modified_flag 0
    // when it has closed. False when the write failed (no notice).
    bool saveAndNotify();

    // The prompt's labels: the left button alone acts.
    void pressYes(int button);
    void pressNo(int button);
    void promptKey();
    // The notice: any button; a key unloads the notice only.
    void noticePress();
    void noticeKey();

    const SaveFormsView& view() const { return view_; }
    bool promptLoaded() const { return promptLoaded_; }
    bool noticeLoaded() const { return noticeLoaded_; }
    bool busy() const { return promptLoaded_ || noticeLoaded_; }

private:
    void showNotice();
    void unloadPrompt();

    int32_t& modified_flag_;
    SaveFormsHost& host_;
    SaveFormsView view_;
    bool promptLoaded_ = false;
    bool noticeLoaded_ = false;
    AskResult answer_ = AskResult::Dismissed;
};

}  // namespace ronka::ui::editor
