#pragma once
// A Reactor over poll() (WSAPoll on Windows), for tests and command-line
// tools. The program itself runs its sockets on Qt's event loop.

#include <map>
#include <memory>
#include <vector>

#include "telemetry/reactor.h"

namespace ronka::telemetry {

class PollReactor final : public Reactor {
public:
    PollReactor() = default;
    PollReactor(const PollReactor&) = delete;
    PollReactor& operator=(const PollReactor&) = delete;

    bool watch(int fd, bool wantRead, bool wantWrite, Callback cb) override;
    void modify(int fd, bool wantRead, bool wantWrite) override;
    void unwatch(int fd) override;
    void post(std::function<void()> call) override;

    bool isWatching(int fd) const { return watches_.count(fd) != 0; }

    // Runs the calls posted before it, then waits up to timeoutMs (0 only
    // looks, negative waits for ever; only looks when there were posted
    // calls) for readiness and runs the callbacks of everything found ready.
    // Returns the number of calls and callbacks run, -1 when poll itself
    // failed. May be called from inside a callback (a nested loop).
    int runOnce(int timeoutMs);

    // Runs turns until done() holds or timeoutMs has passed; returns done().
    bool runUntil(const std::function<bool()>& done, int timeoutMs);

private:
    struct Watch {
        bool wantRead = false;
        bool wantWrite = false;
        Callback cb;
    };
    // A replaced or removed Watch stays alive while a turn still holds it,
    // so a callback may drop its own registration while it runs.
    std::map<int, std::shared_ptr<Watch>> watches_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace ronka::telemetry
