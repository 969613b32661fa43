#pragma once
// The little the datagram forwarder needs of the system's sockets: a name
// looked up to an IPv4 address, whether an address is one of this
// machine's, and a UDP socket that sends without ever waiting.
// udp_sender_posix.cpp and udp_sender_win.cpp hold the system calls.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ronka::telemetry {

// An IPv4 address and port, both in host byte order.
struct Ipv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator==(const Ipv4Endpoint&) const = default;
};

namespace udp {

// The first IPv4 address of host, a dotted address or a name (which may ask
// the name service, and wait for it). Nothing, with the reason in *error,
// when there is none.
std::optional<uint32_t> resolveIpv4(const std::string& host, std::string* error);

// True when address belongs to one of this machine's network interfaces.
bool isInterfaceAddress(uint32_t address);

}  // namespace udp

// A UDP socket that sends datagrams to any address and never waits: a
// datagram the system cannot take at once is dropped, not queued. It
// receives nothing, so errors the network reports about earlier datagrams
// (an ICMP "port unreachable") never reach a receive of ours.
class UdpSender {
public:
    UdpSender() = default;
    ~UdpSender();
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    // Opens the socket; false with the reason in *error.
    bool open(std::string* error);
    bool isOpen() const;
    void close();

    enum class Result {
        Sent,     // handed to the system whole
        Dropped,  // the system had no room for it at once
        Failed,   // refused (no route, no such network ...); the reason in *error
    };
    Result sendTo(const Ipv4Endpoint& to, std::span<const uint8_t> datagram, std::string* error);

private:
    // A POSIX descriptor or a Windows SOCKET; kClosed when none.
    static constexpr intptr_t kClosed = -1;
    intptr_t socket_ = kClosed;
};

}  // namespace ronka::telemetry
