/*
 * Qt side of test_end: a small tool window that stays on top. Its size comes from
 * TestEndLogic::kSize, and its place from TestEndLogic::load, with pixels converted to twips and
 * back. Presses and closes go to TestEndLogic. The logic's callback runs the caller's `unloaded`
 * first and then gone(), which hides the window and schedules its deletion.
 */
#include "ui/editor/test_end.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "resources/bitmaps.h"
#include "resources/main_layout.h"

namespace ronka::ui::editor {

namespace {

constexpr int kTwips = res::kTwipsPerPixel;

QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace

TestEndWindow::TestEndWindow(QWidget* mainWindow, std::function<void()> unloaded)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      logic_([this, unloaded = std::move(unloaded)] {
          if (unloaded) unloaded();
          gone();
      }) {
    setObjectName(QStringLiteral("test_end"));
    setWindowTitle(QStringLiteral("Test Run"));
    // The window can show without taking activation from whatever window has it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(TestEndLogic::kSize.width / kTwips, TestEndLogic::kSize.height / kTwips);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("End the test run"));
}

void TestEndWindow::open() {
    // The main window's screen is used when there is one; otherwise the window's own screen. With
    // no screen, the window opens where Qt puts it.
    const QScreen* s = mainWindow_ ? mainWindow_->screen() : screen();
    if (s) {
        const QRect a = s->availableGeometry();
        // Without a main window, the area's top-left corner stands in as the main window's
        // position.
        const TwipPosition main = mainWindow_ ? TwipPosition{mainWindow_->x() * kTwips, mainWindow_->y() * kTwips}
                                              : TwipPosition{a.left() * kTwips, a.top() * kTwips};
        const TwipPosition at = TestEndLogic::load(
            main, {a.left() * kTwips, a.top() * kTwips, a.width() * kTwips, a.height() * kTwips});
        // Integer division truncates the twip position back to whole pixels.
        move(at.left / kTwips, at.top / kTwips);
    }
    show();
    raise();
}

void TestEndWindow::gone() {
    hide();
    // deleteLater, not delete, because gone() runs from within this widget's own mouse or close
    // handlers.
    deleteLater();
}

void TestEndWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF r = rect();
    res::drawFace(p, r);
    const QRectF display = r.adjusted(8, 8, -8, -8);
    res::drawDisplay(p, display);
    // A lamp that says the engine is playing the editor's set.
    const QRectF lamp(display.left() + 10, display.center().y() - 6, 12, 12);
    QRadialGradient g(lamp.center() - QPointF(1.5, 1.5), 9);
    g.setColorAt(0, QColor(255, 170, 60));
    g.setColorAt(1, QColor(200, 90, 0));
    p.setPen(QPen(res::faceColour(res::FaceColour::Edge), 1));
    p.setBrush(g);
    p.drawEllipse(lamp);
    QFont title;
    title.setPixelSize(15);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(title);
    p.setPen(res::faceColour(res::FaceColour::Amber));
    // The text starts 30 pixels into the display, past the lamp's right edge at 22. The title is
    // aligned to the top of this box and the hint to its bottom.
    const QRectF text = display.adjusted(30, 4, -6, -4);
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop, latin1(TestEndLogic::kTitle));
    QFont hint;
    hint.setPixelSize(10);
    hint.setBold(true);
    p.setFont(hint);
    p.setPen(res::faceColour(res::FaceColour::AmberDeep).lighter(130));
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, latin1(TestEndLogic::kHint));
}

void TestEndWindow::mousePressEvent(QMouseEvent* e) {
    e->accept();
    logic_.press();
}

// The close is accepted, then unloaded through the logic. A window already unloaded ignores it.
void TestEndWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    logic_.unload();
}

}  // namespace ronka::ui::editor
