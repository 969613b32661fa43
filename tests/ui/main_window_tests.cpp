/*
 * Drives the main window with synthetic Qt mouse and tooltip events, then checks its size, the
 * sounds and port dialogs it asks its host for, and what it paints. Each fixture builds objects in
 * declaration order, each taking references to earlier ones: default settings, an engine state
 * over the settings' knob and layer tables, a counting host, a fixed random source,
 * MainWindowLogic over them, and finally a MainWindow over the logic. Painting is checked by
 * grabbing the window and matching a numbered bitmap's opaque pixels at a control's place,
 * converted from twips to pixels.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>

#include <string>
#include <vector>

#include "app/settings_file.h"
#include "resources/bitmaps.h"
#include "ui/main/main_window.h"

using namespace ronka;
using namespace ronka::ui;

namespace {

// Returns whatever value the test sets, 0.5 until changed, so any pick the logic makes from it is
// repeatable.
class FixedRandom final : public engine::RandomSource {
public:
    double value = 0.5;
    double next() override { return value; }
};

// Records each UI sound number asked for and counts port dialog requests instead of playing or
// opening anything; other host calls go to NullMainWindowHost.
class CountingHost final : public NullMainWindowHost {
public:
    std::vector<int> played;
    int portDialogs = 0;
    void playUiSound(int n) override { played.push_back(n); }
    void openPortDialog() override { ++portDialogs; }
};

// Pixel point at the middle of a control's twip rectangle; with 15 twips per pixel, as the
// position test expects, a rect at left 300 and width 150 gives x = (300 + 75) / 15 = 25.
QPointF centrePx(MainControl c, int index = 0) {
    const TwipRect r = mainPlace(c, index);
    return {(r.left + r.width / 2.0) / kTwipsPerPixel, (r.top + r.height / 2.0) / kTwipsPerPixel};
}

class MainWindowTest : public ::testing::Test {
protected:
    app::Settings settings = app::defaultSettings();
    // Binds to the settings' knob and layer tables, so `settings` must be declared above it.
    engine::EngineState state{settings.vol_knob, settings.layer_table};
    // Lets tests read the master volume that knob drags set.
    int32_t& master_vol = state.master_vol;
    CountingHost host;
    FixedRandom random;
    MainWindowLogic logic{state, host, random};
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        // The car is chosen before startUp, so the knob works on car 2's entries; the window
        // exists before engine::startUp, which gets it as its status view.
        state.cur_car = 2;
        logic.startUp();
        window = std::make_unique<MainWindow>(logic);
        engine::startUp(state, *window, 1);
        window->show();
    }

    // `button` is the button that changed and `held` the buttons down after the event; sendEvent
    // delivers synchronously, so the effects are visible on return.
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, pos, window->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &e);
    }
    void click(QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, pos, button, button);
        send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }

    // ARGB32 on both sides lets pixel() compare window and bitmap values directly.
    QImage shot() { return window->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    // True when the picture's opaque pixels appear unchanged in the window at the control's place.
    bool shows(const QImage& windowImage, MainControl c, int number, int index = 0) {
        const QImage pic = res::bitmap(number).toImage().convertToFormat(QImage::Format_ARGB32);
        const TwipRect r = mainPlace(c, index);
        // Integer division drops any part-pixel of the twip origin.
        const int x0 = r.left / kTwipsPerPixel, y0 = r.top / kTwipsPerPixel;
        // The knob's readout is written over its picture.
        const TwipRect text = mainPlace(MainControl::vol_no);
        int compared = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                const QRgb want = pic.pixel(x, y);
                // Pixels that are not fully opaque show what lies beneath, so they are skipped.
                if (qAlpha(want) != 255) continue;
                if (text.contains((x0 + x) * kTwipsPerPixel, (y0 + y) * kTwipsPerPixel)) continue;
                const QRgb got = windowImage.pixel(x0 + x, y0 + y);
                // Each channel may differ by up to 2.
                if (std::abs(qRed(got) - qRed(want)) > 2 || std::abs(qGreen(got) - qGreen(want)) > 2 ||
                    std::abs(qBlue(got) - qBlue(want)) > 2)
                    return false;
                ++compared;
            }
        // A picture with no pixel compared does not count as shown.
        return compared > 0;
    }
};

TEST_F(MainWindowTest, TheWindowFollowsTheExpandButton) {
    // Collapsed size 202 by 145, and not resizable by the user since minimum equals maximum.
    EXPECT_EQ(window->size(), QSize(202, 145));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    click(centrePx(MainControl::ADV));
    EXPECT_EQ(window->size(), QSize(202, 250));
    // One click, one sound.
    EXPECT_EQ(host.played, std::vector<int>{104});
    const QImage open = shot();
    EXPECT_EQ(open.size(), QSize(202, 250));
    // The k-th mute switch shows bitmap 159 + 2k: switch 0 shows 159, switch 7 shows 173.
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(shows(open, MainControl::Image_mute, 159 + 2 * k, k)) << k;
    EXPECT_TRUE(shows(open, MainControl::ADV, 133));

    // A second click collapses the window and swaps the button's picture from 133 to 134.
    click(centrePx(MainControl::ADV));
    EXPECT_EQ(window->size(), QSize(202, 145));
    EXPECT_TRUE(shows(shot(), MainControl::ADV, 134));
}

TEST_F(MainWindowTest, DraggingTheKnobTurnsThePicture) {
    EXPECT_TRUE(shows(shot(), MainControl::VolPic, 110));
    const QPointF at = centrePx(MainControl::VolPic);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // 700 twips up is about 46.7 pixels; in these tests the knob picture is 100 plus the knob
    // value, so 10 shows 110 and 15 shows 115.
    send(QEvent::MouseMove, at - QPointF(0, 700.0 / kTwipsPerPixel), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at - QPointF(0, 700.0 / kTwipsPerPixel), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(settings.vol_knob[2][1], 15);
    // The same drag sets the engine's master volume to -700.
    EXPECT_EQ(master_vol, -700);
    EXPECT_TRUE(shows(shot(), MainControl::VolPic, 115));

    // A right click puts it back to the middle.
    click(at, Qt::RightButton);
    EXPECT_EQ(settings.vol_knob[2][1], 10);
    EXPECT_TRUE(shows(shot(), MainControl::VolPic, 110));
}

TEST_F(MainWindowTest, TheEngineDrivesTheDisplayThroughTheStatusView) {
    // Used through its engine::StatusView interface, as the engine uses it.
    engine::StatusView& view = *window;
    const QImage before = shot();
    view.setCarName("XR GT TURBO");
    view.setStatusText("USERS MIX");
    view.setKnob(20);
    view.setMode(false);
    view.setMuteVisible(3, false);
    // The texts land in the logic's view model as well as on screen.
    EXPECT_EQ(logic.view().carName, "XR GT TURBO");
    EXPECT_EQ(logic.view().statusText, "USERS MIX");
    const QImage after = shot();
    // The 202 by 40 band at the top is compared whole.
    EXPECT_NE(before.copy(0, 0, 202, 40), after.copy(0, 0, 202, 40));  // the display changed
    EXPECT_TRUE(shows(after, MainControl::VolPic, 120));
    EXPECT_TRUE(shows(after, MainControl::Image_USER, 176));

    click(centrePx(MainControl::ADV));
    const QImage open = shot();
    // Switch 3 would show 159 + 2 × 3 = 165; once hidden, that picture is not found, while switch
    // 4 still shows its 167.
    EXPECT_FALSE(shows(open, MainControl::Image_mute, 165, 3));  // hidden switch: not drawn
    EXPECT_TRUE(shows(open, MainControl::Image_mute, 167, 4));
}

TEST_F(MainWindowTest, CreditsAndThePortButton) {
    random.value = 0.2;  // the version picture
    // The first click shows the picture; the second takes it away.
    click(centrePx(MainControl::About_2));
    EXPECT_TRUE(shows(shot(), MainControl::About_Image1, 148));
    click(centrePx(MainControl::About_2));
    EXPECT_FALSE(shows(shot(), MainControl::About_Image1, 148));

    const QPointF port = centrePx(MainControl::Image_port);
    send(QEvent::MouseButtonPress, port, Qt::LeftButton, Qt::LeftButton);
    // While pressed the port button shows 177; after release it shows 178 and the dialog has been
    // asked for once.
    EXPECT_TRUE(shows(shot(), MainControl::Image_port, 177));
    send(QEvent::MouseButtonRelease, port, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(host.portDialogs, 1);
    EXPECT_TRUE(shows(shot(), MainControl::Image_port, 178));
}

// Where the user's sets are: the status display and the mode switch say it
// when the pointer rests on them.
TEST_F(MainWindowTest, TheStatusDisplayAndTheModeSwitchNameTheFolderOfTheUsersSets) {
    const auto tipAt = [&](QPointF pos) {
        // Clears any earlier tip, so text() reflects only this event.
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, pos.toPoint(), window->mapToGlobal(pos.toPoint()));
        QApplication::sendEvent(window.get(), &e);
        return QToolTip::text();
    };
    // No folder set yet: no tip.
    EXPECT_EQ(tipAt(centrePx(MainControl::Label3)), "");
    window->setUserSetsFolder(QStringLiteral("/home/driver/.local/share/ronkavox/User Files"));
    const QString said = QStringLiteral("Your sound sets: /home/driver/.local/share/ronkavox/User Files");
    EXPECT_EQ(tipAt(centrePx(MainControl::Label3)), said);
    // The mode switch keeps its own tip and adds the folder line after a newline.
    EXPECT_TRUE(tipAt(centrePx(MainControl::Image_USER)).endsWith(QLatin1Char('\n') + said));
    EXPECT_EQ(tipAt(centrePx(MainControl::Image_port)), "OutGauge port");
    QToolTip::hideText();
}

TEST_F(MainWindowTest, PositionIsKeptInTwipsAndStaysOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint told;
    window->setMoveHandler([&] { told = window->pos(); });
    // 1500 and 2250 twips are 100 and 150 pixels at 15 twips per pixel.
    window->moveToTwips(1500, 2250);
    // Lets the move event reach the handler.
    QApplication::processEvents();
    EXPECT_EQ(window->pos(), QPoint(100, 150));
    EXPECT_EQ(told, QPoint(100, 150)) << "the program is told where the window went";
    EXPECT_EQ(window->leftTwips(), 1500);
    EXPECT_EQ(window->topTwips(), 2250);

    // A position from a bigger screen is brought back where the whole
    // expanded window shows.
    window->moveToTwips(15 * (area.right() + 500), 15 * (area.bottom() + 500));
    // QRect::right() and bottom() are inclusive, hence the +1: the expanded 202 by 250 window ends
    // flush with the available area.
    EXPECT_EQ(window->pos(), QPoint(area.right() + 1 - 202, area.bottom() + 1 - 250));
    window->moveToTwips(-30000, -30000);
    // Negative positions clamp to the available area's top-left.
    EXPECT_EQ(window->pos(), area.topLeft());
    // Partly on the screen, where the user left it: it stays there.
    window->moveToTwips(15 * (area.right() - 100), 15 * (area.bottom() - 50));
    // The top-left is on screen, so the position is kept even though the window runs past the
    // edge.
    EXPECT_EQ(window->pos(), QPoint(area.right() - 100, area.bottom() - 50));
}

}  // namespace
