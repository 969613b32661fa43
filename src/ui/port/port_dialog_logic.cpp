/*
 * Reads and checks the OutGauge port typed in the dialog and keeps it in the settings that accept
 * writes.
 */
#include "ui/port/port_dialog_logic.h"

#include "core/number.h"
#include "core/value_text.h"

namespace ronka::ui {

// Only Backspace and Enter, as the filter names them, and a fixed set of other character codes
// pass.
bool portKeyAccepted(int keyCode) {
    return keyCode == 8 || keyCode == 13 || keyCode == 45 || keyCode == 46 || (keyCode >= 48 && keyCode <= 57);
}

// Reads the number at the start of the text and ignores the rest: "12abc" gives 12, " 8.5e2x"
// reads "8.5e2", and text with no digit before any letter gives 0.
int32_t leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (digit(i)) { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (digit(i)) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    // An exponent counts only when a digit follows it, so "12e" stops at "12".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (digit(j)) {
            while (digit(j)) ++j;
            i = j;
        }
    }
    const auto value = parseValueItem(std::string_view(text).substr(start, i - start));
    return value ? toInt32(*value) : 0;
}

PortTextResult portFromText(const std::string& text) {
    const int32_t v = leadingNumber(text);
    // Out-of-range values are clamped and the field text replaced: "-5" becomes 0 and "70000"
    // becomes 65535.
    if (v < 0) return {0, true, "0"};
    if (v > 65535) return {65535, true, "65535"};
    return {v, false, {}};
}

std::string portHelpText(int32_t port, const std::string& listenError) {
    // No error, no help: the dialog then hides the help label.
    if (listenError.empty()) return {};
    return "Port " + std::to_string(port) + " could not be opened (" + listenError +
           "): another program may be using it, so no telemetry arrives. Enter a free port here and in the "
           "simulator's OutGauge settings; it is used from the next start.";
}

void PortDialogLogic::open(bool fileIsCurrent) {
    // Without a settings file the dialog is informed and the view text left as it was.
    if (!host_.settingsFileExists()) {
        host_.inform(kSettingsMissingMessage);
        return;
    }
    if (fileIsCurrent) host_.readKnobsAndPort(settings_);
    view_.text = std::to_string(settings_.outgauge_port);
}

void PortDialogLogic::textChanged(const std::string& text) {
    const PortTextResult r = portFromText(text);
    view_.text = r.replaceText ? r.text : text;
    // The host hears of a change only when the clamped number differs from the stored port.
    if (settings_.outgauge_port == r.port) return;
    settings_.outgauge_port = r.port;
    host_.portChanged();
}

bool PortDialogLogic::accept() {
    // The port is read from the view text again, which textChanged has already clamped when out of
    // range.
    settings_.outgauge_port = leadingNumber(view_.text);
    return host_.writeSettings(settings_);
}

}  // namespace ronka::ui
