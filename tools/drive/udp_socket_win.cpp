// The drive tools' UDP on Windows Sockets.

#include "drive/udp_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace ronka::drive {

namespace {

SOCKET native(int fd) { return static_cast<SOCKET>(static_cast<uint32_t>(fd)); }

// The system's text for a Windows Sockets code, without its line break.
std::string reason(int code) {
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string s = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) ::LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s;
}

std::string systemError(const std::string& what) { return what + ": " + reason(::WSAGetLastError()); }

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Windows Sockets are started once for the life of the tool.
bool startSockets(std::string* error) {
    static const int started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (started != 0) setError(error, "cannot start Windows Sockets: " + reason(started));
    return started == 0;
}

int openUdp(std::string* error) {
    if (!startSockets(error)) return -1;
    const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        setError(error, systemError("socket"));
        return -1;
    }
    return static_cast<int>(static_cast<uint32_t>(s));
}

}  // namespace

UdpSocket::~UdpSocket() { close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), dest_(std::move(other.dest_)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        dest_ = std::move(other.dest_);
    }
    return *this;
}

void UdpSocket::close() {
    if (fd_ >= 0) ::closesocket(native(fd_));
    fd_ = -1;
}

UdpSocket UdpSocket::openSender(const std::string& host, uint16_t port, std::string* error, bool* badHost) {
    if (badHost) *badHost = false;
    if (!startSockets(error)) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;  // the program listens on IPv4
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        setError(error, "cannot resolve host '" + host + "': " + reason(rc != 0 ? rc : WSAHOST_NOT_FOUND));
        if (badHost) *badHost = true;
        return {};
    }
    sockaddr_in addr{};
    std::memcpy(&addr, found->ai_addr, sizeof addr);
    ::freeaddrinfo(found);
    addr.sin_port = htons(port);

    const int fd = openUdp(error);
    if (fd < 0) return {};
    UdpSocket s(fd);
    s.dest_.assign(reinterpret_cast<const char*>(&addr), sizeof addr);
    return s;
}

UdpSocket UdpSocket::openReceiver(uint16_t port, std::string* error) {
    const int fd = openUdp(error);
    if (fd < 0) return {};
    UdpSocket s(fd);
    // The port is ours alone, as it would be on POSIX systems: without this
    // Windows lets another program bind it too and take the datagrams.
    const BOOL on = TRUE;
    ::setsockopt(native(fd), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    if (::bind(native(fd), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        setError(error, systemError("cannot listen on UDP port " + std::to_string(port)));
        return {};
    }
    // Reads never block: the caller waits with waitReadable.
    u_long nonBlocking = 1;
    if (::ioctlsocket(native(fd), FIONBIO, &nonBlocking) != 0) {
        setError(error, systemError("ioctlsocket"));
        return {};
    }
    // Room for a few seconds of datagrams should the writer stall.
    const int bufferBytes = 1 << 20;
    ::setsockopt(native(fd), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bufferBytes), sizeof bufferBytes);
    return s;
}

uint16_t UdpSocket::localPort() const {
    sockaddr_in addr{};
    int len = sizeof addr;
    if (fd_ < 0 || ::getsockname(native(fd_), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

bool UdpSocket::send(std::span<const uint8_t> datagram, std::string* error) {
    if (fd_ < 0 || dest_.size() != sizeof(sockaddr_in)) {
        setError(error, "socket is not open for sending");
        return false;
    }
    const int n = ::sendto(native(fd_), reinterpret_cast<const char*>(datagram.data()),
                           static_cast<int>(datagram.size()), 0, reinterpret_cast<const sockaddr*>(dest_.data()),
                           static_cast<int>(dest_.size()));
    if (n >= 0) return true;
    setError(error, systemError("sendto"));
    return false;
}

UdpSocket::Wait UdpSocket::waitReadable(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return Wait::Failed;
    WSAPOLLFD p{};
    p.fd = native(fd_);
    p.events = POLLRDNORM;
    const int rc = ::WSAPoll(&p, 1, static_cast<INT>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0)));
    if (rc > 0) return Wait::Ready;
    return rc == 0 ? Wait::Timeout : Wait::Failed;
}

std::optional<std::size_t> UdpSocket::receive(std::span<uint8_t> buffer) {
    if (fd_ < 0) return std::nullopt;
    const int n = ::recv(native(fd_), reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A datagram longer than the buffer: Windows fills the buffer with its
    // start and reports the rest as lost; that start is the part that fits.
    if (::WSAGetLastError() == WSAEMSGSIZE) return buffer.size();
    // WSAEWOULDBLOCK: nothing waiting. Anything else (an ICMP error reported
    // on the socket) is not a datagram either.
    return std::nullopt;
}

}  // namespace ronka::drive
