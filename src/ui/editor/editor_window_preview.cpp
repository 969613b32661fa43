// The editor window's side of the preview and the test run: repainting the
// meters the live refresh moves, and placing the window for the test run.
#include <QGuiApplication>
#include <QScreen>

#include "ui/editor/editor_window.h"

namespace ronka::ui::editor {

namespace {

constexpr int kTwips = res::kTwipsPerPixel;

// Wayland gives a program no say over where its windows go.
bool windowsCanBeMoved() { return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

}  // namespace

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
