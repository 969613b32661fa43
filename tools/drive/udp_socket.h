#pragma once
// The little UDP the drive tools need: send datagrams to one address, or
// listen on a port of every local address. One file per platform behind
// this header: udp_socket_posix.cpp, udp_socket_win.cpp (Windows Sockets).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ronka::drive {

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // A socket that sends to host:port. The host is a dotted IPv4 address or
    // a name, resolved to its first IPv4 address. Empty on failure, with the
    // reason in *error and, when the host is what failed, *badHost set.
    static UdpSocket openSender(const std::string& host, uint16_t port, std::string* error,
                                bool* badHost = nullptr);

    // A socket bound to the port on all IPv4 addresses; port 0 takes any free
    // port (see localPort). Empty on failure, with the reason in *error.
    static UdpSocket openReceiver(uint16_t port, std::string* error);

    bool valid() const { return fd_ >= 0; }
    uint16_t localPort() const;

    // Sends one datagram to the sender's address; false with the reason in
    // *error when the system refuses it.
    bool send(std::span<const uint8_t> datagram, std::string* error);

    enum class Wait { Ready, Timeout, Interrupted, Failed };
    // Waits until a datagram can be read, at most `timeout`.
    Wait waitReadable(std::chrono::milliseconds timeout);

    // Reads one waiting datagram without blocking: its length (the part that
    // fits into `buffer`), or nothing when none is waiting.
    std::optional<std::size_t> receive(std::span<uint8_t> buffer);

private:
    explicit UdpSocket(int fd) : fd_(fd) {}
    void close();

    int fd_ = -1;  // a descriptor, or a Windows socket (whose values fit 32 bits)
    // Destination of a sender, as the system's address structure.
    std::string dest_;
};

}  // namespace ronka::drive
