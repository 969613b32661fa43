#pragma once
// Ctrl-C and termination requests as a flag that the tools' loops look at.
// The handler only sets the flag; the loops wake at least every 50 ms and
// finish their work (flush, close, summary) in the ordinary way. One file
// per platform: stop_signal_posix.cpp, stop_signal_win.cpp.

#include <atomic>

namespace ronka::drive {

// Installs the handlers (once) and returns the flag they set: SIGINT and
// SIGTERM on POSIX systems, Ctrl-C and Ctrl-Break in a Windows console.
const std::atomic<bool>& installStopSignals();

}  // namespace ronka::drive
