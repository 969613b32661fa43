// PollReactor on every platform, over connected TCP pairs on loopback.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "socket_test_support.h"
#include "telemetry/poll_reactor.h"

namespace ronka::telemetry {
namespace {

using namespace test;
using Pair = StreamPair;

struct Call {
    int fd;
    Readiness r;
};

TEST(PollReactor, ReportsOnlyWhatIsWanted) {
    PollReactor reactor;
    Pair p;
    ASSERT_GE(p.a, 0);
    std::vector<Call> calls;
    ASSERT_TRUE(reactor.watch(p.a, true, false, [&](int fd, Readiness r) { calls.push_back({fd, r}); }));

    // Writable, but nobody asked: nothing.
    EXPECT_EQ(reactor.runOnce(0), 0);
    EXPECT_TRUE(calls.empty());

    put(p.b);
    EXPECT_EQ(reactor.runOnce(0), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fd, p.a);
    EXPECT_TRUE(calls[0].r.readable);
    EXPECT_FALSE(calls[0].r.writable);

    reactor.modify(p.a, false, true);
    calls.clear();
    EXPECT_EQ(reactor.runOnce(0), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].r.readable);
    EXPECT_TRUE(calls[0].r.writable);
}

TEST(PollReactor, RepeatsReadinessUntilTheDataIsTaken) {
    PollReactor reactor;
    Pair p;
    int calls = 0;
    reactor.watch(p.a, true, false, [&](int, Readiness) { ++calls; });
    put(p.b);
    reactor.runOnce(0);
    reactor.runOnce(0);
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(take(p.a));
    EXPECT_EQ(reactor.runOnce(0), 0);
    EXPECT_EQ(calls, 2);
}

TEST(PollReactor, WithoutInterestEvenAHangupIsNotReported) {
    PollReactor reactor;
    Pair p;
    int calls = 0;
    reactor.watch(p.a, false, false, [&](int, Readiness) { ++calls; });
    p.closeB();
    EXPECT_EQ(reactor.runOnce(0), 0);
    EXPECT_EQ(calls, 0);
    reactor.modify(p.a, true, false);
    EXPECT_EQ(reactor.runOnce(0), 1);
    EXPECT_EQ(calls, 1);
}

// Both descriptors are ready in the same turn; whichever runs first closes
// the other. The closed one must not be called for readiness seen before.
TEST(PollReactor, ACallbackMayUnwatchAndCloseAnotherReadyDescriptor) {
    PollReactor reactor;
    Pair p1, p2;
    std::vector<int> ran;
    auto closer = [&](int self, int other, Pair& otherPair, bool otherIsA) {
        return [&, self, other, otherIsA](int fd, Readiness) {
            EXPECT_EQ(fd, self);
            ran.push_back(fd);
            reactor.unwatch(other);
            if (otherIsA) otherPair.closeA();
        };
    };
    reactor.watch(p1.a, true, false, closer(p1.a, p2.a, p2, true));
    reactor.watch(p2.a, true, false, closer(p2.a, p1.a, p1, true));
    put(p1.b);
    put(p2.b);
    EXPECT_EQ(reactor.runOnce(0), 1);
    EXPECT_EQ(ran.size(), 1u);
}

// Replacing the running callback must keep it alive until it returns.
TEST(PollReactor, ACallbackMayReplaceItself) {
    PollReactor reactor;
    Pair p;
    std::vector<std::string> seen;
    auto big = std::make_shared<std::array<char, 4096>>();  // gives the old callback real state
    reactor.watch(p.a, true, false, [&, big](int fd, Readiness) {
        reactor.watch(fd, true, false, [&](int, Readiness) { seen.push_back("new"); });
        seen.push_back(big->size() == 4096 ? "old" : "?");
    });
    put(p.b);
    reactor.runOnce(0);
    reactor.runOnce(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"old", "new"}));
}

TEST(PollReactor, NestedTurnsAreAllowed) {
    PollReactor reactor;
    Pair p1, p2;
    int inner = 0;
    reactor.watch(p2.a, true, false, [&](int fd, Readiness) {
        ASSERT_TRUE(take(fd));
        ++inner;
    });
    reactor.watch(p1.a, true, false, [&](int fd, Readiness) {
        ASSERT_TRUE(take(fd));
        put(p2.b);
        reactor.runUntil([&] { return inner == 1; }, 5000);  // like a modal window
    });
    put(p1.b);
    reactor.runOnce(0);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(reactor.runOnce(0), 0);
}

TEST(PollReactor, RunUntilReportsWhetherTheConditionCameTrue) {
    PollReactor reactor;
    Pair p;
    EXPECT_FALSE(reactor.runUntil([] { return false; }, 20));
    bool got = false;
    reactor.watch(p.a, true, false, [&](int, Readiness) { got = true; });
    put(p.b);
    EXPECT_TRUE(reactor.runUntil([&] { return got; }, 5000));
}

// Posted calls run on the next turn, in order, each once; one posted from
// inside a posted call waits for the turn after.
TEST(PollReactor, PostedCallsRunOnTheNextTurnInOrder) {
    PollReactor reactor;
    std::vector<std::string> ran;
    reactor.post([&] {
        ran.push_back("first");
        reactor.post([&] { ran.push_back("later"); });
    });
    reactor.post([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(reactor.runOnce(5000), 2) << "posted calls do not wait for a descriptor";
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(reactor.runOnce(0), 1);
    EXPECT_EQ(reactor.runOnce(0), 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "later"}));
}

// With nothing to watch a turn still waits out its time (WSAPoll would
// fail at once).
TEST(PollReactor, ATurnWithNothingToWatchWaitsItsTime) {
    PollReactor reactor;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reactor.runOnce(30), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

TEST(PollReactor, RefusesWhatItCannotWatch) {
    PollReactor reactor;
    EXPECT_FALSE(reactor.watch(-1, true, false, [](int, Readiness) {}));
    Pair p;
    EXPECT_FALSE(reactor.watch(p.a, true, false, nullptr));
    EXPECT_FALSE(reactor.isWatching(p.a));
}

}  // namespace
}  // namespace ronka::telemetry
