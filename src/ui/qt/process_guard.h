#pragma once
// Process-wide concerns of the program: one running copy per user, and the
// signals that end a program from outside (SIGINT, SIGTERM, SIGHUP) turned
// into an orderly close on the UI thread. One file per platform behind this
// header (process_guard_posix.cpp, process_guard_win.cpp).

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QSocketNotifier;

namespace ronka::ui {

// Holds the per-user lock for the life of the object. The lock is one the
// system drops when its process ends, however it ends, so a lock file left
// behind by a copy that is gone, or holding anything at all (nothing, junk,
// an old process number), never keeps the program from starting. The file
// lives where only the user can write: the per-user runtime folder, or
// without one a folder of the user's own with mode 0700.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy of the user's holds the lock.
    bool isFirst() const { return first_; }
    // The lock file's path; empty when there is no folder to keep it in.
    const std::string& path() const { return path_; }
    // Why no lock could be taken (the program then runs without one);
    // empty when it was taken or another copy holds it.
    const std::string& problem() const { return problem_; }

private:
    intptr_t handle_ = -1;
    bool first_ = true;
    std::string path_;
    std::string problem_;
};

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
