// Forwarding: the addresses a user may give, the program's own listening
// address refused, and every datagram sent on to each receiver unchanged,
// also when one of them is gone.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstring>
#endif

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "telemetry/forwarder.h"
#include "telemetry/socket_platform.h"
#include "udp_test_helpers.h"

namespace ronka::telemetry {
namespace {

// An address and port as the socket layer takes them.
SocketAddress at(const char* dotted, int port) {
    // The port is narrowed to uint16_t and passed through sys::toNet; the address text goes
    // through sys::inetAddr, so callers pass a dotted IPv4 string and a port from 0 to 65535.
    return {2, sys::toNet(static_cast<uint16_t>(port)), sys::inetAddr(dotted)};
}

TEST(ForwardAddress, HostColonPortOnly) {
    struct Case {
        const char* text;
        std::optional<ForwardAddress> want;
        const char* why;  // when refused
    } cases[] = {
        {"127.0.0.1:30000", ForwardAddress{"127.0.0.1", 30000}, ""},
        {"dash.local:1", ForwardAddress{"dash.local", 1}, ""},
        {"10.0.0.2:65535", ForwardAddress{"10.0.0.2", 65535}, ""},
        {"127.0.0.1", {}, "not HOST:PORT"},
        {":5000", {}, "not HOST:PORT"},
        {"a/b:5000", {}, "not HOST:PORT"},
        {"dash local:5000", {}, "not HOST:PORT"},
        {"dash\x01:5000", {}, "not HOST:PORT"},
        {"127.0.0.1:", {}, "the port must be a number from 1 to 65535"},
        {"127.0.0.1:0", {}, "the port must be a number from 1 to 65535"},
        {"127.0.0.1:65536", {}, "the port must be a number from 1 to 65535"},
        {"127.0.0.1:+80", {}, "the port must be a number from 1 to 65535"},
        {"127.0.0.1:80x", {}, "the port must be a number from 1 to 65535"},
        {"127.0.0.1:99999999999999999999", {}, "the port must be a number from 1 to 65535"},
        {"[::1]:5000", {}, "IPv6 addresses are not supported (OutGauge is IPv4)"},
        {"::1:5000", {}, "IPv6 addresses are not supported (OutGauge is IPv4)"},
    };
    // Each row either parses to exactly the wanted host and port or is refused; SCOPED_TRACE names
    // the input text in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const auto got = parseForwardAddress(c.text, &why);
        // ASSERT stops the row before c.want or got is dereferenced; printing why shows the
        // refusal reason when an address meant to be accepted was refused.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << why;
        if (got) {
            EXPECT_EQ(got->host, c.want->host);
            EXPECT_EQ(got->port, c.want->port);
        } else {
            // The reason is compared word for word, so any change to the wording in
            // parseForwardAddress must be made here too.
            EXPECT_EQ(why, c.why);
        }
    }
}

#ifndef _WIN32
// This machine's first IPv4 address that is not a loopback one (network
// byte order), if it has one.
std::optional<uint32_t> ownInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::optional<uint32_t> found;
    // The !found test in the loop condition ends the walk at the first match, so later interfaces
    // are never looked at.
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in a{};
        std::memcpy(&a, i->ifa_addr, sizeof a);
        if (reinterpret_cast<const uint8_t*>(&a.sin_addr.s_addr)[0] != 127) found = a.sin_addr.s_addr;
    }
    ::freeifaddrs(list);
    return found;
}
#endif

TEST(ForwardAddress, TheProgramsOwnListeningAddressIsALoop) {
    constexpr int kListen = 35555;
    test::startSockets();
    struct Case {
        const char* name;
        SocketAddress to;
        bool loop;
    } cases[] = {
        {"every address", at("0.0.0.0", kListen), true},
        {"loopback", at("127.0.0.1", kListen), true},
        {"another loopback address", at("127.9.9.9", kListen), true},
        {"loopback, another port", at("127.0.0.1", kListen + 1), false},
        {"another machine", at("192.0.2.7", kListen), false},  // an address for documentation only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOwnListener(c.to, kListen), c.loop);
    }
#ifndef _WIN32
    // Runs only when the machine has a non-loopback IPv4 address; a machine with only loopback
    // skips these two checks.
    if (const auto own = ownInterfaceAddress()) {
        // The machine's own interface address on the listening port counts as a loop, but the same
        // address one port lower does not.
        EXPECT_TRUE(isOwnListener({2, sys::toNet(kListen), *own}, kListen));
        EXPECT_FALSE(isOwnListener({2, sys::toNet(kListen - 1), *own}, kListen));
    }
#endif

    // Named or numbered, it is refused with the reason.
    Forwarder f;
    for (const char* address : {"127.0.0.1:35555", "localhost:35555", "0.0.0.0:35555"}) {
        SCOPED_TRACE(address);
        std::string why;
        // The named form localhost gets the same refusal and reason as the numeric forms.
        EXPECT_FALSE(f.add(address, kListen, &why));
        EXPECT_EQ(why, "that is where Ronkavox itself listens; the datagrams would come back to it");
    }
    std::string why;
    EXPECT_FALSE(f.add("0.0.0.0:5000", kListen, &why));
    EXPECT_EQ(why, "0.0.0.0 names no receiver");
    EXPECT_TRUE(f.receivers().empty());
}

TEST(Forwarder, EveryReceiverGetsEveryDatagramUnchangedAndInOrderWhileAnotherIsGone) {
    test::UdpReceiver first, second;
    const int gone = test::freeUdpPort();  // nobody there: the system answers "port unreachable"
    Forwarder f;
    std::string why;
    // The unreachable receiver sits between the two live ones, and all three ports differ from the
    // listening port 35555 passed here.
    for (const std::string& address : {"127.0.0.1:" + std::to_string(first.port()), "127.0.0.1:" + std::to_string(gone),
                                       "localhost:" + std::to_string(second.port())})
        ASSERT_TRUE(f.add(address, 35555, &why)) << address << ": " << why;
    int failures = 0;
    f.firstFailure = [&](const Forwarder::Receiver&, const std::string&) { ++failures; };

    // Sizes from nothing to more than a datagram of the simulator, any bytes.
    std::mt19937 rng(5);
    std::vector<std::vector<uint8_t>> sent;
    for (int i = 0; i < 400; ++i) {
        // Every seventh datagram (i = 0, 7, 14 and so on) is 92 bytes long; the others are 0 to
        // 299 bytes, so empty datagrams are sent too.
        std::vector<uint8_t> d(static_cast<std::size_t>(i % 7 == 0 ? 92 : rng() % 300));
        for (auto& b : d) b = static_cast<uint8_t>(rng());
        f.forward(d);
        sent.push_back(std::move(d));
        first.drain();
        second.drain();
    }
    first.drain(100);
    second.drain(100);
    // Whole vectors are compared, so the count, order and bytes of every datagram must match.
    EXPECT_EQ(first.received, sent);
    EXPECT_EQ(second.received, sent);
    ASSERT_EQ(f.receivers().size(), 3u);
    for (const auto& r : f.receivers()) {
        SCOPED_TRACE(r.address);
        // All three receivers, the unreachable one included, must count all 400 datagrams as sent,
        // none dropped or failed, and firstFailure must never be called.
        EXPECT_EQ(r.sent, sent.size());
        EXPECT_EQ(r.dropped + r.failed, 0u);
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace ronka::telemetry
