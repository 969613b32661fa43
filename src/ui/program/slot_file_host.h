#pragma once
// The program behind the editor's WAV buttons: the import window over the
// program's slots and settings, the removal of a slot's WAV, and the main
// window's mute panel after either.

#include "app/program.h"
#include "audio/sound_library.h"
#include "core/messages.h"
#include "engine/status_view.h"
#include "ui/import/import_logic.h"
#include "ui/import/slot_files.h"

class QWidget;

namespace ronka::ui {

// What the WAV buttons use of the program.
struct SlotFileServices {
    app::Program& program;          // slots (engine state), settings, load guard, program folder
    audio::SoundLibrary& sound;
    Messages& messages;             // the program's boxes
    engine::StatusView& mainWindow;  // its mute panel
};

// The import window's host over the program: the real file system, the
// engine's slot buffers (loaded as one guarded load, so a datagram that
// arrives while a warning box is open is never handled inside it), the
// settings and the main window's mute panel.
class ProgramImportHost final : public importer::FileSystemHost {
public:
    explicit ProgramImportHost(const SlotFileServices& services) : sv_(services) {}

    audio::SoundBuffer reloadSlot(int slotIndex, const std::string& path) override;
    audio::SoundBuffer loadPreview(const std::string& path) override;
    void refreshMutePanel() override;
    void settingsChanged() override { sv_.program.settingsChanged(); }

private:
    SlotFileServices sv_;
};

// The main window's mute panel shows the layers of which a slot is loaded.
void showLoadedLayers(engine::StatusView& mainWindow, const soundset::SlotBuffers& slots);

// Opens the import window for a slot (slot_code) of a car (selected_car, 0
// none) over `parent`, modally, and returns when it has closed with what the
// editor does next (modified_flag, the indicator to colour).
importer::ImportOutcome openImportWindow(const SlotFileServices& services, int car, int slotCode,
                                         QWidget* parent);

// The right press on a slot's WAV button: the slot's file of the car goes
// to the trash (or, where there is none, is deleted after the user agreed),
// and the slot's buffer is freed once the file is gone. A file the user
// keeps, or that cannot be removed, keeps its buffer too.
importer::Removal removeSlotWav(const SlotFileServices& services, int car, int slotCode);

}  // namespace ronka::ui
