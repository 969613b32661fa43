#pragma once
// The port dialog's host over the program's settings file (ronka.dat): the
// dialog's file reading and writing, and its messages.

#include <functional>
#include <string>

#include "core/messages.h"
#include "ui/port/port_dialog_logic.h"

namespace ronka::ui {

class SettingsFilePortHost final : public PortDialogHost {
public:
    // `changed` runs when the port in the settings changes.
    SettingsFilePortHost(std::string settingsPath, Messages& messages, std::function<void()> changed = {})
        : path_(std::move(settingsPath)), messages_(messages), changed_(std::move(changed)) {}

    bool settingsFileExists() override;
    void readKnobsAndPort(app::Settings& s) override;
    bool writeSettings(const app::Settings& s) override;
    void portChanged() override {
        if (changed_) changed_();
    }
    void inform(const std::string& text) override { messages_.inform(text); }

private:
    std::string path_;
    Messages& messages_;
    std::function<void()> changed_;
};

}  // namespace ronka::ui
