// Descriptor numbers on POSIX systems: the socket control leaves none open,
// running out of them fails an accept the way Windows Sockets reports it,
// and PollReactor keeps a number that comes back apart from its old use.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "socket_test_support.h"
#include "telemetry/poll_reactor.h"

namespace ronka::telemetry {
namespace {

using namespace test;

// The lowest descriptor number free right now; a leak moves it up.
int lowestFreeFd() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

TEST_F(SocketControlTest, AnUnknownProtocolLeavesNoSocketOpen) {
    const int freeBefore = lowestFreeFd();
    for (const char* protocol : kUnknownProtocols) {
        EXPECT_EQ(ctl.ListenTo(protocol, 35555), 0) << protocol;
        EXPECT_EQ(ctl.ConnectTo(protocol, 35555, "127.0.0.1"), 0) << protocol;
    }
    EXPECT_EQ(lowestFreeFd(), freeBefore) << "no socket left open";
}

TEST_F(SocketControlTest, TerminateLeavesNoDescriptorOpen) {
    const int freeBefore = lowestFreeFd();
    ASSERT_GT(ctl.ListenTo("UDP", freePort(false)), 0);
    connectPair();
    ASSERT_EQ(ctl.table().size(), 4u);
    ctl.Terminate();
    EXPECT_EQ(lowestFreeFd(), freeBefore);
}

// With no descriptor left to give, accept fails: Accepted still comes, with
// -1, 0.0.0.0 and port 0. The connection waits and is taken once it can be.
TEST_F(SocketControlTest, AFailedAcceptRaisesAcceptedWithMinusOne) {
    // One connection accepted normally first: it walks the same code once
    // while descriptors are plenty (sanitizer runtimes need some of their own
    // to check a call for the first time).
    const TcpPair p = connectPair();
    accepted.clear();
    ASSERT_GT(ctl.ConnectTo("TCP", sys::localPort(p.server), "127.0.0.1"), 0);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFreeFd());
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const bool gotOne = waitFor([&] { return !accepted.empty(); });
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(gotOne);

    EXPECT_EQ(accepted[0].handle, -1);
    EXPECT_EQ(accepted[0].addr, "0.0.0.0");
    EXPECT_EQ(accepted[0].port, 0);

    ASSERT_TRUE(waitFor([&] { return accepted.back().handle > 0; }));
    EXPECT_EQ(accepted.back().addr, "127.0.0.1");
}

// A callback drops its own registration, closes its descriptor, and watches
// a new one that got the same number. The stale readiness of the old one must
// not reach the new callback; the new one runs only once it is itself ready.
TEST(PollReactor, ACallbackMayCloseItsOwnDescriptorAndReuseTheNumber) {
    PollReactor reactor;
    auto first = std::make_unique<StreamPair>();
    const int fd = first->a;
    int oldCalls = 0;
    int newCalls = 0;
    std::unique_ptr<StreamPair> second;
    reactor.watch(fd, true, false, [&](int, Readiness) {
        ++oldCalls;
        reactor.unwatch(fd);
        first.reset();  // closes fd
        second = std::make_unique<StreamPair>();
        ASSERT_EQ(second->a, fd) << "the lowest free number comes back";
        reactor.watch(second->a, true, false, [&](int, Readiness) { ++newCalls; });
    });
    put(first->b);
    reactor.runOnce(0);
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(newCalls, 0);
    EXPECT_EQ(reactor.runOnce(0), 0);
    put(second->b);
    EXPECT_EQ(reactor.runOnce(0), 1);
    EXPECT_EQ(newCalls, 1);
}


}  // namespace
}  // namespace ronka::telemetry
