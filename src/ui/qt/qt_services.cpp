/*
 * Adapts the engine's timer, message and key interfaces to Qt, all on the UI thread. QtTimer wraps
 * a QTimer and keeps the period it was asked for, even one that stops it. messageBox builds a
 * QMessageBox whose standard icon is replaced by a sign painted here, and QtMessages shows such
 * boxes modally until setClosing is called. QtKeyState watches every key event in the application
 * through one event filter and merges what it saw with an optional desktop-wide key reader. Each
 * query clears the presses it has counted.
 */
#include "ui/qt/qt_services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>

#include "resources/bitmaps.h"
#include "ui/qt/desktop_keys.h"

namespace ronka::ui {

namespace {

// The sign of a warning (an amber triangle) or a question (an amber ring),
// lettered in the colour of the window's face.
QPixmap boxSign(BoxKind kind, qreal dpr) {
    // The sign is drawn on a 40-unit logical square. The pixmap holds kSize*dpr physical pixels
    // (dpr 1.5 gives 60×60), and setting its device pixel ratio keeps the painter's coordinates at
    // 0..40.
    constexpr int kSize = 40;
    QPixmap pm(qRound(kSize * dpr), qRound(kSize * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor amber = res::faceColour(res::FaceColour::Amber);
    const QColor deep = res::faceColour(res::FaceColour::AmberDeep);
    // The gradient runs from the triangle's apex (y 4) to just past its base (y 35), so the
    // triangle shades from light amber at the top to deep amber at the bottom.
    QLinearGradient fill(0, 4, 0, 36);
    fill.setColorAt(0, amber.lighter(115));
    fill.setColorAt(1, deep);
    QFont f;
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    if (kind == BoxKind::Warning) {
        QPainterPath tri;
        tri.moveTo(20, 4);
        tri.lineTo(37, 35);
        tri.lineTo(3, 35);
        tri.closeSubpath();
        p.setPen(QPen(QColor(0, 0, 0, 160), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(tri);
        p.setPen(res::faceColour(res::FaceColour::Edge));
        // The text rectangle covers only the lower, wider part of the triangle (y 12 to 36), so
        // the mark sits inside the shape rather than at its centre.
        p.drawText(QRectF(3, 12, 34, 24), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        // Only the ring is drawn, stroked 3 wide with the same gradient and with no fill; the mark
        // itself is lettered in plain amber.
        p.setPen(QPen(fill, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 5, 30, 30));
        p.setPen(amber);
        p.drawText(QRectF(5, 5, 30, 30), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pm;
}

}  // namespace

// The QTimer is given 0 for a zero or negative period, but interval_ keeps the value as asked, so
// setEnabled then refuses to start the timer.
QtTimer::QtTimer(int32_t intervalMs, bool on, std::function<void()> onTick) : interval_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs > 0 ? intervalMs : 0);
    QObject::connect(&timer_, &QTimer::timeout, [cb = std::move(onTick)] { cb(); });
    setEnabled(on);
}

void QtTimer::setInterval(int32_t ms) {
    // interval_ is stored before the check, so interval() reports a zero or negative period as
    // asked while the timer stays stopped.
    interval_ = ms;
    // A zero or negative period stops a window timer.
    if (ms <= 0) {
        timer_.stop();
        return;
    }
    timer_.setInterval(ms);  // restarts a running timer with the new period
}

// enabled() reads isActive(), so after setEnabled(true) with a period of 0 or less the timer still
// reports itself disabled.
void QtTimer::setEnabled(bool on) {
    if (!on) {
        timer_.stop();
    } else if (!timer_.isActive() && interval_ > 0) {
        // Already running: the period in progress is kept.
        timer_.start();
    }
}

std::unique_ptr<QMessageBox> messageBox(BoxKind kind, const std::string& title, const std::string& text,
                                        QWidget* parent) {
    // Inform boxes get no icon and only an OK button; only Question boxes get Yes and No.
    const QMessageBox::Icon icon = kind == BoxKind::Warning    ? QMessageBox::Warning
                                   : kind == BoxKind::Question ? QMessageBox::Question
                                                               : QMessageBox::NoIcon;
    const QMessageBox::StandardButtons buttons =
        kind == BoxKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    auto box = std::make_unique<QMessageBox>(icon, QString::fromStdString(title), QString::fromStdString(text),
                                             buttons, parent);
    if (kind == BoxKind::Question) box->setDefaultButton(QMessageBox::Yes);
    // The Warning and Question icons are replaced by the painted sign, drawn at the box's own
    // pixel ratio so it stays sharp on scaled screens.
    if (kind != BoxKind::Inform) box->setIconPixmap(boxSign(kind, box->devicePixelRatioF()));
    return box;
}

void QtMessages::warning(const std::string& text) {
    if (closing_) return;
    // exec() runs a nested event loop until the box is closed, and the temporary unique_ptr
    // deletes the box afterwards. With no parent function set, the box has no parent.
    messageBox(BoxKind::Warning, "Ronkavox", text, parent_ ? parent_() : nullptr)->exec();
}

void QtMessages::inform(const std::string& text) {
    if (closing_) return;
    // A plain box: the text and OK.
    messageBox(BoxKind::Inform, "Ronkavox", text, parent_ ? parent_() : nullptr)->exec();
}

bool QtMessages::askYesNo(const std::string& title, const std::string& text) {
    if (closing_) return false;
    // Any result other than Yes, including closing the box without choosing, counts as No.
    return messageBox(BoxKind::Question, title, text, parent_ ? parent_() : nullptr)->exec() == QMessageBox::Yes;
}

// The filter is installed on the application object, so it sees key events for every window the
// program has. desktop_ may be null, and then only those windows are heard.
QtKeyState::QtKeyState() : desktop_(openDesktopKeys()) { qApp->installEventFilter(this); }

QtKeyState::~QtKeyState() = default;

bool QtKeyState::downOrPressedSinceLastQuery(char key) {
    // Only upper-case A to Z are tracked; any other character is never reported as down.
    if (key < 'A' || key > 'Z') return false;
    const int i = key - 'A';
    const bool own = down_[i] || pressed_[i];
    // A press is reported once: a key tapped and released between two queries gives true and then
    // false. A key still held keeps giving true through down_.
    pressed_[i] = false;
    // Asked every time, so that a press the desktop remembers is used up
    // by this question like one of our own.
    const bool desktop = desktop_ && desktop_->downOrPressedSinceLastQuery(key);
    return own || desktop;
}

bool QtKeyState::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Auto-repeat events are skipped, so holding a key does not re-arm pressed_ for every
        // repeat.
        if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z && !k->isAutoRepeat()) {
            const int i = k->key() - Qt::Key_A;
            const bool press = event->type() == QEvent::KeyPress;
            down_[i] = press;
            if (press) pressed_[i] = true;
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // A key released in another program's window is never seen here.
        for (bool& d : down_) d = false;
    }
    // The base filter returns false, so every event still reaches its target window.
    return QObject::eventFilter(watched, event);
}

}  // namespace ronka::ui
