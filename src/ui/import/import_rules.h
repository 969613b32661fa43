#pragma once
// The rules of the import window "Auto Copy & Rename" that need no file
// system: where a slot's WAV goes, what the window says about the slot, and
// which indicator of the editor a finished import lights.
//
// In:  the user folder, selected_car, slot_code and the text of the path
//      box; after the import, the slot's buffer as reloaded.
// Out: the destination path, texts, the indicator to colour.

#include <optional>
#include <string>
#include <string_view>

#include "audio/sound_library.h"
#include "ui/editor/display_rules.h"

namespace ronka::ui::importer {

inline constexpr std::string_view kWindowTitle = "Auto Copy & Rename";
inline constexpr std::string_view kNoCarSelect = "     No car select!";
// What Copy_Rename_wav_name shows for a code outside the slot table.
inline constexpr std::string_view kInitialSlotLabel = "Throttle ON VERYLOW";
inline constexpr std::string_view kPatternWav = "*.wav";
inline constexpr std::string_view kPatternAll = "*.*";

// root/User Files/<code>/<code><suffix>, in the exact case of the car and
// slot tables, with the platform's one separator. Nothing for no car or a
// code outside the slot table.
std::optional<std::string> destinationPath(const std::string& root, int car, int slotCode);

// The display name of a slot code, or kInitialSlotLabel for a code outside
// the table.
std::string_view slotLabel(int slotCode);

// The "wav" test: the last three characters of the path (all of it when
// shorter) occur within "wav", letter case aside. "x.wav", "X.WAV", "av"
// and the empty path pass; "x.mp3" does not.
bool passesWavTest(std::string_view path);

// The indicator an import lights after the slot was freed and reloaded:
// that of an engine band or drivetrain slot, when the path passes the wav
// test and the slot holds a buffer again. A WAV that did not load is never
// claimed.
std::optional<editor::Indicator> indicatorAfterImport(int slotCode, std::string_view path,
                                                      audio::SoundBuffer reloaded);

}  // namespace ronka::ui::importer
