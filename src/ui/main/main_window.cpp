/*
 * Draws MainWindowLogic's view as a fixed-size widget and passes the pointer to that logic. The
 * logic works in twips and the widget in pixels: positions are multiplied by kTwipsPerPixel on the
 * way in, and places and sizes are divided on the way out. The setters used by the engine update
 * the logic and schedule a repaint. Mouse events call the logic and then refresh, which also
 * resizes the window when the view's size changed. The cursor and tooltips come from the logic's
 * hit test. Moving and closing the window are reported through the optional callbacks.
 */
#include "ui/main/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <QHelpEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <vector>

#include "resources/bitmaps.h"
#include "ui/qt/mouse_buttons.h"

namespace ronka::ui {
namespace {

// As a qreal, the twips-to-pixels conversion in pixels() keeps fractions, while pixelSize divides
// integers and drops any remainder.
constexpr qreal kTwips = kTwipsPerPixel;

QRectF pixels(const TwipRect& r) { return {r.left / kTwips, r.top / kTwips, r.width / kTwips, r.height / kTwips}; }

QSize pixelSize(int widthTwips, int heightTwips) {
    return {widthTwips / kTwipsPerPixel, heightTwips / kTwipsPerPixel};
}

}  // namespace

MainWindow::MainWindow(MainWindowLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setWindowTitle(QStringLiteral("Ronkavox"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    refresh();
}

void MainWindow::refresh() {
    const MainView& v = logic_.view();
    const QSize want = pixelSize(v.widthTwips, v.heightTwips);
    // setFixedSize is called only when the size or either limit differs, so a refresh with the
    // same view causes no resize.
    if (size() != want || minimumSize() != want || maximumSize() != want) setFixedSize(want);
    update();
}

void MainWindow::moveToTwips(int left, int top) {
    // The size of the expanded window: a position saved on a screen that is
    // gone would put it out of reach.
    const ScreenRect saved{left / kTwipsPerPixel, top / kTwipsPerPixel, kMainWidth / kTwipsPerPixel,
                           kMainExpandedHeight / kTwipsPerPixel};
    const auto rect = [](const QRect& r) { return ScreenRect{r.left(), r.top(), r.width(), r.height()}; };
    std::vector<ScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(rect(screen->availableGeometry()));
    const QScreen* primary = QGuiApplication::primaryScreen();
    // placeOnScreens gets each screen's available area. When there is no primary screen, it gets
    // an empty rectangle as the fallback.
    const ScreenRect at = placeOnScreens(saved, screens, primary ? rect(primary->availableGeometry()) : ScreenRect{});
    move(at.left, at.top);
}

// This converts the pixel position back into twips, the same unit that moveToTwips takes.
int MainWindow::leftTwips() const { return pos().x() * kTwipsPerPixel; }

int MainWindow::topTwips() const { return pos().y() * kTwipsPerPixel; }

// ---------------------------------------------------------------------------
// What the engine shows

void MainWindow::setCarName(const std::string& text) {
    logic_.setCarName(text);
    update();
}

void MainWindow::setStatusText(const std::string& text) {
    logic_.setStatusText(text);
    update();
}

void MainWindow::setMuteSwitch(int layer, bool on) {
    logic_.setMuteSwitch(layer, on);
    update();
}

void MainWindow::setMuteVisible(int layer, bool visible) {
    logic_.setMuteVisible(layer, visible);
    update();
}

void MainWindow::setMode(bool userSets) {
    logic_.setMode(userSets);
    update();
}

void MainWindow::setKnob(int32_t knob) {
    logic_.setKnob(knob);
    update();
}

void MainWindow::showCaution(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ronkavox"), QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.exec();
}

// ---------------------------------------------------------------------------
// Painting

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The bitmaps are fetched at the device's pixel ratio, so they match the screen's real pixels.
    const qreal dpr = p.device()->devicePixelRatioF();
    const MainView& v = logic_.view();
    // A picture number without a bitmap gives a null pixmap, and nothing is drawn for it.
    auto put = [&](MainControl c, int number, int index = 0) {
        const QPixmap pm = res::bitmap(number, dpr);
        if (!pm.isNull()) p.drawPixmap(pixels(mainPlace(c, index)).topLeft(), pm);
    };

    // The background goes first, since each later drawing covers what came before.
    p.drawPixmap(QPointF(0, 0), res::mainBackground(v.expanded(), dpr));

    put(MainControl::VolPic, v.knobPicture);
    res::drawMainText(p, pixels(mainPlace(MainControl::vol_no)), res::MainText::Knob,
                      QString::fromStdString(v.knobText));
    put(MainControl::Lump_green, v.lampPicture);
    // save and restore keep the lowered opacity to the mode picture alone.
    p.save();
    if (!v.modeEnabled) p.setOpacity(0.55);  // the editor holds the mode
    put(MainControl::Image_USER, v.modePicture);
    p.restore();
    put(MainControl::Image_port, v.portPicture);
    put(MainControl::Image_edit, v.editPicture);
    p.drawPixmap(pixels(mainPlace(MainControl::About_2)).topLeft(), res::aboutButton(dpr));
    put(MainControl::ADV, v.advPicture);
    res::drawMainText(p, pixels(mainPlace(MainControl::Label3)), res::MainText::Status,
                      QString::fromStdString(v.statusText));
    res::drawMainText(p, pixels(mainPlace(MainControl::Label2)), res::MainText::CarName,
                      QString::fromStdString(v.carName));
    // Mute switches are drawn only in the expanded window, and only for layers the logic marks as
    // visible.
    if (v.expanded())
        for (int k = 0; k < soundset::kLayerCount; ++k)
            if (v.muteVisible[k]) put(MainControl::Image_mute, v.mutePicture[k], k);
    if (v.creditsPicture != res::kNoPicture) put(MainControl::About_Image1, v.creditsPicture);
}

// ---------------------------------------------------------------------------
// Pointer

void MainWindow::mousePressEvent(QMouseEvent* e) {
    // A button without a bit is ignored, so the logic never sees it.
    const int b = buttonBit(e->button());
    if (!b) return;
    const QPointF pos = e->position();
    logic_.press(b, pos.x() * kTwips, pos.y() * kTwips);
    refresh();
}

void MainWindow::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    const int held = buttonBits(e->buttons());
    // With a button held, the movement is a drag for the logic; otherwise only the cursor shape is
    // updated.
    if (held) {
        logic_.move(held, pos.x() * kTwips, pos.y() * kTwips);
        refresh();
    } else {
        updateCursor(pos);
    }
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    const int b = buttonBit(e->button());
    if (!b) return;
    const QPointF pos = e->position();
    // The release may open a modal dialog; asking for a repaint first lets its
    // event loop show the released button behind it.
    update();
    logic_.release(b, pos.x() * kTwips, pos.y() * kTwips);
    refresh();
    updateCursor(pos);
}

void MainWindow::updateCursor(QPointF pos) {
    // The hit is given a value before the test, although it is read only when controlAt returns
    // true.
    MainWindowLogic::Hit hit{MainControl::Label3, 0};
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (logic_.controlAt(pos.x() * kTwips, pos.y() * kTwips, hit)) {
        switch (hit.control) {
        case MainControl::VolPic: shape = Qt::SizeVerCursor; break;
        case MainControl::ADV:
        case MainControl::About_2:
        case MainControl::Image_USER:
        case MainControl::Image_port:
        case MainControl::Image_edit:
        case MainControl::Image_mute: shape = Qt::PointingHandCursor; break;
        default: break;
        }
    }
    // The cursor is set only when its shape changes, so moving within one control does not set it
    // again.
    if (cursor().shape() != shape) setCursor(shape);
}

QString MainWindow::userSetsTip() const {
    return userSetsFolder_.isEmpty() ? QString()
                                     : QStringLiteral("Your sound sets: ") + QDir::toNativeSeparators(userSetsFolder_);
}

QString MainWindow::toolTipAt(QPointF pos) const {
    MainWindowLogic::Hit hit{MainControl::Label3, 0};
    // No clickable control is at this point, so only the status display can give a tip, that of
    // the user's sound-set folder.
    if (!logic_.controlAt(pos.x() * kTwips, pos.y() * kTwips, hit)) {
        // The status display, which takes no clicks.
        const bool onStatus =
            res::mainPlace(MainControl::Label3).contains(int(pos.x() * kTwips), int(pos.y() * kTwips));
        return onStatus ? userSetsTip() : QString();
    }
    switch (hit.control) {
    case MainControl::VolPic: return QStringLiteral("Volume: drag up or down; right-click for the middle");
    case MainControl::ADV:
        return logic_.panelOpen() ? QStringLiteral("Hide the sound layers") : QStringLiteral("Show the sound layers");
    case MainControl::About_2: return QStringLiteral("About Ronkavox");
    case MainControl::Image_USER: {
        const QString tip = QStringLiteral("Switch between your own sound sets and the built-in sets");
        // The folder line is added only when a user sound-set folder is set.
        return userSetsFolder_.isEmpty() ? tip : tip + QLatin1Char('\n') + userSetsTip();
    }
    case MainControl::Image_port: return QStringLiteral("OutGauge port");
    case MainControl::Image_edit: return QStringLiteral("Edit the sound set of a car");
    case MainControl::Image_mute:
        return res::layerCaption(hit.index) + QStringLiteral(": click to switch on or off for this car");
    default: return {};
    }
}

bool MainWindow::event(QEvent* e) {
    // Every tooltip event is handled here and returns true. An empty tip hides any tip still on
    // the screen instead of showing an empty one.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(e);
}

void MainWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    // The move is reported only when a callback is set.
    if (onMove_) onMove_();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The window always closes, after the callback, if one is set, has run.
    if (onClose_) onClose_();
    e->accept();
}

}  // namespace ronka::ui
