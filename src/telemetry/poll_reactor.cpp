/*
 * Implements Reactor over the platform's poll wrapper: each runOnce turn runs the posted calls,
 * polls every descriptor with some interest and calls back those still registered. Watches are
 * shared pointers, so a callback may unwatch or replace registrations mid-turn.
 */
#include "telemetry/poll_reactor.h"

#include <chrono>
#include <utility>
#include <vector>

#include "telemetry/socket_platform.h"

namespace ronka::telemetry {

bool PollReactor::watch(int fd, bool wantRead, bool wantWrite, Callback cb) {
    if (fd < 0 || !cb) return false;
    // A fresh Watch, never a changed one: the old callback may be running.
    auto w = std::make_shared<Watch>();
    w->wantRead = wantRead;
    w->wantWrite = wantWrite;
    w->cb = std::move(cb);
    // Assigning replaces the map's pointer; a turn that took the old one still holds it and skips
    // it once the map no longer points there.
    watches_[fd] = std::move(w);
    return true;
}

void PollReactor::modify(int fd, bool wantRead, bool wantWrite) {
    auto it = watches_.find(fd);
    if (it == watches_.end()) return;
    // The Watch is changed in place, so a turn under way sees the new interest when it builds the
    // readiness below.
    it->second->wantRead = wantRead;
    it->second->wantWrite = wantWrite;
}

void PollReactor::unwatch(int fd) { watches_.erase(fd); }

void PollReactor::post(std::function<void()> call) {
    if (call) posted_.push_back(std::move(call));
}

int PollReactor::runOnce(int timeoutMs) {
    // Calls posted from inside these wait for the next turn.
    const std::vector<std::function<void()>> calls = std::exchange(posted_, {});
    for (const auto& call : calls) call();
    const int posted = static_cast<int>(calls.size());
    // Posted calls may bring news to act on at once, so this turn only looks.
    if (posted > 0) timeoutMs = 0;

    std::vector<sys::WaitItem> items;
    std::vector<std::shared_ptr<Watch>> seen;
    items.reserve(watches_.size());
    seen.reserve(watches_.size());
    for (const auto& [fd, w] : watches_) {
        if (!w->wantRead && !w->wantWrite) continue;
        sys::WaitItem item;
        item.fd = fd;
        item.wantRead = w->wantRead;
        item.wantWrite = w->wantWrite;
        items.push_back(item);
        seen.push_back(w);
    }

    const int n = sys::wait(items, timeoutMs);
    // A timeout returns the posted count; a poll failure returns its negative value.
    if (n <= 0) return n < 0 ? n : posted;

    int ran = posted;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const sys::WaitItem& item = items[i];
        // Skip what an earlier callback of this turn unwatched or replaced.
        auto it = watches_.find(item.fd);
        if (it == watches_.end() || it->second != seen[i]) continue;
        // The copy keeps the Watch and its callback alive if the callback unwatches its own fd.
        std::shared_ptr<Watch> w = it->second;
        // Report only what is still wanted now.
        Readiness r;
        // A hang-up or failure wakes the reader, whose recv then finds the end or the error; a
        // descriptor modified to no interest gets nothing.
        r.readable = w->wantRead && (item.readable || item.hungUp || item.failed);
        r.writable = w->wantWrite && (item.writable || item.failed);
        r.error = (w->wantRead || w->wantWrite) && (item.failed || item.hungUp || item.invalid);
        if (!r.readable && !r.writable && !r.error) continue;
        w->cb(item.fd, r);
        ++ran;
    }
    return ran;
}

bool PollReactor::runUntil(const std::function<bool()>& done, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return done();
        // Short turns: done() may change without any socket becoming ready.
        if (runOnce(static_cast<int>(left < 50 ? left : 50)) < 0) return done();
    }
    return true;
}

}  // namespace ronka::telemetry
