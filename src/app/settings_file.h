#pragma once
// ronka.dat: the knob of every car in both modes, the port, the mode, the
// import preview volume, the layer switches of every car in both modes and
// the window position. 347 whole numbers; only their order matters.

#include <array>
#include <cstdint>
#include <string>

namespace ronka::app {

inline constexpr int kModes = 2;         // 0 built-in sets, 1 user sets
inline constexpr int kCarSlots = 20;     // car index 0..19; 0 = no car, never stored
inline constexpr int kLayers = 8;
inline constexpr int kSettingsValueCount = 347;
inline constexpr const char* kSettingsFileName = "ronka.dat";

struct Settings {
    std::array<std::array<int32_t, kModes>, kCarSlots> vol_knob{};  // [car][mode], 0..24
    int32_t outgauge_port = 0;
    int32_t user_mode = 0;
    int32_t import_preview_vol = 0;
    std::array<std::array<std::array<int32_t, kCarSlots>, kModes>, kLayers> layer_table{};  // [k][mode][car]
    int32_t win_top = 0;
    int32_t win_left = 0;

    bool operator==(const Settings&) const = default;
};

// What the default file holds.
Settings defaultSettings();

// The default file's text: the 38 knobs, port, mode and preview volume on
// one line, then one layer switch per line, then the window position.
std::string defaultSettingsText();

// The layout written at shutdown: one knob per line, port/mode/preview
// volume on one line, eight layer switches per car and mode on one line,
// top and left on one line. Lines end in CR LF.
std::string formatSettings(const Settings& s);

// Reads values in order into s, at most maxValues of them. A value that is
// not a number is skipped and its setting keeps its contents; when the text
// ends early the rest keep theirs. Returns how many values were taken.
int parseSettings(const std::string& text, Settings& s, int maxValues = kSettingsValueCount);

// Reads the file into s (same rules). Returns false when it cannot be read.
bool readSettingsFile(const std::string& path, Settings& s, int maxValues = kSettingsValueCount);

// Replaces the file in one step, so that a crash or a full disk never
// leaves it torn. Returns false when it could not be written.
bool writeSettingsFile(const std::string& path, const Settings& s);

// Start-up: writes the default file when none exists, then reads it. Where
// it cannot be written, the program runs on the defaults all the same.
void loadOrCreateSettings(const std::string& path, Settings& s);

}  // namespace ronka::app
