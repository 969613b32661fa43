/*
 * Answers the session-folder, program-folder and user-data questions on Windows from
 * %LOCALAPPDATA%, %TEMP% and the running module's path.
 */
#include "core/user_folders.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ronka::platform {

std::string sessionFolder(std::string& why) {
    const char* base = std::getenv("LOCALAPPDATA");
    if (!base || !*base) base = std::getenv("TEMP");
    if (!base || !*base) {
        why = "no local application data or temporary folder";
        return {};
    }
    const std::string folder = std::string(base) + "\\Ronkavox";
    // An existing folder counts as success, so each start after the first reuses it; any other
    // error puts its number in why.
    if (!::CreateDirectoryA(folder.c_str(), nullptr)) {
        const DWORD err = ::GetLastError();
        if (err != ERROR_ALREADY_EXISTS) {
            why = folder + ": error " + std::to_string(err);
            return {};
        }
    }
    return folder;
}

std::string programFolder() {
    wchar_t path[32768];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    // A result equal to the buffer size means the path was cut short, so it is refused rather than
    // used.
    if (n == 0 || n >= std::size(path)) return {};
    try {
        return std::filesystem::path(std::wstring(path, n)).parent_path().string();
    } catch (const std::exception&) {
        return {};  // not expressible in the narrow code page
    }
}

std::string userDataHome() {
    const char* base = std::getenv("LOCALAPPDATA");
    return base && *base ? std::string(base) : std::string();
}

}  // namespace ronka::platform
