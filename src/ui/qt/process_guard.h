#pragma once
// Process-wide concerns of the program: one running copy per user, and
// SIGINT / SIGTERM turned into an orderly close on the UI thread.

#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace ronka::ui {

// Holds the per-user lock for the life of the object. The lock file lives
// in the user's runtime folder (the temporary folder where there is none);
// a lock left by a copy that died is taken over.
class SingleInstance {
public:
    SingleInstance();
    bool isFirst() const { return first_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};

// Calls `onSignal` on the UI thread when the process gets SIGINT or
// SIGTERM (the signal handler only writes a byte to a pipe). One per
// process.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace ronka::ui
