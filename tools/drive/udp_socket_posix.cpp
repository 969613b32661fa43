/*
 * Implements UdpSocket on POSIX sockets, IPv4 only. A sender resolves its host once and keeps the
 * destination as raw sockaddr_in bytes in dest_, which send passes to sendto. A receiver is bound
 * to every local address and made non-blocking, and is read by calling waitReadable (poll) and
 * then receive. Exactly one object owns the descriptor: a move hands it over and leaves -1 behind,
 * and the destructor closes it.
 */
#include "drive/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace ronka::drive {

namespace {

// Uses errno as it stands at the moment of the call.
std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A null `error` is allowed; the message is then dropped.
void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

}  // namespace

UdpSocket::~UdpSocket() { close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), dest_(std::move(other.dest_)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without this check a self-move would close its own descriptor.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        dest_ = std::move(other.dest_);
    }
    return *this;
}

void UdpSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

UdpSocket UdpSocket::openSender(const std::string& host, uint16_t port, std::string* error, bool* badHost) {
    // Cleared first, so the caller sees false on success and on failures that are not the host's.
    if (badHost) *badHost = false;
    addrinfo hints{};
    hints.ai_family = AF_INET;  // the program listens on IPv4
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // No service is given; the port is filled in below.
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        setError(error, "cannot resolve host '" + host + "': " + ::gai_strerror(rc));
        if (badHost) *badHost = true;
        return {};
    }
    sockaddr_in addr{};
    // Only the first result is used. The AF_INET hint makes ai_addr a sockaddr_in, so copying
    // sizeof addr bytes fits.
    std::memcpy(&addr, found->ai_addr, sizeof addr);
    ::freeaddrinfo(found);
    addr.sin_port = htons(port);

    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        setError(error, systemError("socket"));
        return {};
    }
    UdpSocket s(fd);
    // The stored size is what send checks to tell a sender from a receiver, whose dest_ stays
    // empty.
    s.dest_.assign(reinterpret_cast<const char*>(&addr), sizeof addr);
    return s;
}

UdpSocket UdpSocket::openReceiver(uint16_t port, std::string* error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        setError(error, systemError("socket"));
        return {};
    }
    // From here `s` owns the descriptor, so each `return {}` below closes it through s's
    // destructor.
    UdpSocket s(fd);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // INADDR_ANY takes datagrams arriving on any local IPv4 address.
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        setError(error, systemError(("cannot listen on UDP port " + std::to_string(port)).c_str()));
        return {};
    }
    // Reads never block: the caller waits with waitReadable.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    // F_GETFL's existing flags are kept; only O_NONBLOCK is added.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        setError(error, systemError("fcntl"));
        return {};
    }
    // Room for a few seconds of datagrams should the writer stall.
    const int bufferBytes = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    return s;
}

uint16_t UdpSocket::localPort() const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // Returns 0 when closed or when the query fails. After binding to port 0 it gives the port the
    // system chose.
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

bool UdpSocket::send(std::span<const uint8_t> datagram, std::string* error) {
    // A receiver has no destination, so it is refused here.
    if (fd_ < 0 || dest_.size() != sizeof(sockaddr_in)) {
        setError(error, "socket is not open for sending");
        return false;
    }
    for (;;) {
        const ssize_t n = ::sendto(fd_, datagram.data(), datagram.size(), 0,
                                   reinterpret_cast<const sockaddr*>(dest_.data()),
                                   static_cast<socklen_t>(dest_.size()));
        if (n >= 0) return true;
        // A signal that interrupts sendto retries the same datagram.
        if (errno == EINTR) continue;
        setError(error, systemError("sendto"));
        return false;
    }
}

UdpSocket::Wait UdpSocket::waitReadable(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return Wait::Failed;
    pollfd p{fd_, POLLIN, 0};
    // A negative timeout becomes 0, since poll would read -1 as wait forever.
    const int rc = ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0)));
    if (rc > 0) return Wait::Ready;
    if (rc == 0) return Wait::Timeout;
    // EINTR, for example from a stop signal, is reported as Interrupted rather than Failed.
    return errno == EINTR ? Wait::Interrupted : Wait::Failed;
}

std::optional<std::size_t> UdpSocket::receive(std::span<uint8_t> buffer) {
    if (fd_ < 0) return std::nullopt;
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        // 0 is a real, empty datagram, not "nothing waiting"; a longer one is cut to the buffer's
        // size.
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        // EAGAIN: nothing waiting. Anything else (an ICMP error reported on
        // the socket) is not a datagram either.
        return std::nullopt;
    }
}

}  // namespace ronka::drive
