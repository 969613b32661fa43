#include "ui/qt/qt_services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "ui/qt/desktop_keys.h"

namespace ronka::ui {

QtTimer::QtTimer(int32_t intervalMs, bool on, std::function<void()> onTick) : interval_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs > 0 ? intervalMs : 0);
    QObject::connect(&timer_, &QTimer::timeout, [cb = std::move(onTick)] { cb(); });
    setEnabled(on);
}

void QtTimer::setInterval(int32_t ms) {
    interval_ = ms;
    // A zero or negative period stops a window timer.
    if (ms <= 0) {
        timer_.stop();
        return;
    }
    timer_.setInterval(ms);  // restarts a running timer with the new period
}

void QtTimer::setEnabled(bool on) {
    if (!on) {
        timer_.stop();
    } else if (!timer_.isActive() && interval_ > 0) {
        // Already running: the period in progress is kept.
        timer_.start();
    }
}

void QtMessages::warning(const std::string& text) {
    if (closing_) return;
    QMessageBox::warning(parent_ ? parent_() : nullptr, QStringLiteral("Ronkavox"), QString::fromStdString(text));
}

void QtMessages::inform(const std::string& text) {
    if (closing_) return;
    // A plain box: the text and OK.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ronkavox"), QString::fromStdString(text), QMessageBox::Ok,
                    parent_ ? parent_() : nullptr);
    box.exec();
}

bool QtMessages::askYesNo(const std::string& title, const std::string& text) {
    if (closing_) return false;
    return QMessageBox::question(parent_ ? parent_() : nullptr, QString::fromStdString(title),
                                 QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QtKeyState::QtKeyState() : desktop_(openDesktopKeys()) { qApp->installEventFilter(this); }

QtKeyState::~QtKeyState() = default;

bool QtKeyState::downOrPressedSinceLastQuery(char key) {
    if (key < 'A' || key > 'Z') return false;
    const int i = key - 'A';
    const bool own = down_[i] || pressed_[i];
    pressed_[i] = false;
    // Asked every time, so that a press the desktop remembers is used up
    // by this question like one of our own.
    const bool desktop = desktop_ && desktop_->downOrPressedSinceLastQuery(key);
    return own || desktop;
}

bool QtKeyState::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(event);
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
    return QObject::eventFilter(watched, event);
}

}  // namespace ronka::ui
