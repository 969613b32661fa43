/*
 * Turns SIGINT, SIGTERM and SIGHUP into a call of onSignal on the UI thread. The signal handler
 * only writes one byte to a socket pair. A QSocketNotifier on the other end reads that byte in the
 * event loop and runs the callback. The descriptors live in a global that the handler shares,
 * which is why there is one instance per process.
 */
#include "ui/qt/process_guard.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace ronka::ui {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int g_signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    // Restoring errno keeps the interrupted code from seeing a value changed by write.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    // If the pair cannot be made, no handlers are installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Reading up to 16 bytes lets several queued signals end in one callback.
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], buf, sizeof buf);
        if (onSignal_) onSignal_();
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The handlers are reset before the descriptors close, so a late signal never writes to a
    // closed descriptor.
    for (int sig : kSignals) signal(sig, SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : g_signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace ronka::ui
