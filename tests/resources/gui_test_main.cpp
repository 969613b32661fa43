// Test entry for suites that draw: one application object on the off-screen
// platform for the whole run, created before the first test and destroyed
// before the process exits (a static one would outlive Qt's own globals).

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
