#pragma once
// The engine's and the program's small interfaces on Qt: timers on QTimer,
// message boxes on QMessageBox, the starter key from the desktop's keyboard
// and the program's own key events.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/messages.h"
#include "engine/key_state.h"
#include "engine/timer.h"

class QMessageBox;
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

// The program's message boxes as they are shown: a warning with OK, a plain
// message with OK, a question with Yes and No.
enum class BoxKind { Warning, Inform, Question };
std::unique_ptr<QMessageBox> messageBox(BoxKind kind, const std::string& title, const std::string& text,
                                        QWidget* parent);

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

// The keyboard for the BF1 starter. The simulator has the keyboard while it
// is driven, so a key counts as down when the desktop's keyboard says so
// (X11, Windows), and also, on every platform, while one of the program's
// windows has the focus and holds it; a press seen by those windows counts
// once at the next question. Under Wayland and offscreen only the program's
// own windows are heard.
class QtKeyState final : public QObject, public engine::KeyState {
public:
    QtKeyState();
    ~QtKeyState() override;
    bool downOrPressedSinceLastQuery(char key) override;
    // Whether keys typed into other programs are heard.
    bool hearsOtherPrograms() const { return desktop_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<engine::KeyState> desktop_;
    bool down_[26] = {};
    bool pressed_[26] = {};
};

}  // namespace ronka::ui
