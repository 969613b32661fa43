#pragma once
// The signals that end a program from outside (SIGINT, SIGTERM, SIGHUP)
// turned into an orderly close on the UI thread. One file per platform
// behind this header (process_guard_posix.cpp, process_guard_win.cpp). The
// single running copy per user is app::SingleInstance.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace ronka::ui {

// Calls `onSignal` on the UI thread when the process gets SIGINT, SIGTERM or
// SIGHUP (closing the terminal, logging out); the signal handler only writes
// a byte to a pipe. One per process.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace ronka::ui
