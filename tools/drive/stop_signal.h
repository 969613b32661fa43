#pragma once
// Ctrl-C and termination requests as a flag that the tools' loops look at.
// The handler only sets the flag; the loops wake at least every 50 ms and
// finish their work (flush, close, summary) in the ordinary way.

#include <atomic>

namespace ronka::drive {

// Installs the handlers for SIGINT and SIGTERM (once) and returns the flag
// they set.
const std::atomic<bool>& installStopSignals();

}  // namespace ronka::drive
