#include "ui/carselect/carselect.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "resources/bitmaps.h"
#include "telemetry/outgauge.h"
#include "ui/pointer.h"
#include "ui/qt/mouse_buttons.h"

namespace ronka::ui::carselect {

namespace {

using res::FaceColour;
using res::faceColour;

// The picture: the grid's cells end at 601 x 438 pixels, the zones at 600
// x 442; the hint runs along the bottom.
constexpr int kWidthPx = 622;
constexpr int kHeightPx = 472;
constexpr int kTwips = 15;  // per logical pixel, as every window reports the pointer
constexpr int kCellW = 140, kCellH = 80;

QColor rgb(Rgb c) { return QColor(c.r, c.g, c.b); }

QRectF cellRect(int column, int row) {
    const PixelBox b = highlightBox(column, row);
    return QRectF(b.left, b.top, b.width(), b.height());
}

// A plate of the grid: machined metal in a dark recess.
void drawPlate(QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kHighlightCorner / 2.0, kHighlightCorner / 2.0);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x3c, 0x40, 0x46));
    g.setColorAt(0.5, QColor(0x2c, 0x2f, 0x34));
    g.setColorAt(1, QColor(0x1e, 0x20, 0x24));
    p.setPen(QPen(faceColour(FaceColour::Edge), 1));
    p.setBrush(g);
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.drawLine(r.topLeft() + QPointF(8, 1.5), r.topRight() + QPointF(-8, 1.5));
}

// The car's code large, its name below, and its number small in a corner.
void drawCar(QPainter& p, const QRectF& r, const telemetry::CarInfo& car, bool lit) {
    QFont code;
    code.setPixelSize(28);
    code.setBold(true);
    code.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(code);
    p.setPen(lit ? QColor(0x5a, 0x2e, 0x06) : faceColour(FaceColour::Amber));
    p.drawText(r.adjusted(0, 8, 0, -34), Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(car.code.data(), 3));
    QFont name;
    name.setPixelSize(11);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(name);
    p.setPen(lit ? QColor(0x3c, 0x3c, 0x31) : faceColour(FaceColour::Caption));
    p.drawText(r.adjusted(4, 50, -4, -12), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromLatin1(car.name.data(), static_cast<int>(car.name.size())).trimmed());
    QFont small;
    small.setPixelSize(9);
    p.setFont(small);
    p.setPen(lit ? QColor(0x8a, 0x5a, 0x20) : faceColour(FaceColour::CaptionDim));
    p.drawText(r.adjusted(9, 5, -9, -5), Qt::AlignRight | Qt::AlignTop, QString::number(car.index));
}

// The speaker of the tune, with sound waves while it plays and a cross
// while it is off.
void drawSpeaker(QPainter& p, const QRectF& r, bool on) {
    const QColor c = on ? faceColour(FaceColour::Amber) : faceColour(FaceColour::CaptionDim);
    const QPointF o = r.center() + QPointF(-16, -6);
    QPainterPath body;
    body.moveTo(o + QPointF(-12, -6));
    body.lineTo(o + QPointF(-4, -6));
    body.lineTo(o + QPointF(6, -15));
    body.lineTo(o + QPointF(6, 15));
    body.lineTo(o + QPointF(-4, 6));
    body.lineTo(o + QPointF(-12, 6));
    body.closeSubpath();
    p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QColor fill = c;
    fill.setAlpha(90);
    p.setBrush(fill);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    if (on) {
        for (int i = 1; i <= 3; ++i) {
            const qreal rad = 6.0 + 7.0 * i;
            p.drawArc(QRectF(o.x() + 6 - rad, o.y() - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
        }
    } else {
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(o + QPointF(14, -8), o + QPointF(30, 8));
        p.drawLine(o + QPointF(30, -8), o + QPointF(14, 8));
    }
    QFont f;
    f.setPixelSize(9);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r.adjusted(0, 0, 0, -8), Qt::AlignHCenter | Qt::AlignBottom,
               on ? QStringLiteral("MUSIC ON") : QStringLiteral("MUSIC OFF"));
}

}  // namespace

CarSelectWindow::CarSelectWindow(CarSelectLogic& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("Car_Select_splash"));
    setWindowTitle(QStringLiteral("Select a car"));
    setModal(true);
    setFixedSize(kWidthPx, kHeightPx);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CarSelectWindow::run() {
    if (logic_.view().closed) return;
    logic_.load();
    // Centred on the screen that holds the parent (the main window's).
    QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    if (QScreen* s = anchor ? anchor->screen() : screen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    exec();
    // However the loop ended (the program closing every window included),
    // the tune goes with the window.
    if (!logic_.view().closed) logic_.closeRequested();
}

void CarSelectWindow::follow() {
    update();
    if (logic_.view().closed && isVisible()) hide();  // ends the nested loop
}

void CarSelectWindow::mouseMoveEvent(QMouseEvent* e) {
    logic_.hover(e->position().x() * kTwips, e->position().y() * kTwips);
    follow();
}

void CarSelectWindow::leaveEvent(QEvent*) {
    logic_.hover(-1, -1);  // outside
    follow();
}

void CarSelectWindow::mouseReleaseEvent(QMouseEvent* e) {
    // A click is the release of the last button held; the buttons of the
    // click are those held just before.
    if (e->buttons() != Qt::NoButton) return;
    const int bits = buttonBits(e->buttons() | e->button());
    logic_.click(bits, e->position().x() * kTwips, e->position().y() * kTwips);
    follow();
}

void CarSelectWindow::reject() {
    logic_.closeRequested();
    follow();
}

void CarSelectWindow::closeEvent(QCloseEvent* e) {
    logic_.closeRequested();
    if (logic_.view().closed) {
        e->accept();
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

void CarSelectWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const CarSelectView& v = logic_.view();
    res::drawFace(p, rect());

    // The frame takes the picture's background colour: amber, brighter
    // while a car is under the pointer.
    p.setPen(QPen(rgb(v.highlight.back), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);

    for (const telemetry::CarInfo& car : telemetry::kCarTable) {
        const auto cell = cellOf(car.index);
        const QRectF r = cellRect(cell->first, cell->second);
        const PixelBox box = highlightBox(cell->first, cell->second);
        const bool lit = v.highlight.cell && *v.highlight.cell == box;
        if (lit) {
            QPainterPath path;
            path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kHighlightCorner / 2.0, kHighlightCorner / 2.0);
            p.setPen(QPen(rgb(v.highlight.fore), 2));
            p.setBrush(rgb(v.highlight.fill));
            p.drawPath(path);
        } else {
            drawPlate(p, r);
        }
        drawCar(p, r, car, lit);
    }
    const QRectF speaker = cellRect(0, kRows - 1);
    drawPlate(p, speaker);
    drawSpeaker(p, speaker, v.tuneOn);

    QFont hint;
    hint.setPixelSize(10);
    hint.setBold(true);
    hint.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(hint);
    p.setPen(faceColour(FaceColour::CaptionDim));
    p.drawText(QRectF(20, 442, kWidthPx - 40, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("CLICK A CAR TO EDIT ITS SOUND SET"));
    p.drawText(QRectF(20, 442, kWidthPx - 40, 22), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("RIGHT CLICK: CANCEL"));
}

}  // namespace ronka::ui::carselect
