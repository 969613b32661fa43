#pragma once
// The window test_end: a small panel beside the main window while a test
// run is on; a click on it ends the run (TestEndLogic).

#include <QWidget>

#include <functional>

#include "ui/editor/test_end_logic.h"

namespace ronka::ui::editor {

class TestEndWindow final : public QWidget {
public:
    // `unloaded` runs once, when a click or the close unloads it; the window
    // then hides and deletes itself later.
    TestEndWindow(QWidget* mainWindow, std::function<void()> unloaded);

    // Opens beside the main window, inside its screen, without taking the
    // focus from the simulator.
    void open();
    // Unloaded from outside (the test run ended otherwise).
    void unload() { logic_.unload(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void gone();

    QWidget* mainWindow_;
    TestEndLogic logic_;
};

}  // namespace ronka::ui::editor
