// Calls posted to the program's socket loop: they run on Qt's event loop,
// in order, and not at all once the loop's reactor is gone.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <string>
#include <vector>

#include "ui/qt/qt_reactor.h"

namespace ronka::ui {
namespace {

void runEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(QtReactor, PostedCallsRunOnTheEventLoopInOrderUnlessTheReactorIsGone) {
    std::vector<std::string> ran;
    QtReactor reactor;
    reactor.post([&] { ran.push_back("first"); });
    reactor.post([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty()) << "never from inside post";
    runEventsFor(50);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    auto gone = std::make_unique<QtReactor>();
    gone->post([&] { ran.push_back("too late"); });
    gone.reset();
    runEventsFor(50);
    EXPECT_EQ(ran.size(), 2u);
}

}  // namespace
}  // namespace ronka::ui
