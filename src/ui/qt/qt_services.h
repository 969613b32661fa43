#pragma once
// The engine's and the program's small interfaces on Qt: timers on QTimer,
// message boxes on QMessageBox, the starter key from the program's own
// key events.

#include <QObject>
#include <QTimer>
#include <functional>

#include "core/messages.h"
#include "engine/key_state.h"
#include "engine/timer.h"

class QWidget;

namespace ronka::ui {

// A window timer: a period and a switch; ticks call `onTick` on the UI
// thread.
class QtTimer final : public engine::Timer {
public:
    QtTimer(int32_t intervalMs, bool on, std::function<void()> onTick);
    void setInterval(int32_t ms) override;
    int32_t interval() const override { return interval_; }
    void setEnabled(bool on) override;
    bool enabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    int32_t interval_;
};

// Message boxes over a parent window (none while it does not exist yet).
class QtMessages final : public Messages {
public:
    explicit QtMessages(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}
    void warning(const std::string& text) override;
    void inform(const std::string& text) override;
    bool askYesNo(const std::string& title, const std::string& text) override;

    // Once the program is shutting down no box is shown any more: a step
    // still running under a box the shutdown closed must not open new ones.
    void setClosing() { closing_ = true; }
    bool closing() const { return closing_; }

private:
    std::function<QWidget*()> parent_;
    bool closing_ = false;
};

// The keyboard as the program's windows see it: a key counts as down while
// one of them has the focus and holds it, and as pressed once after any
// press since the last question. Simulators take the keyboard, so a driver
// who wants the starter sound clicks into Ronkavox's window; there is no
// global key query on every platform.
class QtKeyState final : public QObject, public engine::KeyState {
public:
    QtKeyState();
    bool downOrPressedSinceLastQuery(char key) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool down_[26] = {};
    bool pressed_[26] = {};
};

}  // namespace ronka::ui
