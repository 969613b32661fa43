#pragma once
// Sockets of the tests' own on loopback, on every platform (through the
// socket control's system calls): a port nobody listens on, a sender, a
// port held as another program would hold it, a plain UDP peer, a receiver.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "telemetry/socket_errors.h"
#include "telemetry/socket_platform.h"

namespace ronka::test {

// The system's sockets, started once for the tests' own sockets.
inline void startSockets() {
    static const bool started = telemetry::sys::startUp();
    (void)started;
}

inline telemetry::SocketAddress loopback(uint16_t port) {
    telemetry::SocketAddress a;
    a.portNet = telemetry::sys::toNet(port);
    a.addressNet = telemetry::sys::inetAddr("127.0.0.1");
    return a;
}

// A socket of the tests' own, closed with the object.
class OwnSocket {
public:
    explicit OwnSocket(bool tcp) {
        startSockets();
        int err = 0;
        h_ = telemetry::sys::open(tcp, err);
    }
    ~OwnSocket() {
        if (h_ > 0) telemetry::sys::close(h_);
    }
    OwnSocket(const OwnSocket&) = delete;
    OwnSocket& operator=(const OwnSocket&) = delete;

    telemetry::SocketHandle handle() const { return h_; }
    // Binds to the port on 127.0.0.1, or on every local address.
    bool bindTo(uint16_t port, bool everyAddress = false) const {
        telemetry::SocketAddress a = loopback(port);
        if (everyAddress) a.addressNet = 0;
        int err = 0;
        return telemetry::sys::bind(h_, a, err);
    }
    // Hands the socket over; the object no longer closes it.
    telemetry::SocketHandle release() { return std::exchange(h_, -1); }

private:
    telemetry::SocketHandle h_ = -1;
};

// A port the system has just confirmed free for this kind of socket.
inline uint16_t freePort(bool tcp) {
    OwnSocket s(tcp);
    s.bindTo(0);
    return telemetry::sys::localPort(s.handle());
}

inline int freeUdpPort() { return freePort(false); }

// A plain UDP socket of the test's own.
class UdpPeer {
public:
    UdpPeer() : s_(false) {}

    void sendTo(uint16_t port, const std::vector<uint8_t>& b) const {
        int err = 0;
        ASSERT_EQ(telemetry::sys::sendTo(s_.handle(), b.data(), b.size(), loopback(port), err),
                  static_cast<long>(b.size()))
            << telemetry::SocketErrorText(err);
    }
    void bindTo(uint16_t port) const { ASSERT_TRUE(s_.bindTo(port)); }
    // Whether a datagram waits, without blocking; takes it.
    bool hasDatagram() const {
        telemetry::sys::makeNonBlocking(s_.handle());
        uint8_t b[1];
        int err = 0;
        return telemetry::sys::recv(s_.handle(), b, sizeof b, err) >= 0 || err == telemetry::kWsaMessageSize;
    }

private:
    OwnSocket s_;
};

// Sends datagrams to a port on 127.0.0.1.
class UdpSender {
public:
    explicit UdpSender(int port) : port_(static_cast<uint16_t>(port)) {}
    void send(const std::vector<uint8_t>& bytes) const { peer_.sendTo(port_, bytes); }

private:
    UdpPeer peer_;
    uint16_t port_;
};

// A UDP port on every local address, held as another program would hold it.
class UdpPortHolder {
public:
    explicit UdpPortHolder(int port) : s_(false), holds_(s_.bindTo(static_cast<uint16_t>(port), true)) {}
    bool holds() const { return holds_; }

private:
    OwnSocket s_;
    bool holds_;
};

// A UDP socket on 127.0.0.1 at a port the system chose, standing for a
// program that reads datagrams (a dashboard, a logger).
class UdpReceiver {
public:
    UdpReceiver() : s_(false) {
        s_.bindTo(0);
        port_ = telemetry::sys::localPort(s_.handle());
        telemetry::sys::makeNonBlocking(s_.handle());
    }

    int port() const { return port_; }

    // Whether a datagram waits now, without taking it.
    bool waiting() const {
        std::vector<telemetry::sys::WaitItem> items(1);
        items[0].fd = s_.handle();
        items[0].wantRead = true;
        return telemetry::sys::wait(items, 0) > 0 && items[0].readable;
    }

    // Takes every datagram waiting now, and those arriving within waitMs.
    void drain(int waitMs = 0) {
        for (;;) {
            std::vector<telemetry::sys::WaitItem> items(1);
            items[0].fd = s_.handle();
            items[0].wantRead = true;
            if (telemetry::sys::wait(items, waitMs) <= 0 || !items[0].readable) return;
            uint8_t buf[2048];
            int err = 0;
            const long n = telemetry::sys::recv(s_.handle(), buf, sizeof buf, err);
            if (n < 0) return;
            received.emplace_back(buf, buf + n);
        }
    }

    std::vector<std::vector<uint8_t>> received;

private:
    OwnSocket s_;
    int port_ = 0;
};

}  // namespace ronka::test
