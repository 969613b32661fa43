// The editor window's side of the preview and the test run: the level
// meters and cursor lines, repainting what the live refresh moves, and
// placing the window for the test run.
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "ui/editor/editor_window.h"

#include <cmath>

namespace ronka::ui::editor {

namespace {

constexpr int kTwips = res::kTwipsPerPixel;

// Wayland gives a program no say over where its windows go.
bool windowsCanBeMoved() { return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

}  // namespace

// A meter is a bar of 135 x 1815 twips whose top edge falls with the level;
// its band's frame clips it.
void EditorWindow::paintMeter(QPainter& p, const QRectF& r, int index, const PreviewView& v) {
    const int top = index > 10 ? v.meterTopDt[static_cast<std::size_t>(index - 11)]
                               : v.meterTop[static_cast<std::size_t>(index - 1)];
    if (top == kMeterHidden) return;
    constexpr qreal kLength = 1815.0 / kTwips;
    const QRectF bar(r.left(), r.top() + top / qreal(kTwips), r.width(), kLength);
    p.save();
    p.setClipRect(r.adjusted(0, 2, 0, -2));
    p.fillRect(bar, QColor(128, 255, 128));
    p.restore();
}

// A white line with a dark edge each side, so that it shows over the light
// bars and the dark ones alike.
void EditorWindow::paintCursorLine(QPainter& p, const QRectF& r, int index, const PreviewView& v) {
    const auto i = static_cast<std::size_t>(index - 1);
    if (!v.lineShown[i]) return;
    const qreal x = std::floor(r.left() + v.lineX[i] / qreal(kTwips)) + 0.5;
    p.save();
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 0, 150), 3));
    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    p.restore();
}

void EditorWindow::followPreview() {
    if (logic_.previewView() != painted_) follow();
}

TwipArea EditorWindow::screenTwips() const {
    const QScreen* s = screen();
    if (!s) return {0, 0, kEditorWidth, kEditorHeight};
    const QRect a = s->availableGeometry();
    return {a.left() * kTwips, a.top() * kTwips, a.width() * kTwips, a.height() * kTwips};
}

void EditorWindow::placeTwips(TwipPosition at, EditorPlacement how) {
    const QPoint to(at.left / kTwips, at.top / kTwips);
    if (!windowsCanBeMoved()) {
        if (how == EditorPlacement::Lowered) {
            showMinimized();
        } else {
            showNormal();
            raise();
            activateWindow();
        }
        return;
    }
    if (how == EditorPlacement::Centred) {
        // Brought back to the front, wherever it was.
        showNormal();
        move(to);
        raise();
        activateWindow();
        return;
    }
    move(to);
}

}  // namespace ronka::ui::editor
