/*
 * Sets a process-wide atomic flag from SIGINT and SIGTERM handlers installed with sigaction.
 * installStopSignals installs them on its first call and returns the same flag on every call.
 */
#include "drive/stop_signal.h"

#include <csignal>

namespace ronka::drive {

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void onStopSignal(int) { stopRequested.store(true, std::memory_order_relaxed); }

}  // namespace

const std::atomic<bool>& installStopSignals() {
    // The static's initializer runs only on the first call.
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: a waiting poll() returns at once
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        return true;
    }();
    (void)installed;
    return stopRequested;
}

}  // namespace ronka::drive
