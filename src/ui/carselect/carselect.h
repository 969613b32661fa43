#pragma once
// The car selection screen's window: paints the grid picture in the
// product's look with CarSelectLogic's hover highlight and tune state, and
// hands it the pointer in twips (15 per logical pixel, like every window;
// the logic's zones divide by 15.5 themselves).

#include <QDialog>

#include "ui/carselect/carselect_logic.h"

namespace ronka::ui::carselect {

class CarSelectWindow final : public QDialog {
public:
    explicit CarSelectWindow(CarSelectLogic& logic, QWidget* parent = nullptr);

    // Loads (CarSelectLogic::load), shows the window modally, centred on the
    // screen that holds `parent` (the main window's screen when there is no
    // parent), and returns when the logic has closed it. Its event loop is
    // nested: datagrams and timers keep arriving meanwhile. Returns at once
    // when the logic is closed already.
    void run();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Escape and the close box ask the logic, which closes only once a car
    // was chosen before.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void follow();  // the logic's view into the window: repaint, hidden once closed

    CarSelectLogic& logic_;
};

}  // namespace ronka::ui::carselect
