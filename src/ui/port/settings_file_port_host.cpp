/*
 * Does the port dialog's work on the settings file at path_: checks that it exists, reads only the
 * knobs and port, and writes the whole file.
 */
#include "ui/port/settings_file_port_host.h"

#include <filesystem>
#include <system_error>

namespace ronka::ui {

bool SettingsFilePortHost::settingsFileExists() {
    // With an error code, a failed check gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path_, ec);
}

void SettingsFilePortHost::readKnobsAndPort(app::Settings& s) {
    app::readSettingsFile(path_, s, app::kKnobAndPortValueCount);
}

bool SettingsFilePortHost::writeSettings(const app::Settings& s) { return app::writeSettingsFile(path_, s); }

}  // namespace ronka::ui
