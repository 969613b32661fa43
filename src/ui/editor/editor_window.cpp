/*
 * Shows the editor as a Qt window that follows EditorLogic's EditorView: it paints the face,
 * frames, displays, lamps, band strips and scale itself, on the window and on one child page per
 * tab, and makes real Qt widgets only for text boxes, scroll bars, sliders and the window buttons
 * other than UP_DOWN. Entry i of editorPlaces() matches controls[i] of the view and children_[i]
 * here. Pointer events from the pages and the window are shifted by the page's offset, turned into
 * twips and handed to EditorLogic's press, move and release; after each call that may change the
 * view, follow() copies the view into the pages and widgets and repaints.
 */
#include "ui/editor/editor_window.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>

#include "resources/bitmaps.h"
#include "ui/editor/test_run_layout.h"
#include "ui/pointer.h"
#include "ui/qt/mouse_buttons.h"

namespace ronka::ui::editor {

namespace {

using res::FaceColour;
using res::faceColour;

// Twips per pixel: twips divide by it to give pixels, e.g. with 15 a rect 1500 twips wide is 100
// px.
constexpr qreal kTwips = res::kTwipsPerPixel;

QRectF pixels(const TwipRect& r) { return {r.left / kTwips, r.top / kTwips, r.width / kTwips, r.height / kTwips}; }
QColor rgb(Rgb c) { return QColor(c.r, c.g, c.b); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// A spacing of 0 keeps the font's own letter spacing; any other value is added between letters in
// absolute pixels.
QFont font(int px, bool bold = false, qreal spacing = 0) {
    QFont f;
    f.setPixelSize(px);
    f.setBold(bold);
    if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// A recess in the face: where a group of controls sits.
void drawFrame(QPainter& p, const QRectF& r, const QString& heading) {
    QPainterPath path;
    // Inset by half a pixel so the 1 px pen lies on pixel centres inside r.
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x1b, 0x1d, 0x21));
    g.setColorAt(1, QColor(0x24, 0x27, 0x2c));
    p.setPen(QPen(faceColour(FaceColour::Edge), 1));
    p.setBrush(g);
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // A faint light line half a pixel below the recess, 6 px in from each corner.
    p.drawLine(r.bottomLeft() + QPointF(6, 0.5), r.bottomRight() + QPointF(-6, 0.5));
    if (!heading.isEmpty()) {
        p.setFont(font(9, true, 1.5));
        p.setPen(faceColour(FaceColour::AmberDeep).lighter(130));
        p.drawText(r.adjusted(52, 3, -18, 0), Qt::AlignLeft | Qt::AlignTop, heading);
    }
}

// A number in a small amber display.
void drawValue(QPainter& p, const QRectF& r, const QString& text, bool dim) {
    res::drawDisplay(p, r);
    p.setFont(font(11, true, 0.5));
    // Readouts draw dim (the deep amber), value labels bright.
    p.setPen(dim ? faceColour(FaceColour::AmberDeep) : faceColour(FaceColour::Amber));
    p.drawText(r.adjusted(3, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, text);
}

// A small machined button with a caption or a glyph.
void drawKey(QPainter& p, const QRectF& r, const QString& caption, const QColor& ink) {
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x4c, 0x51, 0x58));
    g.setColorAt(0.5, QColor(0x36, 0x3a, 0x40));
    g.setColorAt(1, QColor(0x27, 0x2a, 0x2f));
    p.setPen(QPen(faceColour(FaceColour::Edge), 1));
    p.setBrush(g);
    p.drawPath(path);
    p.setFont(font(11, true));
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, caption);
}

void drawTriangle(QPainter& p, const QRectF& r, bool up, const QColor& c) {
    const QPointF m = r.center();
    QPainterPath t;
    // Up gives h = -4: the base lies about 3.3 px below the centre and the point 4 px above it;
    // down mirrors this.
    const qreal h = up ? -4 : 4;
    t.moveTo(m + QPointF(-5, -h / 1.2));
    t.lineTo(m + QPointF(5, -h / 1.2));
    t.lineTo(m + QPointF(0, h));
    t.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(t);
}

// The play glyph of a play button; the fuel warning's stop sign while its
// preview repeats.
void drawPlay(QPainter& p, const QRectF& r, bool stop) {
    // An empty key as the button's body, the glyph drawn over it.
    drawKey(p, r, {}, {});
    const QPointF m = r.center();
    p.setPen(Qt::NoPen);
    p.setBrush(faceColour(FaceColour::Amber));
    // The stop sign is an 8 by 8 px square on the centre.
    if (stop) {
        p.drawRect(QRectF(m - QPointF(4, 4), QSizeF(8, 8)));
        return;
    }
    QPainterPath t;
    t.moveTo(m + QPointF(-3.5, -5));
    t.lineTo(m + QPointF(5, 0));
    t.lineTo(m + QPointF(-3.5, 5));
    t.closeSubpath();
    p.drawPath(t);
}

void drawLamp(QPainter& p, const QRectF& r, const QColor& c) {
    QRadialGradient g(r.center() - QPointF(1.5, 1.5), r.width() * 0.7);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(130));
    p.setPen(QPen(faceColour(FaceColour::Edge), 1));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void drawStrip(QPainter& p, const QRectF& r, const StripPicture& s) {
    p.save();
    p.setClipRect(r);
    // Bars are in strip-local pixels, so the painter is clipped to the strip and moved to its
    // corner.
    p.translate(r.topLeft());
    p.fillRect(QRectF(0, 0, r.width(), r.height()), rgb(s.background));
    const auto box = [&](const PixelBox& b, const QColor& c) {
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(b.left + 0.5, b.top + 0.5, b.width(), b.height()), kBarCorner / 2.0,
                          kBarCorner / 2.0);
    };
    for (const Bar& bar : s.bars) {
        box(bar.border, rgb(kBarBorder));
        if (bar.fill) box(*bar.fill, rgb(bar.colour));
    }
    p.restore();
    p.setPen(QPen(faceColour(FaceColour::Edge), 1));
    p.setBrush(Qt::NoBrush);
    // After the restore the clip is gone, so the outline can lie half a pixel outside the strip.
    p.drawRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
}

void drawScale(QPainter& p, const QRectF& r, const std::array<ScaleTick, 11>& ticks) {
    p.save();
    p.setClipRect(r);
    p.setFont(font(9, true));
    p.setPen(faceColour(FaceColour::Caption));
    for (const ScaleTick& t : ticks) {
        // A tick's x counts in pixels from the scale's left edge.
        const qreal x = r.left() + t.x;
        p.drawLine(QPointF(x + 0.5, r.top()), QPointF(x + 0.5, r.top() + 4));
        const QString n = QString::number(t.rpm);
        const int align = t.rpm == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
        // A tick past the right edge gets no number; its mark is clipped away.
        if (x > r.right()) continue;
        // The first number starts at its tick, the last one in sight ends
        // at the strip's edge, the others stand centred on theirs.
        QRectF box = t.rpm == 0 ? QRectF(x + 2, r.top(), 40, r.height()) : QRectF(x - 20, r.top(), 40, r.height());
        int flags = align;
        // E.g. a scale ending at 400 with a tick at 390 gives a box from 370 to 410, which is
        // moved to end at 399 and right-aligned.
        if (box.right() > r.right()) {
            box.moveRight(r.right() - 1);
            flags = Qt::AlignRight;
        }
        p.drawText(box, flags | Qt::AlignBottom, n);
    }
    p.restore();
}

void drawScrew(QPainter& p, const QRectF& r) {
    QRadialGradient g(r.center() - QPointF(1, 1), r.width() * 0.7);
    g.setColorAt(0, QColor(0x8a, 0x90, 0x98));
    g.setColorAt(1, QColor(0x30, 0x33, 0x38));
    p.setPen(QPen(faceColour(FaceColour::Edge), 0.8));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(0x1a, 0x1c, 0x1f), 1.2));
    p.drawLine(r.center() + QPointF(-2.2, 2.2), r.center() + QPointF(2.2, -2.2));
}

// Everything painted of one entry; `r` in the painter's pixels.
void paintPlace(QPainter& p, const EditorPlace& place, const ControlView& c, const QRectF& r, const EditorLogic& logic) {
    const QString text = q(c.text);
    switch (place.kind) {
    case Kind::Frame: drawFrame(p, r, text); break;
    case Kind::Caption: {
        // The caption's height picks the font: 24 px or more a 20 px heading, 16 to 23 px a 12 px
        // title, smaller a dim 10 px caption.
        const bool big = r.height() >= 24, title = r.height() >= 16;
        p.setFont(big ? font(20, true, 2) : title ? font(12, true, 1) : font(10, true, 0.5));
        p.setPen(big || title ? faceColour(FaceColour::Caption) : faceColour(FaceColour::CaptionDim).lighter(125));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case Kind::ValueLabel: drawValue(p, r, text, false); break;
    case Kind::Readout: drawValue(p, r, text, true); break;
    case Kind::WavButton: drawKey(p, r, text, faceColour(FaceColour::Caption)); break;
    // Only the fuel play button can show the stop sign, and only while its caption is
    // kFuelStopCaption.
    case Kind::PlayButton: drawPlay(p, r, place.id == kPlayFuel && text == q(std::string(kFuelStopCaption))); break;
    case Kind::GroupButton:
        drawKey(p, r, {}, {});
        // The group button at index 0 points up, the others down.
        drawTriangle(p, r, place.index == 0, faceColour(FaceColour::Amber));
        break;
    case Kind::Indicator: drawLamp(p, r, rgb(c.back)); break;
    case Kind::Meter: EditorWindow::paintMeter(p, r, place.index, logic.previewView()); break;
    case Kind::Strip: drawStrip(p, r, logic.view().strips[static_cast<std::size_t>(place.id)]); break;
    case Kind::CursorLine: EditorWindow::paintCursorLine(p, r, place.index, logic.previewView()); break;
    case Kind::Scale: drawScale(p, r, logic.view().scaleTicks); break;
    case Kind::Notice:
        // The notice with id 9 is plain large lettering; other notices sit in a display with
        // wrapped text.
        if (place.id == 9) {
            p.setFont(font(18, true, 3));
            p.setPen(faceColour(FaceColour::AmberDeep));
            p.drawText(r, Qt::AlignCenter, text);
        } else {
            res::drawDisplay(p, r);
            p.setFont(font(9, true));
            p.setPen(faceColour(FaceColour::Amber));
            p.drawText(r.adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
        }
        break;
    // A tab's value is the number of its picture, fetched at the device's pixel ratio.
    case Kind::Tab: p.drawPixmap(r.topLeft(), res::bitmap(c.value, p.device()->devicePixelRatioF())); break;
    case Kind::CarName: {
        QPainterPath path;
        path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.setPen(QPen(faceColour(FaceColour::Edge), 1));
        p.setBrush(rgb(c.back));
        p.drawPath(path);
        p.setFont(font(16, true, 3));
        p.setPen(rgb(c.fore));
        p.drawText(r, Qt::AlignCenter, text);
        break;
    }
    case Kind::Picture:
        // Picture 0 is a lamp marked "i"; the others are screws, which cmdTestRun hides during a
        // run.
        if (place.index == 0) {
            drawLamp(p, r, faceColour(FaceColour::AmberDeep));
            p.setFont(font(12, true));
            p.setPen(faceColour(FaceColour::Edge));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("i"));
        } else {
            drawScrew(p, r);
        }
        break;
    case Kind::TextBox:
    case Kind::ScrollBar:
    case Kind::Slider:
    // Real widgets paint themselves.
    case Kind::Button: break;  // real controls
    }
}

}  // namespace

// One tab page: a child of the window, placed by the view.
class EditorPage final : public QWidget {
public:
    EditorPage(EditorWindow& window, EditorLogic& logic, int page) : QWidget(&window), window_(window), logic_(logic), page_(page) {
        setObjectName(QStringLiteral("picEditer(%1)").arg(page));
        // Tracking lets moves without a button reach pointerMove, which sets the pointer's shape.
        setMouseTracking(true);
        // Only the size is set here; follow() places the page by the view's pageLeft.
        resize(qRound(kPageArea.width / kTwips), qRound(kPageArea.height / kTwips));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const auto places = editorPlaces();
        for (std::size_t i = 0; i < places.size(); ++i) {
            const EditorPlace& place = places[i];
            const ControlView& c = logic_.view().controls[i];
            // Only this page's visible entries; the index is shared by the layout table and the
            // view's controls.
            if (place.page != page_ || !c.visible) continue;
            paintPlace(p, place, c, pixels(place.rect), logic_);
        }
    }
    // The page's place in the window, added to page-local pointer positions to give window
    // positions.
    QPoint offset() const { return pos(); }
    void mousePressEvent(QMouseEvent* e) override { window_.pointerPress(e, offset()); }
    void mouseMoveEvent(QMouseEvent* e) override { window_.pointerMove(e, offset()); }
    void mouseReleaseEvent(QMouseEvent* e) override { window_.pointerRelease(e, offset()); }

private:
    EditorWindow& window_;
    EditorLogic& logic_;
    int page_;
};

// Qt::Window keeps it a window of its own even with a parent.
EditorWindow::EditorWindow(EditorLogic& logic, QWidget* parent) : QWidget(parent, Qt::Window), logic_(logic) {
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QString::fromLatin1(kEditorCaption.data(), static_cast<int>(kEditorCaption.size())));
    setFixedSize(qRound(kEditorWidth / kTwips), qRound(kEditorHeight / kTwips));
    setMouseTracking(true);
    for (int i = 0; i < kPageCount; ++i) {
        pages_[static_cast<std::size_t>(i)] = new EditorPage(*this, logic_, i);
        pages_[static_cast<std::size_t>(i)]->installEventFilter(this);  // tool tips
    }

    const auto places = editorPlaces();
    children_.assign(places.size(), nullptr);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const EditorPlace& place = places[i];
        // Entries of kWindowPage belong to the window, all others to their page.
        QWidget* parentOf = place.page == kWindowPage ? static_cast<QWidget*>(this) : pages_[static_cast<std::size_t>(place.page)];
        QWidget* w = nullptr;
        switch (place.kind) {
        case Kind::TextBox:
        case Kind::ScrollBar:
        case Kind::Slider: w = makeValueControl(place, parentOf); break;
        case Kind::Button: {
            // UP_DOWN gets no widget: paintEvent draws it and EditorLogic's press handles it.
            if (place.id == static_cast<int>(WindowButton::UP_DOWN)) break;  // painted, with the test run
            auto* b = new QPushButton(q(std::string(place.caption)), parentOf);
            b->setAutoDefault(false);
            const auto id = static_cast<WindowButton>(place.id);
            connect(b, &QPushButton::clicked, this, [this, id] {
                if (id == WindowButton::cmdApply) logic_.save();
                else if (id == WindowButton::cmdTestRun) logic_.cmdTestRun();
                else if (id == WindowButton::cmdOK || id == WindowButton::cmdCancel) logic_.okOrCancel();
                // Each click is followed by a refresh so the widgets show what the operation
                // changed.
                follow();
            });
            w = b;
            break;
        }
        default: break;
        }
        // Entries without a widget keep nullptr in children_, which follow() skips.
        if (!w) continue;
        w->setObjectName(q(placeName(place)));
        w->setGeometry(pixels(place.rect).toRect());
        children_[i] = w;
    }
    // First refresh, before the window is shown.
    follow();
}

void EditorWindow::follow() {
    const EditorView& v = logic_.view();
    for (int i = 0; i < kPageCount; ++i) {
        EditorPage* page = pages_[static_cast<std::size_t>(i)];
        const QRectF area = pixels(kPageArea);
        // Pages share the page area's top; x comes from pageLeft, so a hidden page sits at
        // kPageHiddenLeft, out of sight.
        page->move(qRound(v.pageLeft[static_cast<std::size_t>(i)] / kTwips), qRound(area.top()));
        page->setEnabled(v.pageEnabled[static_cast<std::size_t>(i)]);
        page->update();
    }
    const auto places = editorPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
        QWidget* w = children_[i];
        if (!w) continue;
        const ControlView& c = v.controls[i];
        w->setVisible(c.visible);
        w->setEnabled(c.enabled);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The text is written only when it differs, so a refresh does not reset the text and
            // cursor of a box being typed in.
            if (e->text() != q(c.text)) e->setText(q(c.text));
        } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
            // The range goes first so the new value is not clamped by the old range.
            s->setRange(c.minimum, c.maximum);
            s->setValue(c.value);
        }
    }
    update();
    painted_ = logic_.previewView();
    // Unloaded: hidden now; the program deletes it later.
    if (v.closed && isVisible()) hide();
}

void EditorWindow::centreOn(const QWidget* anchor) {
    // The anchor's screen, else the window's own; without any the window stays where it is.
    const QScreen* s = anchor ? anchor->screen() : screen();
    if (!s) return;
    const QRect a = s->availableGeometry();
    // The screen's free area goes to twips for centredPosition, and the result back to pixels.
    const TwipPosition at =
        centredPosition({a.left() * res::kTwipsPerPixel, a.top() * res::kTwipsPerPixel, a.width() * res::kTwipsPerPixel,
                         a.height() * res::kTwipsPerPixel},
                        {kEditorWidth, kEditorHeight});
    move(at.left / res::kTwipsPerPixel, at.top / res::kTwipsPerPixel);
}

void EditorWindow::pointerPress(QMouseEvent* e, QPoint offset) {
    // buttonBit gives 0 for buttons the editor does not use; those are ignored.
    const int b = buttonBit(e->button());
    if (!b) return;
    const QPointF pos = e->position() + QPointF(offset);
    logic_.press(b, pos.x() * kTwips, pos.y() * kTwips);
    follow();
}

void EditorWindow::pointerMove(QMouseEvent* e, QPoint offset) {
    const QPointF pos = e->position() + QPointF(offset);
    logic_.move(buttonBits(e->buttons()), pos.x() * kTwips, pos.y() * kTwips);
    const auto at = logic_.controlAt(pos.x() * kTwips, pos.y() * kTwips);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (at) {
        switch (place(*at).kind) {
        case Kind::ValueLabel: shape = Qt::SizeVerCursor; break;
        case Kind::Tab:
        case Kind::CarName:
        case Kind::WavButton:
        case Kind::PlayButton:
        case Kind::GroupButton: shape = Qt::PointingHandCursor; break;
        default: break;
        }
    }
    // The shape goes onto the child under the pointer, since a child's own cursor hides the
    // window's.
    QWidget* target = childAt(pos.toPoint());
    if (!target) target = this;
    if (target->cursor().shape() != shape) target->setCursor(shape);
    // A move with no button held skips the refresh; with a button held a drag may have changed
    // values.
    if (e->buttons() != Qt::NoButton) follow();
}

void EditorWindow::pointerRelease(QMouseEvent* e, QPoint offset) {
    const int b = buttonBit(e->button());
    if (!b) return;
    const QPointF pos = e->position() + QPointF(offset);
    logic_.release(b, pos.x() * kTwips, pos.y() * kTwips);
    follow();
}

void EditorWindow::mousePressEvent(QMouseEvent* e) { pointerPress(e, {}); }
void EditorWindow::mouseMoveEvent(QMouseEvent* e) { pointerMove(e, {}); }
void EditorWindow::mouseReleaseEvent(QMouseEvent* e) { pointerRelease(e, {}); }

void EditorWindow::closeEvent(QCloseEvent* e) {
    // A save that failed keeps the editor open.
    if (logic_.close())
        e->accept();
    else
        e->ignore();
    // Refreshes whatever close changed, including the hiding of an unloaded window.
    follow();
}

void EditorWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    res::drawFace(p, rect());
    // The recess that holds the pages.
    const QRectF area = pixels(kPageArea).adjusted(4, -1, -4, 1);
    p.setPen(QPen(faceColour(FaceColour::Edge), 1));
    p.setBrush(QColor(0x20, 0x23, 0x27));
    p.drawRoundedRect(area, 6, 6);
    const auto places = editorPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const EditorPlace& place = places[i];
        const ControlView& c = logic_.view().controls[i];
        if (place.page != kWindowPage || !c.visible) continue;
        if (place.kind == Kind::Button && place.id == static_cast<int>(WindowButton::UP_DOWN)) {
            drawKey(p, pixels(place.rect), {}, {});
            // The arrow points up while the caption is kUpDownRaise, that is while the editor is
            // lowered.
            drawTriangle(p, pixels(place.rect), c.text == kUpDownRaise, faceColour(FaceColour::Amber));
            continue;
        }
        // Window entries paint over the recess in layout-table order.
        paintPlace(p, place, c, pixels(place.rect), logic_);
    }
}

}  // namespace ronka::ui::editor
