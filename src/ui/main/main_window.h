#pragma once
// The main window: paints what MainWindowLogic shows with the numbered
// pictures, hands it the pointer in twips, and is the engine's view of the
// car name, the state text, the mute panel, the mode button and the knob.
// Its height follows the logic (collapsed or expanded); the width is fixed.

#include <QWidget>

#include <functional>

#include "engine/status_view.h"
#include "ui/main/main_window_logic.h"

namespace ronka::ui {

class MainWindow final : public QWidget, public engine::StatusView {
public:
    explicit MainWindow(MainWindowLogic& logic, QWidget* parent = nullptr);

    // Repaints and resizes after the logic was changed from outside the
    // window (start-up, the editor closing).
    void refresh();

    // Window position in twips, as the settings keep it.
    void moveToTwips(int left, int top);
    int leftTwips() const;
    int topTwips() const;

    // Called when the user closes the window, before it goes.
    void setCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
    // Called when the window has moved.
    void setMoveHandler(std::function<void()> handler) { onMove_ = std::move(handler); }

    // The folder of the user's sets ("User Files"), which the status display
    // and the mode button name in their tool tips.
    void setUserSetsFolder(const QString& folder) { userSetsFolder_ = folder; }

    // engine::StatusView
    void setCarName(const std::string& text) override;
    void setStatusText(const std::string& text) override;
    void setMuteSwitch(int layer, bool on) override;
    void setMuteVisible(int layer, bool visible) override;
    void setMode(bool userSets) override;
    void setKnob(int32_t knob) override;
    void showCaution(const std::string& text) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void updateCursor(QPointF pos);
    QString toolTipAt(QPointF pos) const;
    QString userSetsTip() const;

    MainWindowLogic& logic_;
    std::function<void()> onClose_;
    std::function<void()> onMove_;
    QString userSetsFolder_;
};

}  // namespace ronka::ui
