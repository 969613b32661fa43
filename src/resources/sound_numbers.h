#pragma once
// The interface sounds by number, the one home of these numbers: the
// program loads resources/wave/<number>.wav under its data folder, the
// windows play them by number, the media synthesiser writes them.

#include <array>
#include <string>

namespace ronka::res::snd {

inline constexpr int kThanks = 101;    // played with the thanks picture
inline constexpr int kVersion = 102;   // played with the version picture
inline constexpr int kCollapse = 103;  // the main window folds its panel
inline constexpr int kExpand = 104;    // ... and unfolds it
inline constexpr int kTune = 105;      // the car selection screen's tune (it loads it itself)
inline constexpr int kClick = 106;     // the editor's buttons
inline constexpr int kSaved = 107;     // the editor's saved notice
inline constexpr int kEditor = 108;    // EDIT opens the editor

// The ones the program holds from its start (all but the tune).
inline constexpr std::array<int, 7> kHeldByProgram{kThanks, kVersion, kCollapse, kExpand, kClick, kSaved, kEditor};

// The file of sound `number`, relative to the data folder.
inline std::string fileOf(int number) { return "resources/wave/" + std::to_string(number) + ".wav"; }

}  // namespace ronka::res::snd
