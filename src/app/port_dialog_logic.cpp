/*
 * Port-box rules without any window: which keys are allowed, how the leading number of the text
 * becomes a port and is clamped, and how the dialog reads and writes the settings file.
 */
#include "app/port_dialog_logic.h"

#include <filesystem>
#include <system_error>

#include "core/number.h"
#include "core/value_text.h"

namespace ronka::app {

bool portKeyAccepted(int keyCode) {
    return keyCode == 8 || keyCode == 13 || keyCode == 45 || keyCode == 46 || (keyCode >= 48 && keyCode <= 57);
}

int32_t leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    // Only the characters of the number itself are scanned here; the slice is converted by
    // parseValueItem below.
    auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (digit(i)) { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (digit(i)) { ++i; ++digits; }
    }
    // A sign or a point with no digits gives 0; ".5" counts as one digit.
    if (digits == 0) return 0;
    // The exponent is taken only when a digit follows it, so "5e" and "5e+" read as "5".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (digit(j)) {
            while (digit(j)) ++j;
            i = j;
        }
    }
    // The slice starts at the sign: " -3.5e2x" passes "-3.5e2".
    const auto value = parseValueItem(std::string_view(text).substr(start, i - start));
    return value ? toInt32(*value) : 0;
}

PortTextResult portFromText(const std::string& text) {
    const int32_t v = leadingNumber(text);
    // "-5" gives port 0, and the box is made to show "0"; "70000" gives 65535.
    if (v < 0) return {0, true, "0"};
    if (v > 65535) return {65535, true, "65535"};
    return {v, false, {}};
}

PortDialogLoad loadPortDialog(const std::string& settingsPath, Settings& s, const std::string& currentText,
                              bool fileIsCurrent) {
    std::error_code ec;
    // When exists() fails with an error, the file is treated as missing.
    if (!std::filesystem::exists(settingsPath, ec)) return {false, currentText};
    // The 38 knobs and the port.
    if (fileIsCurrent) readSettingsFile(settingsPath, s, 39);
    return {true, std::to_string(s.outgauge_port)};
}

std::string portHelpText(int32_t port, const std::string& listenError) {
    if (listenError.empty()) return {};
    return "Port " + std::to_string(port) + " could not be opened (" + listenError +
           "): another program may be using it, so no telemetry arrives. Enter a free port here and in the "
           "simulator's OutGauge settings; it is used from the next start.";
}

bool acceptPortDialog(const std::string& settingsPath, Settings& s, const std::string& text) {
    // Not clamped, unlike portFromText: "70000" is stored as 70000.
    s.outgauge_port = leadingNumber(text);
    return writeSettingsFile(settingsPath, s);
}

}  // namespace ronka::app
