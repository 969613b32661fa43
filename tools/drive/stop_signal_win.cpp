// Ctrl-C and Ctrl-Break in the tool's console set the flag. The console
// calls the handler on a thread of its own; the tool's loop sees the flag
// within 50 ms and finishes its work. Closing the console window, logging
// off and shutting down keep their usual effect.

#include "drive/stop_signal.h"

#include <windows.h>

namespace ronka::drive {

namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    stopRequested.store(true, std::memory_order_relaxed);
    return TRUE;
}

}  // namespace

const std::atomic<bool>& installStopSignals() {
    static const bool installed = ::SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    (void)installed;
    return stopRequested;
}

}  // namespace ronka::drive
