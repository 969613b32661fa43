#pragma once
// The save prompt ask_save and the saved notice SAVE_OK on the screen:
// small borderless windows, transient for the editor, centred over it, with
// the keyboard focus. Their rules are SaveForms (save_forms_logic.h).

class QWidget;

namespace ronka::ui::editor {

class SaveForms;
enum class SaveForm;

// Shows the form modally over `over` (its own event loop: datagrams and
// timers keep arriving) and returns once the rules have unloaded it: the
// window hides itself then and goes when this returns. A form closed from
// outside (the program ending) counts as dismissed by a key.
void runSaveForm(SaveForms& forms, SaveForm form, QWidget* over);

// True for a key that counts as a key press on the forms: any key but the
// modifiers and locks alone (Shift, Ctrl, Alt, Meta, Caps Lock, ...).
bool isFormKey(int qtKey);

}  // namespace ronka::ui::editor
