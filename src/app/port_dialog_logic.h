#pragma once
// The rules of the OutGauge port dialog, free of any window: which keys the
// port box takes, how its text becomes the port, and what the dialog reads
// and writes.

#include <cstdint>
#include <string>

#include "app/settings_file.h"

namespace ronka::app {

inline constexpr const char* kPortDialogCaption = "OutGauge Port";
inline constexpr const char* kPortDialogPrompt = "Enter OutGauge Port.";
inline constexpr const char* kPortDialogInitialText = "35555";
inline constexpr const char* kSettingsMissingMessage = "Not found ronka.dat file!";

// Backspace, Enter, minus, full stop and the digits; anything else is
// refused with a beep.
bool portKeyAccepted(int keyCode);

// The value of the text's leading number (blanks before it, a sign, digits,
// a fraction, an exponent), 0 when there is none, nearest integer with
// halves to even.
int32_t leadingNumber(const std::string& text);

struct PortTextResult {
    int32_t port;
    // The text the box must show instead, when the value was out of range.
    bool replaceText;
    std::string text;
};

// A change of the box's text: the port it means, kept within 0..65535.
PortTextResult portFromText(const std::string& text);

struct PortDialogLoad {
    bool settingsFound;
    std::string text;  // the box's text after loading
};

// Opening the dialog: without a settings file the text stays as it was and
// the caller shows kSettingsMissingMessage. Otherwise the knobs and the port
// are read from the file into s and the port becomes the text. The caller
// writes what changed to the file first; when that failed (fileIsCurrent
// false), the file is behind what s holds: then nothing is read from it,
// lest the changes be lost, and the text shows the port s holds.
PortDialogLoad loadPortDialog(const std::string& settingsPath, Settings& s, const std::string& currentText,
                              bool fileIsCurrent = true);

// The dialog's help text when the listener could not be opened at start-up
// on `port` for the reason `listenError`; empty when it listens.
std::string portHelpText(int32_t port, const std::string& listenError);

// OK: the port is taken from the text once more (without the range limits)
// and the whole settings file is written, so the knobs, layers, mode and
// window position are all safe even if the program ends abnormally later.
bool acceptPortDialog(const std::string& settingsPath, Settings& s, const std::string& text);

}  // namespace ronka::app
