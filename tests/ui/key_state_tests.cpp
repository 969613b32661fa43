// The starter key as the program's own windows hear it, on a platform that
// lets no program read the keys of another (here offscreen, like Wayland).

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "ui/qt/qt_services.h"

namespace ronka::ui {
namespace {

TEST(QtKeyState, WithoutTheDesktopsKeyboardOnlyOwnWindowsAreHeard) {
    QtKeyState keys;
    EXPECT_FALSE(keys.hearsOtherPrograms());
    QWidget window;
    window.show();

    EXPECT_FALSE(keys.downOrPressedSinceLastQuery('I'));
    // Held: down at every question until released.
    QTest::keyPress(&window, Qt::Key_I);
    EXPECT_TRUE(keys.downOrPressedSinceLastQuery('I'));
    EXPECT_TRUE(keys.downOrPressedSinceLastQuery('I'));
    EXPECT_FALSE(keys.downOrPressedSinceLastQuery('J'));
    QTest::keyRelease(&window, Qt::Key_I);
    EXPECT_FALSE(keys.downOrPressedSinceLastQuery('I'));
    // A tap between two questions counts once.
    QTest::keyClick(&window, Qt::Key_I);
    EXPECT_TRUE(keys.downOrPressedSinceLastQuery('I'));
    EXPECT_FALSE(keys.downOrPressedSinceLastQuery('I'));
}

}  // namespace
}  // namespace ronka::ui
