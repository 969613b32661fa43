// Sockets on POSIX systems: BSD sockets and poll(), errno mapped onto the
// Windows Sockets codes.

#include "telemetry/socket_platform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "telemetry/socket_errno.h"
#include "telemetry/socket_errors.h"

namespace ronka::telemetry::sys {

namespace {

// Reads errno at once and maps it onto the Windows Sockets code the callers expect, so it must run
// straight after the failing call, before anything else can overwrite errno.
int error() { return socketErrorFromErrno(errno); }

// Copies port and address as they stand, with no byte-order conversion, so SocketAddress must
// already hold them in network order (as toNet and inet_addr give them).
sockaddr_in toNative(const SocketAddress& a) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = a.portNet;
    sa.sin_addr.s_addr = a.addressNet;
    return sa;
}

// Handle 0 means "no socket" to the control's callers, so a descriptor that
// came out as 0 (stdin closed) moves elsewhere.
int prepare(int s) {
    // F_DUPFD_CLOEXEC hands out the lowest free descriptor of 1 or more, already close-on-exec;
    // descriptor 0 is closed whether or not that worked, so a failure leaves nothing open and
    // returns -1.
    if (s == 0) {
        const int moved = ::fcntl(s, F_DUPFD_CLOEXEC, 1);
        ::close(s);
        if (moved < 0) return -1;
        s = moved;
    }
    ::fcntl(s, F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
    // Where the platform has SO_NOSIGPIPE, a write to a closed peer returns EPIPE instead of
    // raising SIGPIPE; elsewhere kSendFlags does the same on each send.
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    return s;
}

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;  // a closed peer is an error code, not a signal
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE is set on the socket instead
#endif

}  // namespace

// Always succeeds, since POSIX sockets need no library start; cleanUp accordingly has nothing to
// undo.
bool startUp() { return true; }  // nothing to start
void cleanUp() {}

// Returns -1 with err set if socket() or prepare fails; in the latter case prepare has already
// closed the descriptor, and err is mapped from errno as prepare left it.
SocketHandle open(bool tcp, int& err) {
    const int s = ::socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, tcp ? IPPROTO_TCP : IPPROTO_UDP);
    if (s < 0) {
        err = error();
        return -1;
    }
    const int moved = prepare(s);
    if (moved < 0) err = error();
    return moved;
}

void close(SocketHandle h) { ::close(h); }

// Reads the flags first so O_NONBLOCK is added without clearing the others; false when either
// fcntl call fails, with no error code given.
bool makeNonBlocking(SocketHandle h) {
    const int fl = ::fcntl(h, F_GETFL, 0);
    return fl >= 0 && ::fcntl(h, F_SETFL, fl | O_NONBLOCK) == 0;
}

// SO_REUSEADDR on a TCP listener only allows a restart over connections
// still in TIME_WAIT here, never two listeners at once; a UDP socket gets
// nothing, so its port stays its own.
void setAddressUse(SocketHandle h, bool tcp) {
    const int one = 1;
    if (tcp) ::setsockopt(h, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
}

void ignorePortUnreachable(SocketHandle) {}  // unconnected sockets never hear of it

bool bind(SocketHandle h, const SocketAddress& a, int& err) {
    const sockaddr_in sa = toNative(a);
    if (::bind(h, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return true;
    err = error();
    return false;
}

uint16_t localPort(SocketHandle h) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    return ::getsockname(h, reinterpret_cast<sockaddr*>(&sa), &len) == 0 ? ntohs(sa.sin_port) : 0;
}

bool listen(SocketHandle h, int backlog, int& err) {
    if (::listen(h, backlog) == 0) return true;
    err = error();
    return false;
}

// On a non-blocking socket a connection usually starts with EINPROGRESS (or EINTR if a signal came
// in); both count as 0 like an immediate success, so the outcome must later be read through
// pendingError or hasPeer.
int connect(SocketHandle h, const SocketAddress& a) {
    // An all-zero address is refused before any system call, with the same code the Windows
    // version gives.
    if (a.addressNet == 0) return kWsaAddressNotAvailable;
    const sockaddr_in sa = toNative(a);
    if (::connect(h, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return 0;
    return (errno == EINPROGRESS || errno == EINTR) ? 0 : error();
}

// Reads and clears the socket's deferred error, 0 when there is none; a non-zero value is mapped
// like errno, while a failing getsockopt reports its own errno instead.
int pendingError(SocketHandle h) {
    int e = 0;
    socklen_t len = sizeof e;
    if (::getsockopt(h, SOL_SOCKET, SO_ERROR, &e, &len) != 0) return error();
    return socketErrorFromErrno(e);
}

bool hasPeer(SocketHandle h) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    return ::getpeername(h, reinterpret_cast<sockaddr*>(&sa), &len) == 0;
}

// The accepted descriptor goes through prepare like open's; peer is filled only on success, and
// err comes from whichever of accept or prepare failed.
SocketHandle accept(SocketHandle h, SocketAddress& peer, int& err) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    const int accepted = ::accept(h, reinterpret_cast<sockaddr*>(&sa), &len);
    const int nh = accepted < 0 ? -1 : prepare(accepted);
    if (nh < 0) {
        err = error();
        return -1;
    }
    peer.family = static_cast<uint16_t>(sa.sin_family);
    peer.portNet = sa.sin_port;
    peer.addressNet = sa.sin_addr.s_addr;
    return nh;
}

long send(SocketHandle h, const uint8_t* p, std::size_t n, int& err) {
    const long r = ::send(h, p, n, kSendFlags);
    if (r < 0) err = error();
    return r;
}

long sendTo(SocketHandle h, const uint8_t* p, std::size_t n, const SocketAddress& to, int& err) {
    if (to.addressNet == 0) {
        err = kWsaAddressNotAvailable;
        return -1;
    }
    const sockaddr_in sa = toNative(to);
    const long r = ::sendto(h, p, n, kSendFlags, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (r < 0) err = error();
    return r;
}

// POSIX would hand out the first n bytes of a longer datagram as if that
// were all; the truncation flag tells.
long recv(SocketHandle h, uint8_t* p, std::size_t n, int& err) {
    iovec iov{p, n};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    const long r = ::recvmsg(h, &msg, 0);
    if (r < 0) {
        err = error();
        return r;
    }
    // Example: a 100-byte datagram read into a 64-byte buffer makes recvmsg return 64 with
    // MSG_TRUNC set; here that becomes -1 with kWsaMessageSize, as Windows Sockets reports it.
    // Stream sockets do not set the flag.
    if (msg.msg_flags & MSG_TRUNC) {
        err = kWsaMessageSize;
        return -1;
    }
    return r;
}

// Looks at one byte without taking it: 1 when data waits, 0 when recv returns 0 (the peer closed a
// stream), -1 with err otherwise, a would-block on a non-blocking socket included.
int peek(SocketHandle h, int& err) {
    char c = 0;
    const long r = ::recv(h, &c, 1, MSG_PEEK);
    if (r < 0) {
        err = error();
        return -1;
    }
    return r > 0 ? 1 : 0;
}

// Dotted text of the first IPv4 answer only; an empty string with err set from the resolver's code
// when the lookup fails or yields nothing.
std::string lookUp(const std::string& host, int& err) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || res == nullptr) {
        err = socketErrorFromResolver(rc);
        return {};
    }
    std::string text;
    for (const addrinfo* ai = res; ai != nullptr; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || ai->ai_addr == nullptr) continue;
        sockaddr_in sa{};
        std::memcpy(&sa, ai->ai_addr, sizeof sa);
        char dotted[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &sa.sin_addr, dotted, sizeof dotted)) text = dotted;
        break;
    }
    ::freeaddrinfo(res);
    return text;
}

uint32_t inetAddr(const std::string& host) { return ::inet_addr(host.c_str()); }
uint16_t toNet(uint16_t port) { return htons(port); }

// Compares in network order against each IPv4 interface address, stopping at the first match;
// false when the interface list cannot be read.
bool isLocalAddress(uint32_t addressNet) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in a{};
        std::memcpy(&a, i->ifa_addr, sizeof a);
        found = a.sin_addr.s_addr == addressNet;
    }
    ::freeifaddrs(list);
    return found;
}

// Each call overwrites all five result flags of every item; poll reports hang-up, error and
// invalid even when they were not asked for. A negative timeout waits without limit, and 0 returns
// at once.
int wait(std::vector<WaitItem>& items, int timeoutMs) {
    std::vector<pollfd> fds(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        fds[i].fd = items[i].fd;
        fds[i].events = static_cast<short>((items[i].wantRead ? POLLIN : 0) | (items[i].wantWrite ? POLLOUT : 0));
    }
    const int n = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeoutMs);
    // An interrupted wait reads as a timeout with nothing ready (0), any other failure as -1; in
    // both cases items keep their old results.
    if (n < 0) return errno == EINTR ? 0 : -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const short re = fds[i].revents;
        items[i].readable = (re & POLLIN) != 0;
        items[i].writable = (re & POLLOUT) != 0;
        items[i].hungUp = (re & POLLHUP) != 0;
        items[i].failed = (re & POLLERR) != 0;
        items[i].invalid = (re & POLLNVAL) != 0;
    }
    return n;
}

}  // namespace ronka::telemetry::sys
