// The port dialog as the user meets it: keys typed into its box, the port
// it keeps, and what OK writes; and opened by the program's port button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sstream>

#include "app/program.h"
#include "app/settings_file.h"
#include "engine/random_source.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "telemetry/poll_reactor.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"
#include "ui/port/port_dialog.h"
#include "ui/port/settings_file_port_host.h"
#include "ui/program/program_host.h"

namespace ronka::ui {
namespace {

class PortDialogTest : public ::testing::Test {
protected:
    PortDialogTest() {
        // Runs after the members are built, so the dialog and its named line edit already exist.
        box = dialog.findChild<QLineEdit*>(QStringLiteral("text_port"));
    }
    // Types into an emptied box.
    void type(const char* keys) {
        // Every case starts from an empty box, and each typed key passes through the dialog's key
        // filter.
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(keys));
    }

    test::TempDir dir;
    test::FakeMessages messages;
    app::Settings settings = app::defaultSettings();
    SettingsFilePortHost host{(dir / "ronka.dat").string(), messages};
    PortDialogLogic logic{settings, host};
    PortDialog dialog{logic};
    QLineEdit* box = nullptr;
};

TEST_F(PortDialogTest, TypedTextBecomesThePortWithinItsRange) {
    ASSERT_NE(box, nullptr);
    // The default port before any typing.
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
    // The cursor goes to the end, where a paste would land.
    box->setCursorPosition(3);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    QApplication::sendEvent(box, &paste);
    EXPECT_EQ(box->text().toStdString(), "123");
    EXPECT_EQ(settings.outgauge_port, 123);

    // Delete at position 0 removes the '1', and the port follows the new text.
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text().toStdString(), "23");
    EXPECT_EQ(settings.outgauge_port, 23);
}

TEST_F(PortDialogTest, OkWritesTheWholeSettingsFile) {
    // A change held only in memory; it must still appear in the file after OK.
    settings.layer_table[2][1][7] = 0;
    type("40000");
    dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    // Value-initialized, so a field the read leaves untouched shows as a mismatch.
    app::Settings written{};
    ASSERT_TRUE(app::readSettingsFile((dir / "ronka.dat").string(), written));
    app::Settings expected = settings;
    expected.outgauge_port = 40000;
    EXPECT_EQ(written, expected);
}

// The program behind the port button: its main window's rules, the host
// that opens the dialog, and a program over a recording sound library.
class PortButtonTest : public ::testing::Test {
protected:
    void start(const app::Settings& settings) {
        // The file is written before startUp, so the program reads these settings; the main window
        // logic is started after the program.
        ASSERT_TRUE(app::writeSettingsFile(program.settingsPath(), settings));
        program.startUp();
        logic.startUp();
    }
    // Presses and releases the port button; `inDialog` runs in the dialog's
    // event loop, which is then left with Cancel.
    void usePortButton(const std::function<void(QDialog&)>& inDialog) {
        bool ran = false;
        // The zero-delay timer runs once the modal dialog's event loop is running, while the
        // release call is still waiting for the dialog; `ran` records that it happened.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
            ran = true;
            dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        const TwipRect r = mainPlace(MainControl::Image_port);
        // 10 twips inside the button's top-left corner, then a release at the same spot counts as
        // a press on it.
        logic.press(kLeftButton, r.left + 10, r.top + 10);
        logic.release(kLeftButton, r.left + 10, r.top + 10);
        EXPECT_TRUE(ran);
    }
    // `dy` is in twips; -700 raises the knob from 10 to 15 in these tests.
    void dragKnob(double dy) {
        const TwipRect r = mainPlace(MainControl::VolPic);
        logic.press(kLeftButton, r.left + 100, r.top + 100);
        logic.move(kLeftButton, r.left + 100, r.top + 100 + dy);
        logic.release(kLeftButton, r.left + 100, r.top + 100 + dy);
    }
    app::Settings onDisk() {
        app::Settings s{};
        EXPECT_TRUE(app::readSettingsFile(program.settingsPath(), s));
        return s;
    }

    test::TempDir root;
    test::FakeSoundLibrary sound;
    test::FakeMessages messages;
    telemetry::PollReactor reactor;
    int64_t now = 0;
    // Both virtual timers read `now`, which the tests never advance, so neither fires by itself.
    engine::VirtualTimer fuelTimer{[this] { return now; }, 3000, false};
    engine::VirtualTimer settingsTimer{[this] { return now; }, app::kSettingsWriteDelayMs, false};
    engine::SeededRandom random{1};
    engine::NoKeys keys;
    engine::NullStatusView view;
    std::ostringstream errors;
    // The program takes its dependencies by reference, so they are declared above it; `e`, `host`
    // and `logic` come after it because they refer to the program.
    app::Program program{
        {sound, messages, reactor, fuelTimer, random, keys, view, root.str(), root.str(), settingsTimer, errors}};
    engine::EngineState& e = program.state().engine;
    ProgramHost host{program, sound, fuelTimer, messages};
    MainWindowLogic logic{e, host, random};
};

TEST_F(PortButtonTest, AKnobTurnedJustBeforeThePortDialogIsKept) {
    app::Settings settings = app::defaultSettings();
    // A free port lets the program bind it at startUp.
    settings.outgauge_port = test::freeUdpPort();
    start(settings);
    e.cur_car = 7;
    dragKnob(-700);  // 10 -> 15, less than a second before the dialog
    ASSERT_EQ(program.state().settings.vol_knob[7][0], 15);
    // An enabled settings timer means the knob change is pending and not yet written.
    EXPECT_TRUE(settingsTimer.enabled());

    usePortButton([&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("text_port"))->text().toInt(), settings.outgauge_port);
        // The help text stays hidden when the port opened without trouble.
        EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("help_text"))->isVisible());
    });
    // The file held 10 before the dialog; afterwards memory and file both hold 15, so opening the
    // dialog did not replace the pending change with the file's older value.
    EXPECT_EQ(program.state().settings.vol_knob[7][0], 15);
    EXPECT_EQ(onDisk().vol_knob[7][0], 15);
    // The program is shut down before the fixture's members are destroyed.
    program.shutDown(0, 0);
}

TEST_F(PortButtonTest, APortHeldByAnotherProgramIsExplainedInTheDialog) {
    app::Settings settings = app::defaultSettings();
    settings.outgauge_port = test::freeUdpPort();
    // The port is taken before startUp, so the program's own bind fails.
    const test::UdpPortHolder other(settings.outgauge_port);
    ASSERT_TRUE(other.holds());
    start(settings);

    usePortButton([&](QDialog& dialog) {
        const QLabel* help = dialog.findChild<QLabel*>(QStringLiteral("help_text"));
        EXPECT_TRUE(help->isVisible());
        // The help names the port and the reason it could not be opened.
        EXPECT_TRUE(help->text().contains(QStringLiteral("Port %1 could not be opened (address in use)")
                                              .arg(settings.outgauge_port)))
            << help->text().toStdString();
    });
    // The program is shut down before the fixture's members are destroyed.
    program.shutDown(0, 0);
}

}  // namespace
}  // namespace ronka::ui
