#pragma once
// The socket tests' peers and fixture, on every platform: plain sockets of
// the tests' own through the socket system calls, and a socket control on a
// PollReactor whose events are written down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "socket_probe.h"
#include "udp_test_helpers.h"
#include "telemetry/poll_reactor.h"
#include "telemetry/socket_control.h"
#include "telemetry/socket_errors.h"
#include "telemetry/socket_platform.h"

namespace ronka::test {

using telemetry::PollReactor;
using telemetry::Readiness;
using telemetry::SocketAddress;
using telemetry::SocketControl;
using telemetry::SocketEntry;
using telemetry::SocketErrorText;
using telemetry::SocketHandle;
using telemetry::kWsaMessageSize;
namespace sys = telemetry::sys;
namespace probe = telemetry::probe;

using Bytes = std::vector<uint8_t>;

inline constexpr int kWaitMs = 5000;  // only to end a broken test, never a measurement

// Protocol texts the control knows nothing of.
inline constexpr const char* kUnknownProtocols[] = {"", "IP", "ICMP", "TCPX", "tc", " udp", "udp "};

inline Bytes pattern(std::size_t n, uint8_t start = 0) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(start + i);
    return b;
}

inline Bytes randomBytes(std::mt19937& rng, std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// A connected pair of TCP sockets on loopback: write on one end, the other
// reads.
class StreamPair {
public:
    StreamPair() {
        OwnSocket server(true);
        int err = 0;
        if (!server.bindTo(0) || !sys::listen(server.handle(), 1, err)) return;
        OwnSocket client(true);
        if (sys::connect(client.handle(), loopback(sys::localPort(server.handle()))) != 0) return;
        SocketAddress peer;
        b = sys::accept(server.handle(), peer, err);
        if (b > 0) a = client.release();
    }
    ~StreamPair() {
        closeA();
        closeB();
    }
    StreamPair(const StreamPair&) = delete;
    StreamPair& operator=(const StreamPair&) = delete;

    void closeA() {
        if (a > 0) sys::close(a);
        a = -1;
    }
    void closeB() {
        if (b > 0) sys::close(b);
        b = -1;
    }
    SocketHandle a = -1;
    SocketHandle b = -1;
};

// One byte written to, or taken from, a stream socket.
inline void put(SocketHandle h, char c = 'x') {
    int err = 0;
    ASSERT_EQ(sys::send(h, reinterpret_cast<const uint8_t*>(&c), 1, err), 1) << SocketErrorText(err);
}
inline bool take(SocketHandle h) {
    uint8_t c = 0;
    int err = 0;
    return sys::recv(h, &c, 1, err) == 1;
}

struct AcceptedEvent {
    SocketHandle handle;
    std::string addr;
    int16_t port;
};

struct SendCall {
    SocketHandle handle;
    std::size_t offered;
    long result;
};

class SocketControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ctl.Initilize("Ronkaport"));
        ctl.Connected = [this](SocketHandle h) {
            connected.push_back(h);
            log.push_back("connected " + std::to_string(h));
        };
        ctl.Accepted = [this](SocketHandle h, std::string_view a, int16_t p) {
            accepted.push_back({h, std::string(a), p});
            log.push_back("accepted " + std::to_string(h));
        };
        ctl.Received = [this](SocketHandle h, std::span<const uint8_t> d) {
            received.emplace_back(h, Bytes(d.begin(), d.end()));
            log.push_back("received " + std::to_string(h) + " " + std::to_string(d.size()));
        };
        ctl.DataSent = [this](SocketHandle h) {
            dataSent.push_back(h);
            log.push_back("sent " + std::to_string(h));
        };
        ctl.Closed = [this](SocketHandle h) {
            closed.push_back(h);
            log.push_back("closed " + std::to_string(h));
        };
        ctl.sendObserver = [this](SocketHandle h, std::size_t n, long r) { sendCalls.push_back({h, n, r}); };
    }

    bool waitFor(const std::function<bool()>& done) { return reactor.runUntil(done, kWaitMs); }

    // Runs turns until nothing is ready any more. On loopback every byte
    // sent is already queued at the receiver, so afterwards all of it has
    // been handled.
    int settle() {
        int turns = 0;
        while (turns < 1000 && reactor.runOnce(0) > 0) ++turns;
        return turns;
    }

    // Everything that arrived on handle h, joined.
    Bytes receivedOn(SocketHandle h) const {
        Bytes all;
        for (const auto& [rh, d] : received)
            if (rh == h) all.insert(all.end(), d.begin(), d.end());
        return all;
    }
    std::size_t receivedSizeOn(SocketHandle h) const {
        std::size_t n = 0;
        for (const auto& [rh, d] : received)
            if (rh == h) n += d.size();
        return n;
    }
    std::size_t receivedCountOn(SocketHandle h) const {
        return static_cast<std::size_t>(
            std::count_if(received.begin(), received.end(), [h](const auto& r) { return r.first == h; }));
    }

    struct TcpPair {
        SocketHandle server = 0;  // the listener
        SocketHandle client = 0;  // ConnectTo's socket
        SocketHandle peer = 0;    // the accepted socket
    };
    // A connected TCP pair on loopback, with the first notifications handled.
    TcpPair connectPair(std::string_view host = "127.0.0.1") {
        TcpPair p;
        const uint16_t port = freePort(true);
        p.server = ctl.ListenTo("TCP", port);
        p.client = ctl.ConnectTo("TCP", port, host);
        EXPECT_GT(p.server, 0);
        EXPECT_GT(p.client, 0);
        EXPECT_TRUE(waitFor([&] { return !connected.empty() && !accepted.empty(); }));
        if (!accepted.empty()) p.peer = accepted.back().handle;
        settle();
        return p;
    }

    PollReactor reactor;
    SocketControl ctl{reactor};

    std::vector<SocketHandle> connected, dataSent, closed;
    std::vector<AcceptedEvent> accepted;
    std::vector<std::pair<SocketHandle, Bytes>> received;
    std::vector<std::string> log;
    std::vector<SendCall> sendCalls;
};

}  // namespace ronka::test
