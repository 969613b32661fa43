/*
 * Stores the settings as a run of whole numbers whose position alone gives their meaning.
 * forEachValue fixes that order once: parseSettings assigns items to fields along it, and
 * formatSettings writes the fields in the same order with its own line layout.
 * loadOrCreateSettings writes the default text only when no file exists, and parses it into s
 * first.
 */
#include "app/settings_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/atomic_file.h"
#include "core/number.h"
#include "core/value_text.h"

namespace ronka::app {

namespace {

constexpr std::size_t kMaxSettingsBytes = 256 * 1024;

// Visits every stored value in file order.
template <typename S, typename F>
void forEachValue(S& s, F&& f) {
    // Order: 38 knobs (cars 1..19 of mode 0, then of mode 1), then port, mode and preview volume,
    // then 304 layer values, then top and left. That is 38 + 3 + 304 + 2 = 347, which is
    // kSettingsValueCount; car 0 is never visited.
    for (int mode = 0; mode < kModes; ++mode)
        for (int car = 1; car < kCarSlots; ++car) f(s.vol_knob[car][mode]);
    f(s.outgauge_port);
    f(s.user_mode);
    f(s.import_preview_vol);
    for (int mode = 0; mode < kModes; ++mode)
        for (int car = 1; car < kCarSlots; ++car)
            for (int k = 0; k < kLayers; ++k) f(s.layer_table[k][mode][car]);
    f(s.win_top);
    f(s.win_left);
}

}  // namespace

// Holds, in forEachValue's order, the values defaultSettingsText spells out; car 0 keeps the zeros
// of value-initialisation.
Settings defaultSettings() {
    // Car index 0 is never stored: it stays 0.
    Settings s;
    for (int car = 1; car < kCarSlots; ++car) s.vol_knob[car] = {10, 10};
    s.outgauge_port = 35555;
    s.user_mode = 0;
    s.import_preview_vol = -500;
    for (auto& layer : s.layer_table)
        for (auto& mode : layer)
            for (int car = 1; car < kCarSlots; ++car) mode[car] = 1;
    s.win_top = 6420;
    s.win_left = 11415;
    return s;
}

std::string defaultSettingsText() {
    std::string t;
    for (int i = 0; i < 38; ++i) t += "10,";
    t += "35555,0,-500\r\n";
    for (int i = 0; i < 38 * kLayers; ++i) t += "1\r\n";
    t += "6420,11415\r\n";
    return t;
}

std::string formatSettings(const Settings& s) {
    std::string t;
    t.reserve(2048);
    auto num = [&](int32_t v) { t += std::to_string(v); };
    for (int mode = 0; mode < kModes; ++mode)
        for (int car = 1; car < kCarSlots; ++car) {
            num(s.vol_knob[car][mode]);
            t += "\r\n";
        }
    num(s.outgauge_port);
    t += ',';
    num(s.user_mode);
    t += ',';
    num(s.import_preview_vol);
    t += "\r\n";
    for (int mode = 0; mode < kModes; ++mode)
        for (int car = 1; car < kCarSlots; ++car) {
            for (int k = 0; k < kLayers; ++k) {
                if (k) t += ',';
                num(s.layer_table[k][mode][car]);
            }
            t += "\r\n";
        }
    num(s.win_top);
    t += ',';
    num(s.win_left);
    t += "\r\n";
    return t;
}

int parseSettings(const std::string& text, Settings& s, int maxValues) {
    // maxValues is clamped to 0 before the cast, so a negative count cannot wrap to a huge size_t.
    const auto items = splitValueItems(text, static_cast<std::size_t>(std::max(0, maxValues)));
    std::size_t next = 0;
    forEachValue(s, [&](int32_t& v) {
        if (next >= items.size()) return;
        // next advances even when an item holds no number, so that field keeps its value and each
        // later value still lands on its own field.
        if (const ValueItem& item = items[next++]) v = toInt32(*item);
    });
    return static_cast<int>(items.size());
}

bool readSettingsFile(const std::string& path, Settings& s, int maxValues) {
    const auto text = readFilePrefix(path, kMaxSettingsBytes);
    // Unreadable means false with s untouched; any readable text gives true, whatever
    // parseSettings took from it.
    if (!text) return false;
    parseSettings(*text, s, maxValues);
    return true;
}

bool writeSettingsFile(const std::string& path, const Settings& s) {
    return replaceFileAtomically(path, formatSettings(s));
}

void loadOrCreateSettings(const std::string& path, Settings& s) {
    std::error_code ec;
    // When the existence check itself errors, nothing is written and the read below decides.
    if (!std::filesystem::exists(path, ec) && !ec) {
        // A first start runs on what the default file holds, also where the
        // file cannot be written (a read-only folder): not on zeros, which
        // would mean every knob at silence and a port the system picks.
        const std::string text = defaultSettingsText();
        parseSettings(text, s);
        // A failed write returns with s already holding the defaults.
        if (!replaceFileAtomically(path, text)) return;
    }
    readSettingsFile(path, s);
}

}  // namespace ronka::app
