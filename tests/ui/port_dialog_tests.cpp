// The port dialog as the user meets it: keys typed into its box, the port
// it keeps, and what OK writes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/settings_file.h"
#include "fake_messages.h"
#include "temp_dir.h"
#include "ui/program/port_dialog.h"

namespace ronka::ui {
namespace {

class PortDialogTest : public ::testing::Test {
protected:
    PortDialogTest() : dialog(settings, (dir / "ronka.dat").string(), messages) {
        box = dialog.findChild<QLineEdit*>(QStringLiteral("text_port"));
    }
    // Types into an emptied box.
    void type(const char* keys) {
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(keys));
    }

    test::TempDir dir;
    test::FakeMessages messages;
    app::Settings settings = app::defaultSettings();
    PortDialog dialog;
    QLineEdit* box = nullptr;
};

TEST_F(PortDialogTest, TypedTextBecomesThePortWithinItsRange) {
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("35555"));
    struct Case {
        const char* typed;
        const char* shown;
        int port;
    } cases[] = {
        {"30000", "30000", 30000}, {"70000", "65535", 65535}, {"-5", "0", 0},
        {"12a3", "123", 123},      {"4x", "4", 4},            {"2.5", "2.5", 2},
    };
    for (const Case& c : cases) {
        type(c.typed);
        EXPECT_EQ(box->text().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(settings.outgauge_port, c.port) << c.typed;
    }
}

TEST_F(PortDialogTest, ControlKeysAreFilteredLikeAnyOtherCharacter) {
    // Ctrl+V types character 22, which the box refuses like a letter: nothing
    // reaches the box. Keys that type nothing (Delete, arrows) still edit it.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    type("123");
    box->setCursorPosition(3);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    QApplication::sendEvent(box, &paste);
    EXPECT_EQ(box->text().toStdString(), "123");
    EXPECT_EQ(settings.outgauge_port, 123);

    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text().toStdString(), "23");
    EXPECT_EQ(settings.outgauge_port, 23);
}

TEST_F(PortDialogTest, OkWritesTheWholeSettingsFile) {
    settings.layer_table[2][1][7] = 0;
    type("40000");
    dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    app::Settings written{};
    ASSERT_TRUE(app::readSettingsFile((dir / "ronka.dat").string(), written));
    app::Settings expected = settings;
    expected.outgauge_port = 40000;
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace ronka::ui
