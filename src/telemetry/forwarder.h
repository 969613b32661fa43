#pragma once
// Telemetry forwarding: every datagram the program receives goes out again,
// unchanged, to each receiver the user named (a dashboard, a telemetry
// logger), because the simulator sends OutGauge to one address only.
// Sending never waits: the socket is non-blocking, and a datagram the
// system cannot take at once is dropped for that receiver. A receiver that
// is gone costs nothing but the send: the socket only sends, and the
// "port unreachable" answers never turn into errors of it. There are no
// retries (UDP). The system calls are the socket layer's (socket_platform.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/socket_control.h"

namespace ronka::telemetry {

struct ForwardAddress {
    std::string host;  // dotted IPv4 address or name
    uint16_t port = 0;
};

// "HOST:PORT" with a port of 1..65535; nothing, with the reason in *why,
// for anything else (an IPv6 address included: the program listens on IPv4).
std::optional<ForwardAddress> parseForwardAddress(std::string_view text, std::string* why);

// True when a datagram sent to `to` would come back to a listener on
// listenPort of every local address: the port is that one and the address
// is 0.0.0.0, a loopback address or one of this machine's.
bool isOwnListener(const SocketAddress& to, int listenPort);

class Forwarder {
public:
    struct Receiver {
        std::string address;  // as the user wrote it
        SocketAddress to;
        uint64_t sent = 0;
        uint64_t dropped = 0;  // the system had no room at that moment
        uint64_t failed = 0;   // the system refused them
    };

    Forwarder() = default;
    ~Forwarder();
    Forwarder(const Forwarder&) = delete;
    Forwarder& operator=(const Forwarder&) = delete;

    // Adds a receiver for the program listening on listenPort. False, with
    // the reason in *why, for a malformed address, a name that does not
    // resolve, an address that names no receiver (0.0.0.0), the program's
    // own listening address (a loop) or a socket that cannot be opened.
    bool add(std::string_view address, int listenPort, std::string* why);

    // Sends the datagram to every receiver, in the order they were added.
    void forward(std::span<const uint8_t> datagram);

    // Forgets every receiver and closes the socket.
    void clear();

    const std::vector<Receiver>& receivers() const { return receivers_; }

    // Called once per receiver, at its first refused send, with the reason.
    std::function<void(const Receiver&, const std::string& reason)> firstFailure;

private:
    bool openSocket(std::string* why);

    bool started_ = false;  // the system's socket library
    SocketHandle socket_ = -1;
    std::vector<Receiver> receivers_;
};

}  // namespace ronka::telemetry
