#pragma once
// The editor window "Ronkatune v1.21": paints EditorLogic's view with the
// layout table (editor_layout.h) in the product's look and hands it the
// pointer in twips. The four pages are child widgets placed where the view
// puts them (a page out of sight lies far to the left); the text boxes,
// scroll bars and sliders are real controls on them, showing the values the
// view gives them, and the Save, OK, Cancel and Test Run buttons are push
// buttons. Every child carries the name of the control it stands for
// ("vol_Label(3)", "HScroll1", "cmdApply").

#include <QWidget>

#include <array>
#include <vector>

#include "ui/editor/editor_logic.h"

class QPainter;
class QPushButton;

namespace ronka::ui::editor {

class EditorPage;

class EditorWindow final : public QWidget {
public:
    explicit EditorWindow(EditorLogic& logic, QWidget* parent = nullptr);

    // Brings the view into the window: texts, values, visibility, the
    // pages' places, a repaint; hides the window once the logic has closed.
    void follow();
    // Centred on the screen that holds `anchor` (the main window).
    void centreOn(const QWidget* anchor);
    // After a tick of the preview's live refresh: repaints what the refresh
    // moved (the meters), nothing when nothing moved.
    void followPreview();
    // The test run: the available area of the editor's screen in twips, and
    // the editor placed at a position in twips (where the window system
    // does not let a program move its windows, lowering minimises the editor
    // and the rest restores it).
    TwipArea screenTwips() const;
    void placeTwips(TwipPosition at, EditorPlacement how);
    // What the preview shows over the page, `r` in the painter's pixels: a
    // level meter (index 1..8 Shape1..Shape8, 11..14 Shape1_dt..Shape4_dt)
    // in its column, a cursor line (1..4) over its strip.
    static void paintMeter(QPainter& p, const QRectF& r, int index, const PreviewView& v);
    static void paintCursorLine(QPainter& p, const QRectF& r, int index, const PreviewView& v);

    // The pointer in window twips, from this window and its pages.
    void pointerPress(QMouseEvent* e, QPoint offset);
    void pointerMove(QMouseEvent* e, QPoint offset);
    void pointerRelease(QMouseEvent* e, QPoint offset);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The real text boxes, scroll bars and sliders (editor_window_values.cpp):
    // each reports what the user did to it, never a value follow() wrote.
    QWidget* makeValueControl(const EditorPlace& place, QWidget* parent);

    EditorLogic& logic_;
    std::array<EditorPage*, kPageCount> pages_{};
    std::vector<QWidget*> children_;  // per layout entry: its real control, or null
    PreviewView painted_;             // the preview as last painted
};

}  // namespace ronka::ui::editor
