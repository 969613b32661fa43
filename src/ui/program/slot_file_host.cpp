#include "ui/program/slot_file_host.h"

#include "audio/load_sound_buffer.h"
#include "soundset/slots.h"
#include "telemetry/outgauge.h"
#include "ui/import/import_rules.h"
#include "ui/import/import_window.h"

namespace ronka::ui {

audio::SoundBuffer ProgramImportHost::reloadSlot(int slotIndex, const std::string& path) {
    app::Program& program = sv_.program;
    audio::SoundBuffer& slot = program.state().engine.slots[static_cast<std::size_t>(slotIndex)];
    // A warning of the loader waits for the load to end; a datagram that
    // arrives while it is open may change the slots again after it.
    audio::SoundBuffer loaded = 0;
    program.loads().run([&] {
        sv_.sound.dsFree(slot);
        loaded = slot = audio::LoadSoundBuffer(sv_.sound, program.loads().warnings(), path, 1);
    });
    return loaded;
}

audio::SoundBuffer ProgramImportHost::loadPreview(const std::string& path) {
    return audio::LoadSoundBuffer(sv_.sound, sv_.messages, path, 1);
}

void ProgramImportHost::refreshMutePanel() { showLoadedLayers(sv_.mainWindow, sv_.program.state().engine.slots); }

void showLoadedLayers(engine::StatusView& mainWindow, const soundset::SlotBuffers& slots) {
    for (int k = 0; k < soundset::kLayerCount; ++k) mainWindow.setMuteVisible(k, soundset::layerHasSound(slots, k));
}

importer::ImportOutcome openImportWindow(const SlotFileServices& services, int car, int slotCode,
                                         QWidget* parent) {
    app::AppState& s = services.program.state();
    ProgramImportHost host(services);
    importer::ImportLogic logic({services.program.userRoot(), car, slotCode, s.import_last_dir,
                                 s.settings.import_preview_vol},
                                host, services.sound, services.messages);
    importer::ImportWindow window(logic, parent);
    window.run();
    return logic.outcome();
}

importer::Removal removeSlotWav(const SlotFileServices& services, int car, int slotCode) {
    const int slot = soundset::slotIndexByCode(slotCode);
    if (slot < 0) return importer::Removal::NoFile;
    // The file the slot was loaded from, whatever the case of its name.
    // Without a car there is no file to remove: only the slot is emptied.
    const std::string_view code = telemetry::carCode(car);
    const importer::Removal result =
        code.empty() ? importer::Removal::NoFile
                     : importer::removeToTrash(soundset::findSlotFile(services.program.userRoot(), code,
                                                                      soundset::kSlots[static_cast<std::size_t>(slot)]),
                                               services.messages);
    if (result == importer::Removal::Kept || result == importer::Removal::Failed) return result;
    services.sound.dsFree(services.program.state().engine.slots[static_cast<std::size_t>(slot)]);
    return result;
}

}  // namespace ronka::ui
