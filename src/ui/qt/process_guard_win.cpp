#include "ui/qt/process_guard.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace ronka::ui {

// The lock is the lock file held open without sharing: the system closes it
// when the process ends, however it ends. It lives in the
// user's own local application data (or temporary) folder.
SingleInstance::SingleInstance() {
    const char* base = std::getenv("LOCALAPPDATA");
    if (!base || !*base) base = std::getenv("TEMP");
    if (!base || !*base) {
        problem_ = "no per-user folder for the lock";
        return;
    }
    const std::string folder = std::string(base) + "\\Ronkavox";
    CreateDirectoryA(folder.c_str(), nullptr);
    path_ = folder + "\\ronkavox.lock";
    const HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_SHARING_VIOLATION)
            first_ = false;
        else
            problem_ = path_ + ": error " + std::to_string(err);
        return;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
}

SingleInstance::~SingleInstance() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Windows programs are closed through their window; console control events
// are not wired.
TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {}
TerminationSignals::~TerminationSignals() = default;

}  // namespace ronka::ui
