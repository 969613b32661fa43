// Sockets on Windows: Windows Sockets 2.2 and WSAPoll. Its error codes are
// the control's own.

#include "telemetry/socket_platform.h"

// inet_addr stays, deprecated or not: hosts are dotted text as it reads
// them, "0" for every local address included.
#define _WINSOCK_DEPRECATED_NO_WARNINGS
#include <winsock2.h>
#include <iphlpapi.h>
#include <mstcpip.h>
#include <ws2tcpip.h>

#include <cstring>
#include <vector>

#include "telemetry/socket_errors.h"

#ifndef SIO_UDP_CONNRESET
// Control code for switching off connection-reset reports on a UDP socket, defined here for
// headers that lack it; ignorePortUnreachable uses it.
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace ronka::telemetry::sys {

namespace {

// The control keeps a socket to 32 bits, as Windows Sockets itself does
// for the values it hands out.
SOCKET native(SocketHandle h) { return static_cast<SOCKET>(static_cast<uint32_t>(h)); }
// handleOf and native cut a SOCKET to 32 bits and back; INVALID_SOCKET never reaches handleOf,
// since its callers test for it first.
SocketHandle handleOf(SOCKET s) { return static_cast<SocketHandle>(static_cast<uint32_t>(s)); }

// No mapping needed: the last Windows Sockets error already is the control's code.
int error() { return ::WSAGetLastError(); }

sockaddr_in toNative(const SocketAddress& a) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = a.portNet;
    sa.sin_addr.s_addr = a.addressNet;
    return sa;
}

// Windows send and recv take an int length, so n is clamped: a 3 GiB buffer goes out as at most
// 2147483647 bytes, and the caller sees a short count.
int length(std::size_t n) { return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n); }

}  // namespace

// Asks for version 2.2; it must succeed before any other call here, and each success needs its own
// cleanUp, since the library counts its starts.
bool startUp() {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void cleanUp() { ::WSACleanup(); }

SocketHandle open(bool tcp, int& err) {
    const SOCKET s = ::socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, tcp ? IPPROTO_TCP : IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        err = error();
        return -1;
    }
    // Not handed down to programs this one starts.
    ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return handleOf(s);
}

void close(SocketHandle h) { ::closesocket(native(h)); }

bool makeNonBlocking(SocketHandle h) {
    u_long on = 1;
    return ::ioctlsocket(native(h), FIONBIO, &on) == 0;
}

// Windows' SO_REUSEADDR would let anyone take the port, so both kinds ask
// for exclusive use.
void setAddressUse(SocketHandle h, bool) {
    // The tcp flag is not used here. SO_EXCLUSIVEADDRUSE only takes effect when set before bind.
    const int one = 1;
    ::setsockopt(native(h), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
}

// Turns off the reports after which a later receive on a UDP socket ends in WSAECONNRESET because
// an earlier datagram met a closed port.
void ignorePortUnreachable(SocketHandle h) {
    BOOL report = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(native(h), SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
}

bool bind(SocketHandle h, const SocketAddress& a, int& err) {
    const sockaddr_in sa = toNative(a);
    if (::bind(native(h), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return true;
    err = error();
    return false;
}

uint16_t localPort(SocketHandle h) {
    sockaddr_in sa{};
    int len = sizeof sa;
    return ::getsockname(native(h), reinterpret_cast<sockaddr*>(&sa), &len) == 0 ? ntohs(sa.sin_port) : 0;
}

bool listen(SocketHandle h, int backlog, int& err) {
    if (::listen(native(h), backlog) == 0) return true;
    err = error();
    return false;
}

// A non-blocking connect answers WSAEWOULDBLOCK where POSIX gives EINPROGRESS; it counts as 0, and
// the outcome has to be read through pendingError or hasPeer.
int connect(SocketHandle h, const SocketAddress& a) {
    if (a.addressNet == 0) return kWsaAddressNotAvailable;
    const sockaddr_in sa = toNative(a);
    if (::connect(native(h), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return 0;
    const int e = error();
    return e == WSAEWOULDBLOCK ? 0 : e;
}

// SO_ERROR already holds a Windows Sockets code, so unlike the POSIX version it is returned
// unmapped.
int pendingError(SocketHandle h) {
    int e = 0;
    int len = sizeof e;
    if (::getsockopt(native(h), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&e), &len) != 0) return error();
    return e;
}

bool hasPeer(SocketHandle h) {
    sockaddr_in sa{};
    int len = sizeof sa;
    return ::getpeername(native(h), reinterpret_cast<sockaddr*>(&sa), &len) == 0;
}

// The accepted socket is made non-inheritable like open's; peer is filled only on success.
SocketHandle accept(SocketHandle h, SocketAddress& peer, int& err) {
    sockaddr_in sa{};
    int len = sizeof sa;
    const SOCKET s = ::accept(native(h), reinterpret_cast<sockaddr*>(&sa), &len);
    if (s == INVALID_SOCKET) {
        err = error();
        return -1;
    }
    ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    peer.family = static_cast<uint16_t>(sa.sin_family);
    peer.portNet = sa.sin_port;
    peer.addressNet = sa.sin_addr.s_addr;
    return handleOf(s);
}

long send(SocketHandle h, const uint8_t* p, std::size_t n, int& err) {
    const long r = ::send(native(h), reinterpret_cast<const char*>(p), length(n), 0);
    if (r < 0) err = error();
    return r;
}

long sendTo(SocketHandle h, const uint8_t* p, std::size_t n, const SocketAddress& to, int& err) {
    if (to.addressNet == 0) {
        err = kWsaAddressNotAvailable;
        return -1;
    }
    const sockaddr_in sa = toNative(to);
    const long r = ::sendto(native(h), reinterpret_cast<const char*>(p), length(n), 0,
                            reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (r < 0) err = error();
    return r;
}

// No truncation check is needed here: for a datagram longer than n, Windows recv itself fails with
// WSAEMSGSIZE.
long recv(SocketHandle h, uint8_t* p, std::size_t n, int& err) {
    const long r = ::recv(native(h), reinterpret_cast<char*>(p), length(n), 0);
    if (r < 0) err = error();
    return r;
}

// 1 when data waits (it stays queued), 0 when the peer closed the stream, -1 with err otherwise, a
// would-block included.
int peek(SocketHandle h, int& err) {
    char c = 0;
    const long r = ::recv(native(h), &c, 1, MSG_PEEK);
    if (r < 0) {
        err = error();
        return -1;
    }
    return r > 0 ? 1 : 0;
}

// getaddrinfo answers with the Windows Sockets codes themselves
// (WSAHOST_NOT_FOUND and so on).
std::string lookUp(const std::string& host, int& err) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || res == nullptr) {
        // A successful call with no answer still gets WSAHOST_NOT_FOUND, so err is set on every
        // failing path.
        err = rc != 0 ? rc : WSAHOST_NOT_FOUND;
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

bool isLocalAddress(uint32_t addressNet) {
    // The table of this machine's IPv4 addresses; asked for its size first.
    ULONG size = 0;
    // The size query is expected to fail with ERROR_INSUFFICIENT_BUFFER; any other answer, or a
    // zero size, means no table and false.
    if (::GetIpAddrTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;
    std::vector<unsigned char> buffer(size);
    auto* table = reinterpret_cast<MIB_IPADDRTABLE*>(buffer.data());
    // The table can change between the two calls, and a second failure also gives false. dwAddr is
    // in network order, like addressNet.
    if (::GetIpAddrTable(table, &size, FALSE) != NO_ERROR) return false;
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        if (table->table[i].dwAddr == addressNet) return true;
    return false;
}

int wait(std::vector<WaitItem>& items, int timeoutMs) {
    // WSAPoll refuses an empty set instead of waiting.
    if (items.empty()) {
        ::Sleep(timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
        // A negative timeout sleeps with INFINITE; the empty set always reports 0 ready.
        return 0;
    }
    std::vector<WSAPOLLFD> fds(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        fds[i].fd = native(items[i].fd);
        // Asks with the normal-data bits POLLRDNORM and POLLWRNORM and reads results back with the
        // same bits; all five result flags of every item are overwritten.
        fds[i].events = static_cast<short>((items[i].wantRead ? POLLRDNORM : 0) | (items[i].wantWrite ? POLLWRNORM : 0));
    }
    const int n = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeoutMs);
    // A failing WSAPoll gives -1 and leaves the items' results as they were.
    if (n < 0) return -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const short re = fds[i].revents;
        items[i].readable = (re & POLLRDNORM) != 0;
        items[i].writable = (re & POLLWRNORM) != 0;
        items[i].hungUp = (re & POLLHUP) != 0;
        items[i].failed = (re & POLLERR) != 0;
        items[i].invalid = (re & POLLNVAL) != 0;
    }
    return n;
}

}  // namespace ronka::telemetry::sys
