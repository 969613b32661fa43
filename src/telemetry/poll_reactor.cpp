#include "telemetry/poll_reactor.h"

#include <chrono>
#include <cerrno>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace ronka::telemetry {

namespace {

#ifdef _WIN32
int pollFds(WSAPOLLFD* fds, std::size_t n, int timeoutMs) {
    return WSAPoll(fds, static_cast<ULONG>(n), timeoutMs);
}
using PollFd = WSAPOLLFD;
using NativeFd = SOCKET;
bool interrupted() { return false; }
#else
int pollFds(pollfd* fds, std::size_t n, int timeoutMs) {
    return ::poll(fds, static_cast<nfds_t>(n), timeoutMs);
}
using PollFd = pollfd;
using NativeFd = int;
bool interrupted() { return errno == EINTR; }
#endif

}  // namespace

bool PollReactor::watch(int fd, bool wantRead, bool wantWrite, Callback cb) {
    if (fd < 0 || !cb) return false;
    // A fresh Watch, never a changed one: the old callback may be running.
    auto w = std::make_shared<Watch>();
    w->wantRead = wantRead;
    w->wantWrite = wantWrite;
    w->cb = std::move(cb);
    watches_[fd] = std::move(w);
    return true;
}

void PollReactor::modify(int fd, bool wantRead, bool wantWrite) {
    auto it = watches_.find(fd);
    if (it == watches_.end()) return;
    it->second->wantRead = wantRead;
    it->second->wantWrite = wantWrite;
}

void PollReactor::unwatch(int fd) { watches_.erase(fd); }

int PollReactor::runOnce(int timeoutMs) {
    std::vector<PollFd> fds;
    std::vector<std::shared_ptr<Watch>> seen;
    fds.reserve(watches_.size());
    seen.reserve(watches_.size());
    for (const auto& [fd, w] : watches_) {
        if (!w->wantRead && !w->wantWrite) continue;
        PollFd p{};
        p.fd = static_cast<NativeFd>(fd);
        p.events = static_cast<short>((w->wantRead ? POLLIN : 0) | (w->wantWrite ? POLLOUT : 0));
        fds.push_back(p);
        seen.push_back(w);
    }

    const int n = pollFds(fds.data(), fds.size(), timeoutMs);
    if (n < 0) return interrupted() ? 0 : -1;
    if (n == 0) return 0;

    int ran = 0;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        const short re = fds[i].revents;
        if (re == 0) continue;
        const int fd = static_cast<int>(fds[i].fd);
        // Skip what an earlier callback of this turn unwatched or replaced.
        auto it = watches_.find(fd);
        if (it == watches_.end() || it->second != seen[i]) continue;
        std::shared_ptr<Watch> w = it->second;
        // Report only what is still wanted now.
        Readiness r;
        r.readable = w->wantRead && (re & (POLLIN | POLLHUP | POLLERR)) != 0;
        r.writable = w->wantWrite && (re & (POLLOUT | POLLERR)) != 0;
        r.error = (w->wantRead || w->wantWrite) && (re & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (!r.readable && !r.writable && !r.error) continue;
        w->cb(fd, r);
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
