/*
 * Implements udp_sender.h with BSD sockets. Names resolve through getaddrinfo to a host-order IPv4
 * address, and interface membership is checked by walking the getifaddrs list. UdpSender owns one
 * non-blocking, close-on-exec datagram descriptor. open must come before sendTo, and sendTo on a
 * closed sender fails with the kWsaNotSocket text. Failures are reported as text through
 * SocketErrorText, with errno and resolver codes first mapped onto Windows Sockets codes so both
 * systems word errors alike.
 */
#include "telemetry/udp_sender.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "telemetry/socket_errors.h"

namespace ronka::telemetry {

namespace udp {

// Only the first answer counts; ntohl turns it into the host order that Ipv4Endpoint uses.
std::optional<uint32_t> resolveIpv4(const std::string& host, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        if (error) *error = SocketErrorText(socketErrorFromResolver(rc));
        if (found) ::freeaddrinfo(found);
        return std::nullopt;
    }
    sockaddr_in a{};
    std::memcpy(&a, found->ai_addr, sizeof a);
    ::freeaddrinfo(found);
    return ntohl(a.sin_addr.s_addr);
}

bool isInterfaceAddress(uint32_t address) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in a{};
        std::memcpy(&a, i->ifa_addr, sizeof a);
        found = ntohl(a.sin_addr.s_addr) == address;
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace udp

UdpSender::~UdpSender() { close(); }

// Reopening closes any earlier descriptor first, so one sender never holds two.
bool UdpSender::open(std::string* error) {
    close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        if (error) *error = SocketErrorText(socketErrorFromErrno(errno));
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    socket_ = fd;
    return true;
}

bool UdpSender::isOpen() const { return socket_ != kClosed; }

void UdpSender::close() {
    if (socket_ != kClosed) ::close(static_cast<int>(socket_));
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
    // Only EINTR retries. ENOBUFS counts like a full buffer, so the datagram is dropped rather
    // than failing. MSG_DONTWAIT keeps this call from waiting, on top of O_NONBLOCK.
    for (;;) {
        const ssize_t n = ::sendto(static_cast<int>(socket_), datagram.data(), datagram.size(), MSG_DONTWAIT,
                                   reinterpret_cast<const sockaddr*>(&a), sizeof a);
        if (n >= 0) return Result::Sent;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return Result::Dropped;
        if (error) *error = SocketErrorText(socketErrorFromErrno(errno));
        return Result::Failed;
    }
}

}  // namespace ronka::telemetry
