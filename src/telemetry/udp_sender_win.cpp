/*
 * Implements udp_sender.h with Windows Sockets. Each lookup and interface test starts the library
 * through a WinsockUse that lasts for that call, and an open UdpSender holds one start of its own
 * until close. UdpSender keeps one non-blocking datagram socket with connection-reset reports
 * switched off. sendTo needs a prior open, and failures come back as the text of a Windows Sockets
 * code.
 */
#include "telemetry/udp_sender.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

#include <cstring>

#include "telemetry/socket_errors.h"

namespace ronka::telemetry {

namespace {

// Windows Sockets is started for as long as one of these lives (the
// library counts its starts).
class WinsockUse {
public:
    // Each successful WSAStartup is matched by exactly one WSACleanup in the destructor; a failed
    // start has nothing to undo.
    WinsockUse() {
        WSADATA data;
        ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (ok_) WSACleanup();
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

}  // namespace

namespace udp {

std::optional<uint32_t> resolveIpv4(const std::string& host, std::string* error) {
    WinsockUse winsock;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        // A successful lookup with no answer falls back to a fixed code, so *error still gets a
        // text.
        if (error) *error = SocketErrorText(rc != 0 ? rc : 11001);
        if (found) freeaddrinfo(found);
        return std::nullopt;
    }
    sockaddr_in a{};
    std::memcpy(&a, found->ai_addr, sizeof a);
    freeaddrinfo(found);
    return ntohl(a.sin_addr.s_addr);
}

// Windows binds a socket only to an address of its own interfaces.
bool isInterfaceAddress(uint32_t address) {
    // Tests by binding a throwaway socket to the address with port 0; the socket is closed at
    // once, and a socket that cannot be created counts as not local.
    WinsockUse winsock;
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    const bool local = bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    closesocket(s);
    return local;
}

}  // namespace udp

UdpSender::~UdpSender() { close(); }

// Each successful open owns one library start, released in close; when socket creation fails, the
// start is undone at once so starts and cleanups stay paired.
bool UdpSender::open(std::string* error) {
    close();
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        if (error) *error = SocketErrorText(10091);
        return false;
    }
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        if (error) *error = SocketErrorText(WSAGetLastError());
        WSACleanup();
        return false;
    }
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    // Windows would otherwise end a later receive on this socket with
    // "connection reset" after an ICMP "port unreachable".
    BOOL report = FALSE;
    DWORD returned = 0;
    WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
    socket_ = static_cast<intptr_t>(s);
    return true;
}

bool UdpSender::isOpen() const { return socket_ != kClosed; }

void UdpSender::close() {
    // Returns before WSACleanup when nothing is open, so a second close, or the destructor after
    // close, cannot release a start someone else holds.
    if (socket_ == kClosed) return;
    closesocket(static_cast<SOCKET>(socket_));
    WSACleanup();
    socket_ = kClosed;
}

UdpSender::Result UdpSender::sendTo(const Ipv4Endpoint& to, std::span<const uint8_t> datagram, std::string* error) {
    if (socket_ == kClosed) {
        if (error) *error = SocketErrorText(kWsaNotSocket);
        return Result::Failed;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(to.port);
    a.sin_addr.s_addr = htonl(to.address);
    const int n = sendto(static_cast<SOCKET>(socket_), reinterpret_cast<const char*>(datagram.data()),
                         static_cast<int>(datagram.size()), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (n != SOCKET_ERROR) return Result::Sent;
    const int err = WSAGetLastError();
    // WSAENOBUFS is treated like a full buffer: the datagram is dropped, not failed.
    if (err == WSAEWOULDBLOCK || err == WSAENOBUFS) return Result::Dropped;
    if (error) *error = SocketErrorText(err);
    return Result::Failed;
}

}  // namespace ronka::telemetry
