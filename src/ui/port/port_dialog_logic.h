#pragma once
// The rules of the OutGauge port dialog, free of any window: which keys the
// port box takes, how its text becomes the port, what the dialog shows when
// it opens and what OK keeps. The settings file is read and written by the
// host (PortDialogHost; SettingsFilePortHost for the program's file).

#include <cstdint>
#include <string>

#include "app/settings_file.h"

namespace ronka::ui {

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

// The dialog's help text when the listener could not be opened at start-up
// on `port` for the reason `listenError`; empty when it listens.
std::string portHelpText(int32_t port, const std::string& listenError);

// What the dialog needs from the program.
class PortDialogHost {
public:
    virtual ~PortDialogHost() = default;
    virtual bool settingsFileExists() = 0;
    // The 38 knobs and the port from the settings file into s; the rest of s
    // stays as it is.
    virtual void readKnobsAndPort(app::Settings& s) = 0;
    // The whole settings file; false when it could not be written.
    virtual bool writeSettings(const app::Settings& s) = 0;
    // The port in the settings has changed (the program writes it soon).
    virtual void portChanged() = 0;
    // A message box with an OK button.
    virtual void inform(const std::string& text) = 0;
};

struct PortDialogView {
    std::string text = kPortDialogInitialText;  // text_port
    std::string help;                           // help_text, shown when not empty
};

class PortDialogLogic {
public:
    // Edits settings.outgauge_port (live, as the text changes).
    PortDialogLogic(app::Settings& settings, PortDialogHost& host) : settings_(settings), host_(host) {}

    void setHelp(std::string text) { view_.help = std::move(text); }

    // Opening. Without a settings file the text stays as it was and the
    // user is told. Otherwise the knobs and the port are read from the file
    // and the port becomes the text; but when the file is behind what the
    // settings hold (fileIsCurrent false: the program could not write its
    // changes), nothing is read from it, lest the changes be lost, and the
    // text shows the port the settings hold.
    void open(bool fileIsCurrent = true);

    // The box's text has changed: the port follows it; view().text is what
    // the box must show (the limit, when the value was out of range).
    void textChanged(const std::string& text);

    // OK: the port is taken from the text once more (without the range
    // limits) and the whole settings file is written, so the knobs, layers,
    // mode and window position are all safe even if the program ends
    // abnormally later. False when the file could not be written.
    bool accept();

    const PortDialogView& view() const { return view_; }

private:
    app::Settings& settings_;
    PortDialogHost& host_;
    PortDialogView view_;
};

}  // namespace ronka::ui
