#pragma once
// Socket readiness as events of whatever loop the program runs. The socket
// control asks a Reactor to tell it when a socket can be read or written and
// does the rest itself, so it runs unchanged under Qt's event loop (socket
// notifiers), under PollReactor in tests and tools, or under anything else
// that can watch a descriptor.

#include <functional>

namespace ronka::telemetry {

// What a loop saw on a descriptor. Loops differ in how they report trouble:
// some set `error`, others only wake the reader or the writer. A client must
// find out by making the call (recv, getsockopt(SO_ERROR)), never rely on
// `error` alone.
struct Readiness {
    bool readable = false;
    bool writable = false;
    bool error = false;
};

// Contract for implementations:
// - Callbacks run on the loop's thread, one at a time, never from inside
//   watch, modify, unwatch or post.
// - Readiness is level-triggered: it is reported again on the next turn for
//   as long as it lasts and is wanted. Clients that want edges switch their
//   interest off.
// - A descriptor with neither interest is not reported at all, not even
//   for errors.
// - After unwatch(fd) returns, the callback given for fd is not called
//   again, even for readiness seen earlier in the same turn; a callback may
//   unwatch (and close) its own or any other descriptor.
// - watch on a descriptor already watched replaces interest and callback.
// - Clients unwatch a descriptor before they close it.
class Reactor {
public:
    using Callback = std::function<void(int fd, Readiness ready)>;

    virtual ~Reactor() = default;

    // Starts watching `fd`. False when the loop cannot watch it; the caller
    // then gets no callbacks for it.
    virtual bool watch(int fd, bool wantRead, bool wantWrite, Callback cb) = 0;

    // Changes the interest of a watched descriptor; nothing for others.
    virtual void modify(int fd, bool wantRead, bool wantWrite) = 0;

    // Stops watching `fd`; nothing when it is not watched.
    virtual void unwatch(int fd) = 0;

    // Runs `call` once on the loop's thread, on one of its next turns, in
    // the order posted: for news that no descriptor will show.
    virtual void post(std::function<void()> call) = 0;
};

}  // namespace ronka::telemetry
