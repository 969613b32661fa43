// The signals that end the program, in this process: a signal becomes a
// call on the event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <signal.h>

#include "ui/qt/process_guard.h"

namespace ronka::ui {
namespace {

TEST(TerminationSignals, EachEndingSignalBecomesACallOnTheEventLoop) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        int calls = 0;
        TerminationSignals guard([&] { ++calls; });
        ASSERT_EQ(::raise(sig), 0);
        QElapsedTimer clock;
        clock.start();
        while (calls == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(calls, 1) << "signal " << sig;
    }
}

}  // namespace
}  // namespace ronka::ui
