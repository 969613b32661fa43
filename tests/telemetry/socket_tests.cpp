// The socket control on every platform: UDP listening and receiving, the
// table, TCP connecting, accepting and sending, through the real system
// sockets on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "socket_test_support.h"
#include "temp_dir.h"

namespace ronka::telemetry {
namespace {

using namespace test;

// ---- UDP listening and receiving --------------------------------------------

TEST_F(SocketControlTest, UdpListenerGetsADatagramAsOneReceived) {
    const uint16_t port = freePort(false);
    // Lower-case "udp" is passed on purpose: the entry checked below must still store "UDP".
    const SocketHandle h = ctl.ListenTo("udp", port);
    ASSERT_GT(h, 0);
    ASSERT_EQ(ctl.table().size(), 1u);
    EXPECT_EQ(ctl.table()[0].protocol, "UDP");
    // With no host, ListenTo binds the any-address, which the entry records as 0. The port is
    // stored in network byte order, hence the comparison with toNet(port).
    EXPECT_EQ(ctl.table()[0].address.addressNet, 0u) << "host \"0\" binds every local address";
    EXPECT_EQ(ctl.table()[0].address.portNet, sys::toNet(port));

    UdpPeer sender;
    sender.sendTo(port, pattern(96));
    // waitFor stops at the first event. settle then drains everything else that is ready, so the
    // exact count below also catches extra or split events.
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    settle();

    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, h);
    EXPECT_EQ(received[0].second, pattern(96));
    // The entry's receive buffer holds the bytes only while Received runs.
    EXPECT_TRUE(ctl.table()[0].receive.empty()) << "emptied once the handler returned";
    EXPECT_TRUE(dataSent.empty());
    EXPECT_TRUE(closed.empty());
}

// Three datagrams are queued before any turn runs. Each must come out as its own event, in send
// order, because none is exactly 1024 bytes.
TEST_F(SocketControlTest, QueuedDatagramsArriveOneEventEachInOrder) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ASSERT_GT(h, 0);
    UdpPeer sender;
    sender.sendTo(port, pattern(92, 1));
    sender.sendTo(port, pattern(96, 50));
    sender.sendTo(port, pattern(1, 200));
    ASSERT_TRUE(waitFor([&] { return received.size() >= 3; }));
    settle();

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].second, pattern(92, 1));
    EXPECT_EQ(received[1].second, pattern(96, 50));
    EXPECT_EQ(received[2].second, pattern(1, 200));
}

class OversizeDatagramTest : public SocketControlTest, public ::testing::WithParamInterface<std::size_t> {};

// Sizes above 1024 bytes must produce no event at all and must not block or mix with the datagram
// queued after them.
TEST_P(OversizeDatagramTest, IsDroppedWithoutAnEventAndTheNextStillArrives) {
    const uint16_t port = freePort(false);
    ASSERT_GT(ctl.ListenTo("UDP", port), 0);
    UdpPeer sender;
    // The oversize datagram goes first, so any part of it that was read or left in the queue would
    // show up ahead of the 40-byte one.
    sender.sendTo(port, pattern(GetParam()));
    sender.sendTo(port, pattern(40, 7));
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    settle();

    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, pattern(40, 7));
}

// 1025 is the first size past the limit, and 65000 is close to the largest UDP payload.
INSTANTIATE_TEST_SUITE_P(Sizes, OversizeDatagramTest, ::testing::Values(1025u, 1500u, 2048u, 65000u));

// Exactly 1024 bytes is the one size that joins with what follows. Here 1024 + 60 bytes arrive as
// a single Received of 1084 bytes: the pattern from start 3, then the pattern from start 9.
TEST_F(SocketControlTest, ADatagramOfExactly1024JoinsTheNextQueuedOne) {
    const uint16_t port = freePort(false);
    ASSERT_GT(ctl.ListenTo("UDP", port), 0);
    UdpPeer sender;
    sender.sendTo(port, pattern(1024, 3));
    sender.sendTo(port, pattern(60, 9));
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    settle();

    Bytes joined = pattern(1024, 3);
    const Bytes tail = pattern(60, 9);
    joined.insert(joined.end(), tail.begin(), tail.end());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, joined);
}

// With nothing queued behind it, a 1024-byte datagram still arrives on its own, as one event, and
// is not held back.
TEST_F(SocketControlTest, ADatagramOfExactly1024AloneArrivesAlone) {
    const uint16_t port = freePort(false);
    ASSERT_GT(ctl.ListenTo("UDP", port), 0);
    UdpPeer sender;
    sender.sendTo(port, pattern(1024));
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, pattern(1024));
}

struct ListenCase {
    const char* protocol;
    int32_t portBits;  // added to the port above its low 16 bits
};

void PrintTo(const ListenCase& c, std::ostream* os) { *os << '"' << c.protocol << "\" +" << c.portBits; }

class ListenSpellingTest : public SocketControlTest, public ::testing::WithParamInterface<ListenCase> {};

// The sender always aims at port itself, so the datagram arrives only if ListenTo kept just the
// low 16 bits. For example, port + 0x10000 and port + 0x7FFF0000 both reduce to port.
TEST_P(ListenSpellingTest, AnyCaseOfTheProtocolAndOnlyTheLow16PortBitsCount) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo(GetParam().protocol, static_cast<int32_t>(port) + GetParam().portBits);
    ASSERT_GT(h, 0);
    UdpPeer sender;
    sender.sendTo(port, pattern(10));
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].first, h);
}

// The last case casts 0x80000000 to int32_t, so the argument is negative while its low 16 bits are
// still the port.
INSTANTIATE_TEST_SUITE_P(Spellings, ListenSpellingTest,
                         ::testing::Values(ListenCase{"udp", 0}, ListenCase{"UDP", 0},
                                           ListenCase{"uDp", 0x10000},
                                           ListenCase{"Udp", 0x7FFF0000},
                                           ListenCase{"udp", static_cast<int32_t>(0x80000000u)}));

// Every text in kUnknownProtocols must give 0 from both calls. The empty table and a reactor turn
// that finds nothing show that no socket was registered or watched.
TEST_F(SocketControlTest, AnUnknownProtocolOpensAndRegistersNothing) {
    for (const char* protocol : kUnknownProtocols) {
        EXPECT_EQ(ctl.ListenTo(protocol, 35555), 0) << protocol;
        EXPECT_EQ(ctl.ConnectTo(protocol, 35555, "127.0.0.1"), 0) << protocol;
    }
    EXPECT_TRUE(ctl.table().empty());
    EXPECT_EQ(reactor.runOnce(0), 0);
}

// A control that was never initialised keeps the two failures apart: -1 for a known protocol, but
// still 0 for an unknown one.
TEST_F(SocketControlTest, NoSocketBeforeInitilize) {
    PollReactor otherReactor;
    SocketControl fresh(otherReactor);
    EXPECT_FALSE(fresh.initialized());
    EXPECT_EQ(fresh.ListenTo("UDP", freePort(false)), -1);
    EXPECT_EQ(fresh.ListenTo("XYZ", 1), 0);
    EXPECT_TRUE(fresh.table().empty());
}

// A UDP port belongs to one listener: a second one gets a handle that never
// receives, and the first keeps getting every datagram.
TEST_F(SocketControlTest, ASecondUdpListenerOnTheSamePortCannotTakeTheDatagrams) {
    const uint16_t port = freePort(false);
    const SocketHandle first = ctl.ListenTo("UDP", port);
    const SocketHandle second = ctl.ListenTo("UDP", port);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // The failed bind is not hidden from the owner.
    EXPECT_EQ(ctl.listenError(first), 0);
    // The second bind finds the port held by the first listener, and the control records that
    // failure against the second handle only.
    EXPECT_EQ(ctl.listenError(second), kWsaAddressInUse);
    UdpPeer sender;
    // Five datagrams with different start bytes; counting per handle shows that all five reached
    // the first listener.
    for (int i = 0; i < 5; ++i) sender.sendTo(port, pattern(20, static_cast<uint8_t>(i)));
    ASSERT_TRUE(waitFor([&] { return received.size() >= 5; }));
    settle();
    EXPECT_EQ(receivedCountOn(first), 5u);
    EXPECT_EQ(receivedCountOn(second), 0u);
}

// A TCP listener whose bind fails keeps its handle and entry but never
// listens: not on the asked port, and not on one the system would pick for
// an unbound socket. It stays quiet instead of reporting failed accepts.
struct DeafListenerCase {
    const char* name;
    bool portTaken;    // another program listens on the port
    const char* host;  // the address to bind to
};

class DeafTcpListenerTest : public SocketControlTest, public ::testing::WithParamInterface<DeafListenerCase> {};

TEST_P(DeafTcpListenerTest, IsRegisteredButNeverListensNorAccepts) {
    const uint16_t port = freePort(true);
    OwnSocket other(true);
    if (GetParam().portTaken) {
        int err = 0;
        ASSERT_TRUE(other.bindTo(port));
        ASSERT_TRUE(sys::listen(other.handle(), 5, err)) << SocketErrorText(err);
    }

    const SocketHandle h = ctl.ListenTo("TCP", port, GetParam().host);
    ASSERT_GT(h, 0);
    // The failed listener is still the table's first entry, at index 0.
    EXPECT_EQ(ctl.findEntry(h), 0);
    // The cause decides the stored error. A port held by another socket gives address-in-use; an
    // address that is not local gives address-not-available.
    EXPECT_EQ(ctl.listenError(h), GetParam().portTaken ? kWsaAddressInUse : kWsaAddressNotAvailable);
    ASSERT_TRUE(probe::isOpen(h));
    // Open but not listening: it neither listens on the asked port nor on one the system would
    // pick for an unbound socket.
    EXPECT_FALSE(probe::isListening(h));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(reactor.runOnce(0), 0);
    EXPECT_TRUE(accepted.empty());

    // CloseIt releases the handle even though the socket never listened.
    ctl.CloseIt(h);
    EXPECT_FALSE(probe::isOpen(h));
}

// The third argument names each instance after its case, for example
// Causes/DeafTcpListenerTest.IsRegisteredButNeverListensNorAccepts/portTaken.
INSTANTIATE_TEST_SUITE_P(Causes, DeafTcpListenerTest,
                         ::testing::Values(DeafListenerCase{"portTaken", true, "0"},
                                           DeafListenerCase{"foreignAddress", false, "192.0.2.1"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Write notifications come once, not for as long as the socket is writable.
TEST_F(SocketControlTest, AnIdleUdpListenerIsQuiet) {
    ASSERT_GT(ctl.ListenTo("UDP", freePort(false)), 0);
    // settle returns the number of busy turns. Fewer than 5 allows for the first notifications
    // after opening, and after that every turn must find nothing ready.
    EXPECT_LT(settle(), 5);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(reactor.runOnce(0), 0);
    EXPECT_TRUE(dataSent.empty());
    EXPECT_TRUE(received.empty());
}

// Random bytes of random sizes, each followed by a one-byte marker. The
// model: 1..1023 bytes arrive alone, exactly 1024 join the marker, 0 or more
// than 1024 bytes vanish; the marker arrives alone unless joined.
TEST_F(SocketControlTest, RandomDatagramsFollowTheReadRules) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ASSERT_GT(h, 0);
    UdpPeer sender;
    // A fixed seed makes any failing round repeatable.
    std::mt19937 rng(20240611);
    // Sizes from 0 to 2000 cover the empty datagram, the normal range, the 1024 edge and oversize
    // datagrams.
    std::uniform_int_distribution<std::size_t> size(0, 2000);
    const Bytes marker{0xA5};
    for (int round = 0; round < 300; ++round) {
        std::size_t n = size(rng);
        // Rounds 0, 10, 20 and so on are forced to 1024 bytes, so about 30 of the 300 rounds
        // exercise joining.
        if (round % 10 == 0) n = 1024;  // make sure the joining case comes up
        const Bytes data = randomBytes(rng, n);
        std::vector<Bytes> expected;
        // Model of the rules: 1024 bytes give one event of 1025 bytes with the marker last.
        // Otherwise 1..1023 bytes give their own event, and the marker always follows alone.
        if (n == 1024) {
            Bytes joined = data;
            joined.push_back(marker[0]);
            expected.push_back(joined);
        } else {
            // Size 0 and sizes above 1024 add nothing here, so only the marker is expected.
            if (n >= 1 && n < 1024) expected.push_back(data);
            expected.push_back(marker);
        }

        // Cleared each round, so indexes match this round's expected events.
        received.clear();
        sender.sendTo(port, data);
        sender.sendTo(port, marker);
        ASSERT_TRUE(waitFor([&] { return received.size() >= expected.size(); })) << "round " << round;
        settle();
        ASSERT_EQ(received.size(), expected.size()) << "round " << round << ", " << n << " bytes";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(received[i].first, h);
            EXPECT_EQ(received[i].second, expected[i]) << "round " << round << ", " << n << " bytes";
        }
    }
}

TEST_F(SocketControlTest, AReceivedHandlerMayCloseItsOwnSocket) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ASSERT_GT(h, 0);
    // The handler closes its socket during the first delivery. The second datagram is already
    // queued but must never reach the closed handle.
    ctl.Received = [&](SocketHandle rh, std::span<const uint8_t> d) {
        received.emplace_back(rh, Bytes(d.begin(), d.end()));
        ctl.CloseIt(rh);
    };
    UdpPeer sender;
    sender.sendTo(port, pattern(10));
    sender.sendTo(port, pattern(20));
    ASSERT_TRUE(waitFor([&] { return !closed.empty(); }));
    settle();
    EXPECT_EQ(received.size(), 1u);
    // Closed comes exactly once, raised by the CloseIt inside the handler.
    EXPECT_EQ(closed, std::vector<SocketHandle>{h});
    EXPECT_EQ(ctl.findEntry(h), 0) << "CloseIt leaves the entry";
}

// Each control starts the system's sockets for itself and drops only its
// own start when it starts again: another control (or tool) starting, once
// or twice, leaves this one's sockets working.
TEST_F(SocketControlTest, AnotherControlStartingLeavesThisOnesSocketsWorking) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ASSERT_GT(h, 0);
    {
        // The other control and its reactor end with this block, so their start-up, second start
        // and teardown all happen before the first listener is used again.
        PollReactor otherReactor;
        SocketControl other(otherReactor);
        ASSERT_TRUE(other.Initilize("other"));
        // A second Initilize on the same control must succeed too.
        ASSERT_TRUE(other.Initilize("again"));
    }
    UdpPeer sender;
    sender.sendTo(port, pattern(30));
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].first, h);
    EXPECT_EQ(received[0].second, pattern(30));
}

// ---- handles, the table, closing --------------------------------------------

TEST_F(SocketControlTest, CloseItRaisesClosedAndKeepsTheEntry) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ASSERT_GT(h, 0);
    // Closed is raised inside CloseIt itself, before any reactor turn.
    ctl.CloseIt(h);
    EXPECT_EQ(closed, std::vector<SocketHandle>{h});
    EXPECT_EQ(ctl.findEntry(h), 0);

    // Released: the port is free again and nothing arrives for h.
    UdpPeer other;
    // Binding the same port succeeds only because CloseIt released the socket.
    other.bindTo(port);
    UdpPeer sender;
    sender.sendTo(port, pattern(5));
    // The datagram goes to the new owner of the port.
    EXPECT_TRUE(other.hasDatagram());
    settle();
    EXPECT_TRUE(received.empty());
}

TEST_F(SocketControlTest, TerminateReleasesEveryHandleAndEmptiesTheTable) {
    const uint16_t udpPort = freePort(false);
    ASSERT_GT(ctl.ListenTo("UDP", udpPort), 0);
    // connectPair adds three entries (listener, client, accepted peer), which makes four with the
    // UDP listener.
    connectPair();
    ASSERT_EQ(ctl.table().size(), 4u);
    std::vector<SocketHandle> handles;
    // The handles are copied first because Terminate empties the table.
    for (const SocketEntry& e : ctl.table()) handles.push_back(e.handle);

    ctl.Terminate();
    EXPECT_TRUE(ctl.table().empty());
    for (const SocketHandle h : handles) EXPECT_FALSE(probe::isOpen(h)) << h;
    EXPECT_TRUE(closed.empty()) << "Terminate raises nothing";
    // No watch outlives Terminate.
    EXPECT_EQ(reactor.runOnce(0), 0);
    // The port can be listened on again.
    const SocketHandle again = ctl.ListenTo("UDP", udpPort);
    UdpPeer sender;
    sender.sendTo(udpPort, pattern(3));
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].first, again);
}

// A close notification for an entry in the middle of the table: every later
// entry moves down one place with all of its fields and still works.
TEST_F(SocketControlTest, RemovingAMiddleEntryMovesTheLaterOnesDown) {
    const TcpPair p = connectPair();  // entries: server, client, peer
    const uint16_t udpPort = freePort(false);
    const SocketHandle udp = ctl.ListenTo("UDP", udpPort);
    ASSERT_GT(udp, 0);
    ASSERT_EQ(ctl.table().size(), 4u);
    // Entries sit in creation order: server 0, client 1, peer 2, UDP listener 3.
    ASSERT_EQ(ctl.findEntry(p.client), 1);
    // Copies, not references, so they survive the removal that shifts the table.
    const SocketEntry peerBefore = ctl.table()[2];
    const SocketEntry udpBefore = ctl.table()[3];

    // CloseIt raises Closed for the peer and keeps its entry. The client then sees the far end
    // close, which raises Closed for it and removes its entry, so the order is peer, client.
    ctl.CloseIt(p.peer);  // the client sees its peer close
    ASSERT_TRUE(waitFor([&] { return closed.size() >= 2; }));
    settle();
    EXPECT_EQ(closed, (std::vector<SocketHandle>{p.peer, p.client}));

    // Three entries remain: server, peer and UDP listener, with the two later ones each one place
    // lower.
    ASSERT_EQ(ctl.table().size(), 3u);
    EXPECT_EQ(ctl.table()[0].handle, p.server);
    for (const auto& [index, before] : {std::pair{1, &peerBefore}, std::pair{2, &udpBefore}}) {
        const SocketEntry& e = ctl.table()[static_cast<std::size_t>(index)];
        EXPECT_EQ(e.handle, before->handle);
        EXPECT_EQ(e.protocol, before->protocol);
        EXPECT_EQ(e.address.family, before->address.family);
        EXPECT_EQ(e.address.portNet, before->address.portNet);
        EXPECT_EQ(e.address.addressNet, before->address.addressNet);
    }
    // findEntry follows the move, and the moved listener still receives.
    EXPECT_EQ(ctl.findEntry(udp), 2);

    UdpPeer sender;
    sender.sendTo(udpPort, pattern(12));
    ASSERT_TRUE(waitFor([&] { return receivedCountOn(udp) == 1; }));
    EXPECT_EQ(receivedOn(udp), pattern(12));
}

// After CloseIt the number of a handle is free and is handed out again. The
// new socket's entry is newer, so it is the one found.
TEST_F(SocketControlTest, AReusedHandleNumberFindsTheNewestEntry) {
    const SocketHandle old = ctl.ListenTo("UDP", freePort(false));
    ctl.CloseIt(old);
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    // Handle numbers are given out by the system, so reuse cannot be forced.
    if (h != old) GTEST_SKIP() << "the system did not hand out the same number";
    ASSERT_EQ(ctl.table().size(), 2u);
    // Both entries carry the same number, and findEntry returns index 1, the newer one.
    EXPECT_EQ(ctl.findEntry(h), 1);
    EXPECT_EQ(ctl.table()[1].address.portNet, sys::toNet(port));

    UdpPeer sender;
    sender.sendTo(port, pattern(8));
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].first, h);
    // The old entry at index 0 is never fed the new socket's data.
    EXPECT_TRUE(ctl.table()[0].receive.empty());
}

// A stale entry must never reach a descriptor that now belongs to someone
// else: no bytes sent through it, and Terminate leaves it open.
TEST_F(SocketControlTest, AStaleEntryLeavesAReusedDescriptorAlone) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ctl.CloseIt(h);
    // The test's own socket takes the number that the closed entry still records.
    OwnSocket mine(false);
    if (mine.handle() != h) GTEST_SKIP() << "the system did not hand out the same number";
    UdpPeer listener;  // where a wrongly sent datagram would land
    listener.bindTo(port);

    // The stale entry must not send through the reused number: the listener on the old port gets
    // nothing, and DataSent stays silent.
    ctl.SendData(h, pattern(4));
    EXPECT_FALSE(listener.hasDatagram());
    EXPECT_TRUE(dataSent.empty());
    // Terminate must not close the descriptor the stale entry names, because it now belongs to the
    // test.
    ctl.Terminate();
    EXPECT_TRUE(probe::isOpen(mine.handle()));
}

// ---- TCP: connecting, accepting, sending ------------------------------------

class HostTest : public SocketControlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostTest, ConnectToIsAcceptedWithThePeersAddressAndRawPort) {
    // Both hosts must resolve to loopback; "localhost" makes ConnectTo look the name up.
    const TcpPair p = connectPair(GetParam());
    ASSERT_EQ(connected, std::vector<SocketHandle>{p.client});
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_GT(p.peer, 0);
    EXPECT_NE(p.peer, p.server);
    EXPECT_EQ(accepted[0].addr, "127.0.0.1");

    // The peer's port as seen by the server is the client's local port.
    const uint16_t localPortNet = sys::toNet(sys::localPort(p.client));
    ASSERT_NE(localPortNet, 0);
    int16_t raw;
    // Accepted hands over the port's two bytes in network order, read as int16_t. On a
    // little-endian host, local port 0x1234 arrives as 0x3412.
    std::memcpy(&raw, &localPortNet, sizeof raw);  // network byte order, unconverted
    EXPECT_EQ(accepted[0].port, raw);

    const int idx = ctl.findEntry(p.peer);
    ASSERT_GE(idx, 0);
    EXPECT_EQ(ctl.table()[idx].protocol, "TCP");
    // The accepted entry stores the same port in network order.
    EXPECT_EQ(ctl.table()[idx].address.portNet, localPortNet);
    EXPECT_EQ(ctl.table()[idx].address.addressNet, sys::inetAddr("127.0.0.1"));
    const int cidx = ctl.findEntry(p.client);
    ASSERT_GE(cidx, 0);
    // Even for "localhost" the client entry holds the resolved address, not the name.
    EXPECT_EQ(ctl.table()[cidx].address.addressNet, sys::inetAddr("127.0.0.1"));

    EXPECT_TRUE(dataSent.empty());
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(closed.empty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostTest, ::testing::Values("127.0.0.1", "localhost"));

TEST_F(SocketControlTest, AConnectedPairIsQuietWhenIdle) {
    connectPair();
    // Twenty turns with nothing ready: a connected, idle pair must not raise repeated write
    // notifications.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(reactor.runOnce(0), 0);
}

struct SendCase {
    std::size_t size;
    std::vector<std::size_t> chunks;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class SendChunkTest : public SocketControlTest, public ::testing::WithParamInterface<SendCase> {};

// Each case gives the total size and the exact sizes that the successive send calls must offer.
TEST_P(SendChunkTest, GoesOutIn1024ByteChunksAndRaisesDataSent) {
    const TcpPair p = connectPair();
    const Bytes data = pattern(GetParam().size, 11);
    ctl.SendData(p.client, data);
    // DataSent is checked before any reactor turn, so SendData raises it itself when every chunk
    // is taken at once.
    EXPECT_EQ(dataSent, std::vector<SocketHandle>{p.client});

    std::vector<std::size_t> offered;
    for (const auto& c : sendCalls) {
        EXPECT_EQ(c.handle, p.client);
        // A result equal to the offered size means the socket took the whole chunk.
        EXPECT_EQ(c.result, static_cast<long>(c.offered));
        offered.push_back(c.offered);
    }
    EXPECT_EQ(offered, GetParam().chunks);

    ASSERT_TRUE(waitFor([&] { return receivedSizeOn(p.peer) >= data.size(); }));
    settle();
    EXPECT_EQ(receivedOn(p.peer), data);
    const int idx = ctl.findEntry(p.client);
    // After completion the queued data is dropped and the position is back at 0.
    EXPECT_TRUE(ctl.table()[idx].send.empty());
    EXPECT_EQ(ctl.table()[idx].sendPos, 0);
}

// 3000 bytes split as 1024 + 1024 + 952.
INSTANTIATE_TEST_SUITE_P(Sizes, SendChunkTest,
                         ::testing::Values(SendCase{1, {1}}, SendCase{1024, {1024}},
                                           SendCase{1025, {1024, 1}},
                                           SendCase{3000, {1024, 1024, 952}}));

// A socket that cannot take everything at once: the rest goes on the write
// notification that follows, and DataSent comes once, at the end.
TEST_F(SocketControlTest, ALargeSendResumesWhenTheSocketDrains) {
    const TcpPair p = connectPair();
    // A 4096-byte send buffer guarantees that 1 MiB cannot go out in one go.
    probe::setSendBuffer(p.client, 4096);
    std::mt19937 rng(7);
    const Bytes data = randomBytes(rng, 1 << 20);

    ctl.SendData(p.client, data);
    EXPECT_TRUE(dataSent.empty());
    ASSERT_FALSE(sendCalls.empty());
    // The last attempt inside SendData got less than one byte through: the socket was full, and
    // the rest stays queued for the write notification.
    EXPECT_LT(sendCalls.back().result, 1) << "the socket filled up";

    ASSERT_TRUE(waitFor([&] { return receivedSizeOn(p.peer) >= data.size(); }));
    settle();
    EXPECT_EQ(receivedOn(p.peer), data);
    EXPECT_EQ(dataSent, std::vector<SocketHandle>{p.client});
    // Resumed sends keep to chunks of at most 1024 bytes.
    for (const auto& c : sendCalls) EXPECT_LE(c.offered, 1024u);
    // Once the data is out, no further write notifications arrive.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(reactor.runOnce(0), 0);
}

TEST_F(SocketControlTest, DataSentBeforeTheConnectionIsUpGoesOutAfterIt) {
    const uint16_t port = freePort(true);
    ASSERT_GT(ctl.ListenTo("tcp", port), 0);
    const SocketHandle client = ctl.ConnectTo("tcp", port, "127.0.0.1");
    // The connection is not up yet, so the 100 bytes are queued and go out once the connection is
    // made; DataSent comes once.
    ctl.SendData(client, pattern(100));
    ASSERT_TRUE(waitFor([&] { return !accepted.empty() && receivedSizeOn(accepted[0].handle) >= 100; }));
    settle();
    EXPECT_EQ(receivedOn(accepted[0].handle), pattern(100));
    EXPECT_EQ(dataSent, std::vector<SocketHandle>{client});
}

class FileSendTest : public SocketControlTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FileSendTest, TheFileFollowsTheDataCompletely) {
    test::TempDir dir;
    // Seeded by the size, so each instance has its own repeatable content.
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    const Bytes content = randomBytes(rng, GetParam());
    dir.write("out.bin", std::string(content.begin(), content.end()));
    const TcpPair p = connectPair();

    const Bytes head = pattern(3, 0xF0);
    // The data is sent first, then the file, all before DataSent.
    ctl.SendData(p.client, head, (dir / "out.bin").string());
    EXPECT_EQ(dataSent, std::vector<SocketHandle>{p.client});
    EXPECT_TRUE(ctl.table()[ctl.findEntry(p.client)].file.empty());
    ASSERT_FALSE(sendCalls.empty());
    // The first call carries only the 3 data bytes. The file then follows in 1024-byte chunks: for
    // 3000 bytes the calls offer 3, 1024, 1024, 952, and for an empty file only the 3.
    EXPECT_EQ(sendCalls[0].offered, 3u);
    for (std::size_t i = 1; i < sendCalls.size(); ++i)
        EXPECT_EQ(sendCalls[i].offered, std::min<std::size_t>(1024, GetParam() - (i - 1) * 1024));

    Bytes expected = head;
    expected.insert(expected.end(), content.begin(), content.end());
    ASSERT_TRUE(waitFor([&] { return receivedSizeOn(p.peer) >= expected.size(); }));
    settle();
    EXPECT_EQ(receivedOn(p.peer), expected);
}

// Size 0 checks that an empty file still completes and raises DataSent.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSendTest, ::testing::Values(0u, 1u, 1024u, 1025u, 3000u));

TEST_F(SocketControlTest, ALargeFileResumesWhenTheSocketDrains) {
    test::TempDir dir;
    std::mt19937 rng(99);
    const Bytes content = randomBytes(rng, 1 << 20);
    dir.write("big.bin", std::string(content.begin(), content.end()));
    const TcpPair p = connectPair();
    probe::setSendBuffer(p.client, 4096);

    // No data, file only.
    ctl.SendData(p.client, {}, (dir / "big.bin").string());
    EXPECT_TRUE(dataSent.empty());
    const SocketEntry& e = ctl.table()[ctl.findEntry(p.client)];
    EXPECT_FALSE(e.file.empty()) << "still queued";
    // filePos has moved past 1, the value the hard-failure test below sees when none of the file
    // went out.
    EXPECT_GT(e.filePos, 1);

    ASSERT_TRUE(waitFor([&] { return receivedSizeOn(p.peer) >= content.size(); }));
    settle();
    EXPECT_EQ(receivedOn(p.peer), content);
    EXPECT_EQ(dataSent, std::vector<SocketHandle>{p.client});
    EXPECT_TRUE(closed.empty());
}

TEST_F(SocketControlTest, AMissingFileWithNoDataCountsAsSent) {
    test::TempDir dir;
    const TcpPair p = connectPair();
    // A missing file with nothing else to send completes at once: DataSent, no send call, and the
    // file field cleared.
    ctl.SendData(p.client, {}, (dir / "nowhere.bin").string());
    EXPECT_EQ(dataSent, std::vector<SocketHandle>{p.client});
    EXPECT_TRUE(ctl.table()[ctl.findEntry(p.client)].file.empty());
    EXPECT_TRUE(sendCalls.empty());
}

TEST_F(SocketControlTest, SendDataToAnUnknownHandleDoesNothing) {
    const TcpPair p = connectPair();
    SocketHandle unknown = 1000;
    while (ctl.findEntry(unknown) >= 0) ++unknown;
    std::vector<std::string> traced;
    ctl.trace = [&](std::string_view t) { traced.emplace_back(t); };
    ctl.SendData(unknown, pattern(10));
    settle();
    EXPECT_TRUE(sendCalls.empty());
    EXPECT_TRUE(dataSent.empty());
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(receivedOn(p.peer).empty());
    // The only effect is a single trace line.
    EXPECT_EQ(traced, std::vector<std::string>{"|senddata: socket not found!"});
}

// A file cannot go out on a UDP listener (no peer to send to): that is a hard
// failure, which releases the handle and raises Closed but keeps the entry
// and its queued file.
TEST_F(SocketControlTest, AHardFailureInAFileSendClosesTheSocket) {
    test::TempDir dir;
    dir.write("f.bin", "hello");
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ASSERT_GT(h, 0);
    settle();
    // The send on the UDP listener fails outright, inside SendData, before any reactor turn.
    ctl.SendData(h, {}, (dir / "f.bin").string());
    EXPECT_EQ(closed, std::vector<SocketHandle>{h});
    EXPECT_TRUE(dataSent.empty());
    const int idx = ctl.findEntry(h);
    ASSERT_GE(idx, 0);
    EXPECT_EQ(ctl.table()[idx].file, (dir / "f.bin").string());
    // The entry keeps the file name, and filePos stays at 1, since nothing of the file went out.
    EXPECT_EQ(ctl.table()[idx].filePos, 1);
    // Released: the port is free again.
    UdpPeer other;
    // Binding the port again works only because the failure released the socket.
    other.bindTo(port);
}

TEST_F(SocketControlTest, APeerCloseRaisesClosedAfterTheLastDataAndRemovesTheEntry) {
    const TcpPair p = connectPair();
    // The pair is connected, so the 50 bytes go out inside SendData, before CloseIt ends the
    // connection.
    ctl.SendData(p.client, pattern(50));
    ctl.CloseIt(p.client);
    EXPECT_EQ(closed, std::vector<SocketHandle>{p.client});
    EXPECT_GE(ctl.findEntry(p.client), 0) << "CloseIt keeps the entry";

    // Cleared so the log holds only the peer's events, in order.
    log.clear();
    ASSERT_TRUE(waitFor([&] { return closed.size() >= 2; }));
    settle();
    // The last data comes as Received before the peer's Closed, never after it.
    EXPECT_EQ(log, (std::vector<std::string>{"received " + std::to_string(p.peer) + " 50",
                                             "closed " + std::to_string(p.peer)}));
    // A close from the far end removes the entry, unlike CloseIt.
    EXPECT_EQ(ctl.findEntry(p.peer), -1);
    EXPECT_EQ(receivedOn(p.peer), pattern(50));

    // Gone from the table: sending to it does nothing, and it stays quiet.
    sendCalls.clear();
    ctl.SendData(p.peer, pattern(5));
    EXPECT_TRUE(sendCalls.empty());
    for (int i = 0; i < 20; ++i) ASSERT_EQ(reactor.runOnce(0), 0);

    // Its handle is still held until the owner releases it.
    EXPECT_TRUE(probe::isOpen(p.peer));
    // CloseIt on a handle with no entry still closes it and raises Closed.
    ctl.CloseIt(p.peer);
    EXPECT_FALSE(probe::isOpen(p.peer));
    EXPECT_EQ(closed.back(), p.peer);
}

TEST_F(SocketControlTest, AnAbortedConnectionIsAClose) {
    const TcpPair p = connectPair();
    // Close with a reset instead of an orderly shutdown.
    probe::resetOnClose(p.client);
    // The reset must reach the peer as an ordinary close, removing its entry.
    ctl.CloseIt(p.client);
    ASSERT_TRUE(waitFor([&] { return closed.size() >= 2; }));
    settle();
    EXPECT_EQ(closed.back(), p.peer);
    EXPECT_EQ(ctl.findEntry(p.peer), -1);
}

TEST_F(SocketControlTest, EachWaitingConnectionIsAccepted) {
    const uint16_t port = freePort(true);
    const SocketHandle server = ctl.ListenTo("TCP", port);
    ASSERT_GT(server, 0);
    const SocketHandle c1 = ctl.ConnectTo("TCP", port, "127.0.0.1");
    // Both connections may be waiting at the listener together, and each must get its own accept.
    const SocketHandle c2 = ctl.ConnectTo("TCP", port, "127.0.0.1");
    ASSERT_TRUE(waitFor([&] { return accepted.size() >= 2 && connected.size() >= 2; }));
    settle();
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_GT(accepted[0].handle, 0);
    EXPECT_GT(accepted[1].handle, 0);
    EXPECT_NE(accepted[0].handle, accepted[1].handle);
    // Five entries: listener, two clients and two accepted sockets.
    EXPECT_EQ(ctl.table().size(), 5u);

    // Sent in reverse order. Which accepted socket belongs to which client is not fixed, so the
    // sizes are sorted; 7 and 9 then show that each socket carried one client's bytes only.
    ctl.SendData(c2, pattern(7, 2));
    ctl.SendData(c1, pattern(9, 1));
    ASSERT_TRUE(waitFor([&] { return received.size() >= 2; }));
    // Each accepted socket talks to its own client.
    std::vector<std::size_t> sizes{receivedOn(accepted[0].handle).size(), receivedOn(accepted[1].handle).size()};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{7, 9}));
}

struct FailedConnectCase {
    const char* name;
    bool refused;  // a free port on loopback; otherwise a host that does not resolve
};

class FailedConnectTest : public SocketControlTest, public ::testing::WithParamInterface<FailedConnectCase> {};

TEST_P(FailedConnectTest, StillRaisesConnectedAndThenNothing) {
    // The empty host cannot be resolved; the refused case connects to a loopback port where
    // nothing listens.
    const SocketHandle h = GetParam().refused ? ctl.ConnectTo("TCP", freePort(true), "127.0.0.1")
                                              : ctl.ConnectTo("TCP", 80, "");
    ASSERT_GT(h, 0);
    ASSERT_TRUE(waitFor([&] { return !connected.empty(); }));
    settle();
    // A failed connect still raises Connected, and then nothing follows: no Closed, the entry
    // stays, and every turn is empty.
    EXPECT_EQ(connected, std::vector<SocketHandle>{h});
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(received.empty());
    EXPECT_GE(ctl.findEntry(h), 0);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(reactor.runOnce(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedConnectTest,
                         ::testing::Values(FailedConnectCase{"refused", true},
                                           FailedConnectCase{"unresolved", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SocketControlTest, UdpConnectToSendsToThePeer) {
    const uint16_t port = freePort(false);
    const SocketHandle server = ctl.ListenTo("UDP", port);
    const SocketHandle client = ctl.ConnectTo("udp", port, "127.0.0.1");
    ASSERT_TRUE(waitFor([&] { return !connected.empty(); }));
    // Sent after Connected; the datagram goes to the address given to ConnectTo and arrives at the
    // listener as one 500-byte event.
    ctl.SendData(client, pattern(500));
    EXPECT_EQ(dataSent, std::vector<SocketHandle>{client});
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, server);
    EXPECT_EQ(received[0].second, pattern(500));
}

// The any-address is where a listener is bound, never a place to send to:
// bytes for it must not come back in through the listener's own port.
TEST_F(SocketControlTest, SendDataOnAUdpListenerBoundToEveryAddressGoesNowhere) {
    const uint16_t port = freePort(false);
    const SocketHandle h = ctl.ListenTo("UDP", port);
    ASSERT_GT(h, 0);
    settle();
    std::vector<std::string> traced;
    ctl.trace = [&](std::string_view t) { traced.emplace_back(t); };

    ctl.SendData(h, pattern(5));
    settle();
    EXPECT_TRUE(dataSent.empty());
    EXPECT_TRUE(received.empty());
    // Exactly one send attempt is made, and it fails.
    ASSERT_EQ(sendCalls.size(), 1u);
    EXPECT_LT(sendCalls[0].result, 1);
    // The failure is reported only through trace.
    EXPECT_EQ(traced, std::vector<std::string>{"|sending: address is not available"});
    const SocketEntry& e = ctl.table()[ctl.findEntry(h)];
    // The data stays queued and the position stays at 0.
    EXPECT_EQ(e.send, pattern(5)) << "kept, from the same position";
    EXPECT_EQ(e.sendPos, 0);
}

class AnyAddressConnectTest : public SocketControlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AnyAddressConnectTest, FailsAndReachesNoLocalListener) {
    const uint16_t port = freePort(true);
    ASSERT_GT(ctl.ListenTo("TCP", port), 0);
    const SocketHandle h = ctl.ConnectTo("TCP", port, GetParam());
    ASSERT_GT(h, 0);
    ASSERT_TRUE(waitFor([&] { return !connected.empty(); }));
    settle();
    EXPECT_EQ(connected, std::vector<SocketHandle>{h});
    EXPECT_TRUE(accepted.empty());
    // The entry records the any-address, and no accept ever happens, even though a listener is on
    // the port.
    EXPECT_EQ(ctl.table()[ctl.findEntry(h)].address.addressNet, 0u);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(reactor.runOnce(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, AnyAddressConnectTest, ::testing::Values("0", "0.0.0.0"));

}  // namespace
}  // namespace ronka::telemetry
