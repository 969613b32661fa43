/*
 * Works out the slot file's path, the slot's label and the editor indicator for the import window.
 * Each function first looks the slot code up in the slot table, and gives nullopt or the initial
 * label when the code or the car is unknown.
 */
#include "ui/import/import_rules.h"

#include "soundset/slots.h"
#include "telemetry/outgauge.h"

namespace ronka::ui::importer {

std::optional<std::string> destinationPath(const std::string& root, int car, int slotCode) {
    const std::string_view code = telemetry::carCode(car);
    const int slot = soundset::slotIndexByCode(slotCode);
    if (code.empty() || slot < 0) return std::nullopt;
    return soundset::slotFilePath(root, code, soundset::kSlots[static_cast<std::size_t>(slot)]);
}

std::string_view slotLabel(int slotCode) {
    const int slot = soundset::slotIndexByCode(slotCode);
    return slot < 0 ? kInitialSlotLabel : soundset::kSlots[static_cast<std::size_t>(slot)].displayName;
}

bool passesWavTest(std::string_view path) {
    // A path shorter than three characters is kept whole. For "av", the start is 0, so "av" is
    // what gets searched for in "wav".
    const std::string_view tail = path.substr(path.size() < 3 ? 0 : path.size() - 3);
    std::string lower(tail);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::string_view("wav").find(lower) != std::string_view::npos;
}

std::optional<editor::Indicator> indicatorAfterImport(int slotCode, std::string_view path,
                                                      audio::SoundBuffer reloaded) {
    if (reloaded == 0 || !passesWavTest(path)) return std::nullopt;
    return editor::indicatorOfCode(slotCode);
}

}  // namespace ronka::ui::importer
