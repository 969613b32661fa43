/*
 * Draws every picture of the main window with QPainter: knob frames, lamps, buttons, mute
 * switches, editor tabs, credits cards, the window face and the application icon. The public entry
 * points map a picture number, or a fixed key, to a pixel size and a drawing routine. They render
 * into a transparent premultiplied image at the requested device pixel ratio and keep the result
 * in a process-wide cache keyed by key and ratio. Sizes come from the main window's twip layout
 * divided by kTwipsPerPixel. Shared helpers for surfaces, text and key caps build every picture,
 * and faceColour hands the palette out to other code.
 */
#include "resources/bitmaps.h"

#include <QConicalGradient>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "core/command_line.h"
#include "resources/main_layout.h"
#include "soundset/layers.h"

namespace ronka::res {
namespace {

// ---------------------------------------------------------------------------
// Palette: dark machined metal and carbon, amber for levels and text on the
// displays, green for "active", red for boost.

const QColor kFaceTop(0x30, 0x33, 0x38);
const QColor kFaceBottom(0x1d, 0x1f, 0x23);
const QColor kEdge(0x07, 0x08, 0x09);
const QColor kAmber(0xff, 0xb0, 0x2e);
const QColor kAmberDeep(0xe0, 0x78, 0x10);
const QColor kGreen(0x46, 0xe0, 0x6a);
const QColor kRed(0xff, 0x4a, 0x3a);
const QColor kCaption(0xe4, 0xe8, 0xec);
const QColor kCaptionDim(0x6c, 0x72, 0x7a);

// Takes the colour by value, so the palette constant is untouched; it returns a copy with only the
// alpha replaced.
QColor alpha(QColor c, int a) {
    c.setAlpha(a);
    return c;
}

// Converts a control's twip rectangle to whole pixels by integer division, so a width that is not
// a multiple of kTwipsPerPixel loses its remainder.
constexpr QSize pixelSize(MainControl c) {
    const TwipRect r = mainPlace(c);
    return {r.width / kTwipsPerPixel, r.height / kTwipsPerPixel};
}

// The same conversion kept in reals, so fractional positions survive; used for places drawn inside
// a larger picture.
QRectF pixelRect(const TwipRect& r) {
    constexpr qreal k = kTwipsPerPixel;
    return {r.left / k, r.top / k, r.width / k, r.height / k};
}

// Pixel size of one editor tab picture, fixed here rather than taken from the main layout.
constexpr QSize kTabSize(120, 24);

// Small deterministic generator for textures, so every build draws the same.
struct Lcg {
    // The whole generator state; a given seed always yields the same sequence.
    uint32_t s;
    uint32_t next() {
        // A linear congruential step that wraps modulo 2^32 through unsigned overflow. The low
        // bits of such a step repeat quickly, so the low 8 are dropped and the top 24 returned.
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    // The 24 bits divided by 2^24 give a value in [0, 1) that never reaches 1.
    double unit() { return next() / double(1u << 24); }
};

template <class Draw>
QPixmap render(QSize size, qreal dpr, Draw&& draw) {
    // A ratio that is zero, negative, NaN or infinite falls back to 1, so the image size below
    // stays finite and positive.
    if (!(dpr > 0.0) || !std::isfinite(dpr)) dpr = 1.0;
    // The tiny subtraction stops a product that should be whole, but lands a hair above it, from
    // gaining a pixel. For example, 40 x 1.5 stays 60, while 41 x 1.25 = 51.25 still becomes 52.
    QImage image(int(std::ceil(size.width() * dpr - 1e-6)), int(std::ceil(size.height() * dpr - 1e-6)),
                 QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the draw routines work in logical pixels and the painter scales them to
    // device pixels.
    image.setDevicePixelRatio(dpr);
    // Starts fully transparent, so rounded corners and the area around round shapes show whatever
    // lies beneath.
    image.fill(Qt::transparent);
    {
        // Scoped so that painting has ended before the image is converted to a pixmap.
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        draw(p);
    }
    QPixmap pm = QPixmap::fromImage(std::move(image));
    // The ratio is set again on the pixmap so it is drawn at its logical size on high-density
    // screens.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// ---------------------------------------------------------------------------
// Text

QFont uiFont(int pixelSize, QFont::Weight weight = QFont::Bold, qreal spacing = 0.0) {
    // Sets only a sans-serif style hint, so the actual face is whatever the system matches. Pixel
    // sizing keeps the text height independent of the device ratio.
    QFont f;
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    // Zero keeps the font's own spacing; any other value adds that many pixels between letters.
    if (spacing != 0.0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// Narrows the font until `text` fits `width`.
QFont fitted(QFont f, const QString& text, qreal width) {
    // Tries stretch 100, 95 and so on down to 70, stopping at the first that fits: at most seven
    // tries. Text still too wide at 70 keeps stretch 70.
    for (int stretch = 100; stretch >= 70; stretch -= 5) {
        f.setStretch(stretch);
        if (QFontMetricsF(f).horizontalAdvance(text) <= width) break;
    }
    return f;
}

// Light text on a raised part, with a shadow below it.
void raisedText(QPainter& p, const QRectF& r, const QString& text, const QFont& f, const QColor& c,
                int flags = Qt::AlignCenter) {
    p.setFont(f);
    // Shadow first, one pixel lower, then the text in its own colour over it.
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(r.translated(0, 1), flags, text);
    p.setPen(c);
    p.drawText(r, flags, text);
}

// Lettering cut into metal: the cut catches light on its lower lip and
// lies in shadow at its upper edge, so it reads at a glance without
// competing with the lit displays.
void engravedText(QPainter& p, const QRectF& r, const QString& text, const QFont& f,
                  int flags = Qt::AlignCenter) {
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 200));
    // A dark copy 0.7 px up, a faint light copy 0.7 px down, then the grey face on top. The two
    // offsets show as thin edges above and below the letters.
    p.drawText(r.translated(0, -0.7), flags, text);
    p.setPen(QColor(255, 255, 255, 40));
    p.drawText(r.translated(0, 0.7), flags, text);
    p.setPen(QColor(0x8c, 0x93, 0x9c));
    p.drawText(r, flags, text);
}

// Text on a display: a soft glow under crisp strokes.
void glowText(QPainter& p, const QRectF& r, const QString& text, const QFont& f, const QColor& c,
              int flags) {
    p.setFont(f);
    // Four faint copies, 0.6 px off in each direction, form the glow; the full-strength text is
    // drawn last so it stays sharp.
    p.setPen(alpha(c, 48));
    for (QPointF d : {QPointF(-0.6, 0), QPointF(0.6, 0), QPointF(0, -0.6), QPointF(0, 0.6)})
        p.drawText(r.translated(d), flags, text);
    p.setPen(c);
    p.drawText(r, flags, text);
}

// ---------------------------------------------------------------------------
// Surfaces

void brushedMetal(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, uint32_t seed) {
    // The vertical gradient is the base; the streaks are laid over it.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);

    // Fine horizontal streaks, one device row at a time.
    const qreal dpr = p.device()->devicePixelRatioF();
    // One step per device row: at ratio 2 the loop runs every half logical pixel, so each streak
    // stays one device pixel tall.
    const qreal step = 1.0 / dpr;
    Lcg rng{seed};
    p.save();
    p.setClipRect(r);
    // Antialiasing is off and the pen is cosmetic and 1 px wide, so each streak is one crisp
    // device row rather than a blurred band.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (qreal y = r.top(); y < r.bottom(); y += step) {
        for (int i = 0; i < 3; ++i) {
            // Starts range from 0.2 of the width left of the rectangle up to its right edge, so
            // streaks also enter from the left; the clip trims whatever runs outside.
            const qreal x0 = r.left() + rng.unit() * r.width() * 1.2 - r.width() * 0.2;
            // Lengths run from 10 px to 10 px plus 0.7 of the width.
            const qreal len = 10 + rng.unit() * r.width() * 0.7;
            // One bit picks a light or a dark streak. Dark ones get 6 more alpha: alphas run 4 to
            // 13 for light streaks and 10 to 19 for dark ones.
            const bool light = rng.next() & 1;
            const int a = 4 + int(rng.unit() * 10);
            QPen pen(light ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a + 6));
            pen.setCosmetic(true);
            pen.setWidth(1);
            p.setPen(pen);
            p.drawLine(QPointF(x0, y), QPointF(x0 + len, y));
        }
    }
    p.restore();
}

// Twill-woven carbon made of 3 px cells, each filled with a short gradient across or down the
// cell, then one sheen over the whole area. The clip keeps the last partial row and column inside
// r.
void carbon(QPainter& p, const QRectF& r) {
    p.save();
    p.setClipRect(r);
    p.fillRect(r, QColor(0x15, 0x16, 0x19));
    const qreal cell = 3.0;
    for (int j = 0; r.top() + j * cell < r.bottom(); ++j) {
        for (int i = 0; r.left() + i * cell < r.right(); ++i) {
            const QRectF c(r.left() + i * cell, r.top() + j * cell, cell, cell);
            // The direction flips with every column and every second row. For column 0, rows 0 and
            // 1 run across and rows 2 and 3 run down, which staggers the cells into diagonals.
            const bool across = ((i + j / 2) % 2) == 0;  // twill weave
            QLinearGradient g(c.topLeft(), across ? c.topRight() : c.bottomLeft());
            g.setColorAt(0.0, QColor(0x1f, 0x21, 0x25));
            g.setColorAt(0.5, QColor(0x2b, 0x2e, 0x33));
            g.setColorAt(1.0, QColor(0x17, 0x18, 0x1b));
            p.fillRect(c, g);
        }
    }
    // Lacquer sheen.
    QLinearGradient sheen(r.topLeft(), r.bottomRight());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 18));
    sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 60));
    p.fillRect(r, sheen);
    p.restore();
}

// A recess cut into the face: dark rim, highlight on the lower lip.
void recess(QPainter& p, const QRectF& r, qreal radius) {
    // The light shape goes first, half a pixel wider and one pixel lower, and the dark rim is
    // drawn over it. Only a thin lip of light shows below and at the sides.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawRoundedRect(r.adjusted(-0.5, -0.5, 0.5, 1.0), radius + 0.5, radius + 0.5);
    p.setBrush(kEdge);
    p.drawRoundedRect(r, radius, radius);
}

// Glass of a display with its inner shadow and reflection.
void displayGlass(QPainter& p, const QRectF& outer, qreal radius) {
    // Built up from the back: recess, dark glass inset by one pixel, backlight glow, top shadow,
    // then the reflection, each painted over the last.
    recess(p, outer, radius);
    const QRectF r = outer.adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x06, 0x07, 0x07));
    g.setColorAt(1, QColor(0x10, 0x12, 0x11));
    p.setBrush(g);
    p.drawRoundedRect(r, radius - 0.5, radius - 0.5);
    // Warm backlight.
    QRadialGradient glow(r.center(), std::max(r.width(), r.height()) * 0.6);
    glow.setColorAt(0, QColor(0xff, 0x90, 0x10, 14));
    glow.setColorAt(1, QColor(0xff, 0x90, 0x10, 0));
    p.setBrush(glow);
    p.drawRoundedRect(r, radius - 0.5, radius - 0.5);
    // Inner shadow along the top edge.
    QLinearGradient shade(r.topLeft(), r.topLeft() + QPointF(0, 4));
    shade.setColorAt(0, QColor(0, 0, 0, 140));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawRoundedRect(r, radius - 0.5, radius - 0.5);
    // Reflection on the upper half of the glass.
    QPainterPath refl;
    refl.addRoundedRect(r, radius - 0.5, radius - 0.5);
    // The reflection is the glass shape cut to its top 45 percent, so it keeps the glass's rounded
    // upper corners.
    QPainterPath upper;
    upper.addRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.45));
    QLinearGradient rg(r.topLeft(), r.topLeft() + QPointF(0, r.height() * 0.45));
    rg.setColorAt(0, QColor(255, 255, 255, 16));
    rg.setColorAt(1, QColor(255, 255, 255, 3));
    p.setBrush(rg);
    p.drawPath(refl.intersected(upper));
}

// A raised key cap. `pressed` sinks it into the face.
void keyCap(QPainter& p, const QRectF& r, qreal radius, bool pressed) {
    p.setPen(Qt::NoPen);
    // Edge and a faint lip light under the key.
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(r, radius, radius);
    // The dark edge stops 0.8 px short of the bottom, so the faint light shape beneath shows there
    // as the lip.
    const QRectF edge = r.adjusted(0, 0, 0, -0.8);
    p.setBrush(kEdge);
    p.drawRoundedRect(edge, radius, radius);

    // The face is inset one pixel inside the edge. Its corner radius is one less, but never under
    // 0.5, so a radius of 1 or less still draws rounded.
    const QRectF body = edge.adjusted(1, 1, -1, -1);
    const qreal br = std::max<qreal>(0.5, radius - 1);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    // A pressed key runs dark to light downward, the reverse of the raised form, and gets a top
    // shadow instead of the bevel line.
    if (pressed) {
        g.setColorAt(0.0, QColor(0x17, 0x19, 0x1c));
        g.setColorAt(1.0, QColor(0x2a, 0x2d, 0x32));
    } else {
        g.setColorAt(0.0, QColor(0x4c, 0x51, 0x58));
        g.setColorAt(0.5, QColor(0x36, 0x3a, 0x40));
        g.setColorAt(1.0, QColor(0x27, 0x2a, 0x2f));
    }
    p.setBrush(g);
    p.drawRoundedRect(body, br, br);

    if (pressed) {
        QLinearGradient s(body.topLeft(), body.topLeft() + QPointF(0, 4));
        s.setColorAt(0, QColor(0, 0, 0, 150));
        s.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(s);
        p.drawRoundedRect(body, br, br);
    } else {
        // Bevel light along the top.
        QPen hl(QColor(255, 255, 255, 52), 1.0);
        p.setPen(hl);
        p.setBrush(Qt::NoBrush);
        // The bevel line stops short of each end by the corner radius, so it stays off the
        // rounding.
        p.drawLine(QPointF(body.left() + br, body.top() + 0.5), QPointF(body.right() - br, body.top() + 0.5));
        // Both branches leave the painter with no pen.
        p.setPen(Qt::NoPen);
    }
}

// An LED strip on a key: `on` lights it in `color`.
void ledBar(QPainter& p, const QRectF& r, const QColor& color, bool on) {
    p.setPen(Qt::NoPen);
    const qreal rr = r.height() / 2;
    p.setBrush(kEdge);
    // A dark socket 0.8 px larger all round frames the strip in both states.
    p.drawRoundedRect(r.adjusted(-0.8, -0.8, 0.8, 0.8), rr + 0.8, rr + 0.8);
    if (on) {
        QRadialGradient halo(r.center(), r.width() * 0.75);
        halo.setColorAt(0, alpha(color, 90));
        halo.setColorAt(1, alpha(color, 0));
        p.setBrush(halo);
        // The halo is an ellipse 2.6 times the strip's height, so the glow spreads onto the key
        // around it.
        p.drawEllipse(r.center(), r.width() * 0.75, r.height() * 2.6);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, color.lighter(160));
        g.setColorAt(0.5, color);
        g.setColorAt(1, color.darker(130));
        p.setBrush(g);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x12, 0x15, 0x13));
        g.setColorAt(1, QColor(0x26, 0x2b, 0x28));
        p.setBrush(g);
    }
    p.drawRoundedRect(r, rr, rr);
}

// ---------------------------------------------------------------------------
// Knob

constexpr qreal kKnobSweep = 270.0;  // degrees from minimum to maximum
// Because polar flips y, 225 degrees is lower left. The maximum is 225 - 270 = -45, lower right,
// so the sweep turns clockwise over the top.
constexpr qreal kKnobStart = 225.0;  // minimum, measured counter-clockwise from 3 o'clock

QPointF polar(QPointF c, qreal radius, qreal degrees) {
    // Screen y grows downward, so the sine is subtracted to keep angles counter-clockwise as in
    // mathematics.
    const qreal a = degrees * std::numbers::pi / 180.0;
    return {c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)};
}

// Level 0 maps to kKnobStart and level kKnobFrames - 1 to kKnobStart - kKnobSweep. Fractional
// levels fall in between, so i - 0.5 lands midway between two knob positions.
qreal knobAngle(qreal level) { return kKnobStart - level * kKnobSweep / (kKnobFrames - 1); }

// Knob readout well position inside the knob picture.
QRectF knobReadoutRect() {
    // The readout place relative to the knob picture: the number's twip rectangle shifted by the
    // knob's origin, then converted to pixels.
    const TwipRect k = mainPlace(MainControl::VolPic);
    const TwipRect n = mainPlace(MainControl::vol_no);
    return pixelRect({n.left - k.left, n.top - k.top, n.width, n.height});
}

void drawKnob(QPainter& p, int level) {
    const QSize s = pixelSize(MainControl::VolPic);
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    // Half a pixel inside the picture, so the lip drawn at outer + 0.5 just reaches the picture's
    // edge.
    const qreal outer = s.width() / 2.0 - 0.5;

    // Bezel the LED ring sits in.
    p.setPen(Qt::NoPen);
    // The lip runs dark at the top and light at the bottom, as the recesses do, so the well reads
    // as sunk into the face.
    QLinearGradient lip(c - QPointF(0, outer), c + QPointF(0, outer));
    lip.setColorAt(0, QColor(0, 0, 0, 120));
    lip.setColorAt(1, QColor(255, 255, 255, 30));
    p.setBrush(lip);
    p.drawEllipse(c, outer + 0.5, outer + 0.5);
    QRadialGradient well(c, outer);
    well.setColorAt(0.0, QColor(0x1b, 0x1d, 0x20));
    well.setColorAt(0.8, QColor(0x12, 0x13, 0x15));
    well.setColorAt(1.0, QColor(0x0a, 0x0b, 0x0c));
    p.setBrush(well);
    p.drawEllipse(c, outer - 0.3, outer - 0.3);

    // Readout well for the knob number, under the knob between the ring ends.
    const QRectF ro = knobReadoutRect();
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawRoundedRect(ro.adjusted(-0.5, -0.5, 0.5, 1.0), 3.5, 3.5);
    // The readout glass is drawn before the ring and the knob, so anything that overlaps it covers
    // it.
    displayGlass(p, ro, 3);

    // LED ring: segment i (1..24) lies between the positions of levels i - 1
    // and i and is lit when the knob is at i or above. Above 22 the master
    // volume is positive (boost): red.
    const qreal rIn = outer - 6.8, rOut = outer - 2.2;
    for (int i = 1; i < kKnobFrames; ++i) {
        // Example: segment 1 sits at level 0.5, between the pointer positions for knob 0 and knob
        // 1. At knob 0 no segment is lit, since i starts at 1.
        const qreal a = knobAngle(i - 0.5);
        const bool lit = i <= level;
        // Three colour ranges: amber up to segment 18, a second colour for 19 to 22, red from 23.
        const QColor col = i >= 23 ? kRed : (i >= 19 ? QColor(0xff, 0x8a, 0x1e) : kAmber);
        const QPointF p0 = polar(c, rIn, a), p1 = polar(c, rOut, a);
        // The halo goes down before the segment line, so the line is drawn over it.
        if (lit) {
            QRadialGradient halo((p0 + p1) / 2, 5.5);
            halo.setColorAt(0, alpha(col, 110));
            halo.setColorAt(1, alpha(col, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse((p0 + p1) / 2, 5.5, 5.5);
        }
        QPen seg(lit ? col : QColor(0x2c, 0x30, 0x35), 3.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(seg);
        p.drawLine(p0, p1);
        if (lit) {
            // A thinner, lighter line inside each lit segment, 0.8 px short at both ends, gives it
            // a bright core.
            QPen core(col.lighter(150), 1.1, Qt::SolidLine, Qt::RoundCap);
            p.setPen(core);
            p.drawLine(polar(c, rIn + 0.8, a), polar(c, rOut - 0.8, a));
        }
    }
    p.setPen(Qt::NoPen);

    const qreal angle = knobAngle(level);

    // Shadow cast by the knob.
    const qreal skirt = outer - 11.5;
    // The skirt radius is a fixed 11.5 px inside the outer radius, leaving room for the ring. The
    // shadow sits 2 px below centre and fades out 4 px beyond the skirt.
    QRadialGradient shadow(c + QPointF(0, 2.0), skirt + 4);
    shadow.setColorAt(0.75, QColor(0, 0, 0, 170));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0, 2.0), skirt + 4, skirt + 4);

    // Knurled skirt; the ridges turn with the knob.
    QRadialGradient sk(c - QPointF(0, skirt * 0.4), skirt * 1.3);
    sk.setColorAt(0, QColor(0x4c, 0x51, 0x58));
    sk.setColorAt(1, QColor(0x19, 0x1b, 0x1e));
    p.setBrush(sk);
    p.drawEllipse(c, skirt, skirt);
    const qreal cap = skirt - 4.2;
    // 60 ridges 6 degrees apart cover the full circle, alternating dark and light. They start at
    // the pointer angle, so they turn with the level.
    for (int i = 0; i < 60; ++i) {
        const qreal a = angle + i * 6.0;
        p.setPen(QPen(i % 2 ? QColor(0, 0, 0, 130) : QColor(255, 255, 255, 52), 0.9));
        p.drawLine(polar(c, cap + 0.6, a), polar(c, skirt - 0.5, a));
    }
    p.setPen(Qt::NoPen);
    // Rim light on the skirt's upper edge.
    QConicalGradient rim(c, 90);
    // The conical gradient starts at 90 degrees: brightest at the top and dim at the sides and
    // bottom, whatever the level.
    rim.setColorAt(0.0, QColor(255, 255, 255, 90));
    rim.setColorAt(0.25, QColor(255, 255, 255, 10));
    rim.setColorAt(0.75, QColor(255, 255, 255, 10));
    rim.setColorAt(1.0, QColor(255, 255, 255, 90));
    p.setPen(QPen(QBrush(rim), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, skirt - 0.4, skirt - 0.4);
    p.setPen(Qt::NoPen);

    // Machined cap: a spun-metal sheen that stays with the light, not the knob.
    p.setBrush(kEdge);
    p.drawEllipse(c, cap + 0.6, cap + 0.6);
    // The start angle is a fixed 30 degrees, not the pointer angle, so the spun highlights stay
    // put as the knob turns. The stops at 0, 0.5 and 1 are the bright ones.
    QConicalGradient spun(c, 30);
    const QColor lo(0x2c, 0x2f, 0x34), hi(0x7e, 0x85, 0x8e), mid(0x4a, 0x4f, 0x56);
    spun.setColorAt(0.00, hi);
    spun.setColorAt(0.10, mid);
    spun.setColorAt(0.25, lo);
    spun.setColorAt(0.42, mid);
    spun.setColorAt(0.50, hi);
    spun.setColorAt(0.60, mid);
    spun.setColorAt(0.75, lo);
    spun.setColorAt(0.92, mid);
    spun.setColorAt(1.00, hi);
    p.setBrush(spun);
    p.drawEllipse(c, cap, cap);
    // Concentric turning marks.
    for (qreal r = 2.0; r < cap; r += 1.3) {
        // Rings every 1.3 px, from 2 px out to the cap's edge.
        p.setPen(QPen(QColor(0, 0, 0, 22), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
    }
    // Dome shading.
    QRadialGradient dome(c - QPointF(cap * 0.35, cap * 0.45), cap * 1.6);
    dome.setColorAt(0, QColor(255, 255, 255, 40));
    dome.setColorAt(0.5, QColor(255, 255, 255, 0));
    dome.setColorAt(1, QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(dome);
    p.drawEllipse(c, cap, cap);

    // Pointer: a groove with an amber inlay.
    const QPointF a0 = polar(c, 5.0, angle), a1 = polar(c, cap - 2.2, angle);
    // The pointer is three strokes at the same angle: a wide dark groove, an amber inlay, and a
    // thin bright centre line slightly shorter at both ends.
    p.setPen(QPen(QColor(0, 0, 0, 170), 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a0, a1);
    p.setPen(QPen(kAmber, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a0, a1);
    p.setPen(QPen(QColor(0xff, 0xe2, 0xa8), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(polar(c, 6.0, angle), polar(c, cap - 3.0, angle));
    // Index dot on the skirt.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe2, 0xa8));
    // The dot sits on the pointer's line, midway between the cap's edge and the skirt's.
    p.drawEllipse(polar(c, (cap + skirt) / 2 + 0.3, angle), 1.0, 1.0);
}

// ---------------------------------------------------------------------------
// Lamps and buttons

void drawLamp(QPainter& p, bool lit) {
    // Sized from the layout's green lamp; the same drawing serves the dark and the lit state.
    const QSize s = pixelSize(MainControl::Lump_green);
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    const qreal r = s.width() / 2.0 - 0.5;
    p.setPen(Qt::NoPen);
    // Chrome bezel.
    QLinearGradient bz(c - QPointF(0, r), c + QPointF(0, r));
    bz.setColorAt(0, QColor(0x6a, 0x70, 0x78));
    bz.setColorAt(0.5, QColor(0x2c, 0x2f, 0x34));
    bz.setColorAt(1, QColor(0x80, 0x86, 0x8e));
    // Drawn in order: a dark ring, the chrome bezel, another dark ring, then the lens 1.6 px
    // inside the bezel.
    p.setBrush(kEdge);
    p.drawEllipse(c, r + 0.5, r + 0.5);
    p.setBrush(bz);
    p.drawEllipse(c, r, r);
    p.setBrush(kEdge);
    const qreal lens = r - 1.6;
    p.drawEllipse(c, lens + 0.4, lens + 0.4);
    // The gradient centre is moved up and left, so the lens looks lit from that side.
    QRadialGradient g(c - QPointF(0.8, 1.0), lens * 1.3);
    if (lit) {
        g.setColorAt(0.0, QColor(0xf0, 0xff, 0xf0));
        g.setColorAt(0.25, QColor(0x8c, 0xff, 0x9c));
        g.setColorAt(0.6, kGreen);
        g.setColorAt(1.0, QColor(0x0e, 0x6a, 0x24));
    } else {
        g.setColorAt(0.0, QColor(0x2d, 0x45, 0x32));
        g.setColorAt(0.7, QColor(0x13, 0x22, 0x17));
        g.setColorAt(1.0, QColor(0x08, 0x10, 0x0a));
    }
    p.setBrush(g);
    p.drawEllipse(c, lens, lens);
    // Specular highlight on the lens.
    p.setBrush(QColor(255, 255, 255, lit ? 170 : 70));
    // A small oval in the upper left of the lens, stronger when lit.
    p.drawEllipse(QRectF(c.x() - lens * 0.55, c.y() - lens * 0.7, lens * 0.6, lens * 0.42));
}

void chevron(QPainter& p, QPointF c, qreal w, bool up, const QColor& color) {
    const qreal h = w * 0.5;
    // dir flips the shape: up puts the two ends below the centre and the tip above it.
    const qreal dir = up ? -1 : 1;
    QPainterPath path;
    // Example: w 8 with up gives h 4, the ends at c.y + 2 and the tip at c.y - 2.
    path.moveTo(c.x() - w / 2, c.y() - dir * h / 2);
    path.lineTo(c.x(), c.y() + dir * h / 2);
    path.lineTo(c.x() + w / 2, c.y() - dir * h / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 160), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A wider dark copy 0.8 px lower acts as the shadow, then the coloured stroke goes on top.
    p.drawPath(path.translated(0, 0.8));
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void drawAdv(QPainter& p, bool expanded) {
    const QSize s = pixelSize(MainControl::ADV);
    const QRectF r(0, 0, s.width(), s.height());
    // The caption keeps the left part; the right 20 px hold the divider and the chevron.
    keyCap(p, r, 4, false);
    const QFont f = uiFont(8, QFont::Bold, 1.2);
    raisedText(p, QRectF(8, 0, s.width() - 26, s.height() - 1), QStringLiteral("LAYERS"), f, kCaption,
               Qt::AlignLeft | Qt::AlignVCenter);
    // Divider before the chevron.
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    // A dark line, then a light one a pixel to its right, reads as a cut with a lit edge.
    p.drawLine(QPointF(s.width() - 20.5, 3), QPointF(s.width() - 20.5, s.height() - 4));
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.drawLine(QPointF(s.width() - 19.5, 3), QPointF(s.width() - 19.5, s.height() - 4));
    // expanded points the chevron up, so kAdvCollapse draws it up and kAdvExpand draws it down.
    chevron(p, QPointF(s.width() - 10, s.height() / 2.0 - 0.4), 8, expanded, kAmber);
}

void drawAboutButton(QPainter& p) {
    const QSize s = pixelSize(MainControl::About_2);
    const QRectF r(0, 0, s.width(), s.height());
    // A radius of half the width makes the key round when the picture is square.
    keyCap(p, r, s.width() / 2.0, false);
    // The "i" mark, drawn as shapes so it is the same on every system.
    const QPointF c = r.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    // The dot and stem are drawn twice: a dark copy 0.8 px lower as the shadow, then amber over
    // it.
    p.drawEllipse(QPointF(c.x(), c.y() - 3.7 + 0.8), 1.25, 1.25);
    p.drawRoundedRect(QRectF(c.x() - 1.05, c.y() - 1.4 + 0.8, 2.1, 6.0), 0.8, 0.8);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(c.x(), c.y() - 3.7), 1.25, 1.25);
    p.drawRoundedRect(QRectF(c.x() - 1.05, c.y() - 1.4, 2.1, 6.0), 0.8, 0.8);
}

enum class Icon { None, Port, Edit };

void drawIcon(QPainter& p, Icon icon, QPointF c, const QColor& color) {
    p.setBrush(Qt::NoBrush);
    if (icon == Icon::Port) {
        // A transmitter: a dot with radiating arcs.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The dot sits at the icon's lower left, and the arcs centred on it spread up and right.
        p.drawEllipse(QPointF(c.x() - 3.5, c.y() + 3.0), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 2; ++i) {
            const qreal rad = 3.2 * i + 0.6;
            p.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap));
            // Angles are in sixteenths of a degree: 5 to 85 degrees, opening up and right, at
            // radii 3.8 and 7.0.
            p.drawArc(QRectF(c.x() - 3.5 - rad, c.y() + 3.0 - rad, 2 * rad, 2 * rad), 5 * 16, 80 * 16);
        }
    } else if (icon == Icon::Edit) {
        // Three faders.
        const qreal knobs[3] = {1.5, -2.5, 0.5};
        // Three vertical tracks 4 px apart, each with a small cap at its own height taken from the
        // array.
        for (int i = 0; i < 3; ++i) {
            const qreal x = c.x() - 4 + 4 * i;
            p.setPen(QPen(alpha(color, 150), 1.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x, c.y() - 5), QPointF(x, c.y() + 5));
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(QRectF(x - 1.6, c.y() + knobs[i] - 1.1, 3.2, 2.2), 0.6, 0.6);
            p.setBrush(Qt::NoBrush);
        }
    }
}

void drawCommandButton(QPainter& p, QSize s, const QString& caption, Icon icon, bool pressed,
                       const QColor& captionColor) {
    const QRectF r(0, 0, s.width(), s.height());
    keyCap(p, r, 4, pressed);
    // When pressed, the contents drop 0.8 px and turn amber, following the sunk key cap.
    const qreal dy = pressed ? 0.8 : 0.0;
    const QColor col = pressed ? kAmber : captionColor;
    if (icon != Icon::None) {
        p.save();
        // A shadow copy of the icon, one pixel lower in translucent black, goes under the coloured
        // one.
        p.translate(0, 1);
        drawIcon(p, icon, QPointF(14, s.height() / 2.0 - 0.5 + dy), QColor(0, 0, 0, 150));
        p.restore();
        drawIcon(p, icon, QPointF(14, s.height() / 2.0 - 0.5 + dy), col);
    }
    const QFont f = uiFont(9, QFont::Bold, 1.5);
    raisedText(p, QRectF(0, dy - 0.5, s.width(), s.height()), caption, f, col);
}

void drawModeButton(QPainter& p, bool user) {
    const QSize s = pixelSize(MainControl::Image_USER);
    const QRectF r(0, 0, s.width(), s.height());
    keyCap(p, r, 4, false);
    const QString caption = user ? QStringLiteral("USER") : QStringLiteral("BUILT-IN");
    const QColor col = user ? QColor(0x9c, 0xf5, 0xae) : QColor(0xff, 0xc8, 0x6a);
    // Narrowed to leave 6 px spare on each side, since the two captions differ in length.
    const QFont f = fitted(uiFont(9, QFont::Bold, 1.5), caption, s.width() - 12);
    raisedText(p, QRectF(0, -0.5, s.width(), s.height()), caption, f, col);
}

// ---------------------------------------------------------------------------
// Mute switches

void drawMuteSwitch(QPainter& p, int layer, bool on) {
    // Sized from kMuteWidthPx and kMuteHeightPx, not from the main layout.
    const QSize s(kMuteWidthPx, kMuteHeightPx);
    const QRectF r(0, 0, s.width(), s.height());
    keyCap(p, r, 5, false);
    if (!on) {
        // A switched-off key sits a little darker.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        // The darkening overlay stops 1.8 px above the bottom, so the lip light below the edge
        // stays visible.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1.8), 4, 4);
    }
    // A 20 x 3 px LED strip centred near the top, lit green when the switch is on.
    ledBar(p, QRectF(s.width() / 2.0 - 10, 6, 20, 3), kGreen, on);

    const QString name = layerCaption(layer);
    // The caption breaks at every space, giving one word per line.
    const QStringList lines = name.split(QLatin1Char(' '));
    const QRectF area(2, 12, s.width() - 4, s.height() - 15);
    QFont f = uiFont(9, QFont::Bold);
    for (const QString& l : lines) f = fitted(f, l, area.width() - 2);
    const QColor col = on ? kCaption : kCaptionDim;
    const qreal lh = 10.5;
    // Lines are 10.5 px tall, stacked and centred on the area: two lines start 10.5 px above its
    // centre.
    const qreal top = area.center().y() - lh * qreal(lines.size()) / 2.0;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF lr(area.left(), top + i * lh, area.width(), lh);
        raisedText(p, lr, lines[i], f, col);
    }
}

// ---------------------------------------------------------------------------
// Editor tabs

const char* const kTabCaptions[4] = {"ENGINE", "DRIVE TRAIN", "SHIFT / BACKFIRE", "EFFECTS"};

void drawTab(QPainter& p, int tab, bool active) {
    const QSize s = kTabSize;
    // The active tab starts 3 px higher, so it stands above its neighbours.
    const qreal top = active ? 0.5 : 3.5;
    const qreal rad = 5;
    // The outline is open at the bottom, with quadratic curves for the top corners and straight
    // sides down to the picture's bottom. Inset 0 gives the dark edge and inset 1 the face inside
    // it.
    auto shape = [&](qreal inset) {
        QPainterPath path;
        const qreal l = 0.5 + inset, rgt = s.width() - 0.5 - inset, t = top + inset, b = s.height();
        path.moveTo(l, b);
        path.lineTo(l, t + rad);
        path.quadTo(l, t, l + rad, t);
        path.lineTo(rgt - rad, t);
        path.quadTo(rgt, t, rgt, t + rad);
        path.lineTo(rgt, b);
        path.closeSubpath();
        return path;
    };
    p.setPen(Qt::NoPen);
    p.setBrush(kEdge);
    p.drawPath(shape(0));
    QLinearGradient g(0, top, 0, s.height());
    if (active) {
        g.setColorAt(0, QColor(0x46, 0x4b, 0x52));
        g.setColorAt(1, QColor(0x2c, 0x2f, 0x34));
    } else {
        g.setColorAt(0, QColor(0x25, 0x28, 0x2c));
        g.setColorAt(1, QColor(0x1a, 0x1c, 0x1f));
    }
    p.setBrush(g);
    p.drawPath(shape(1));
    if (active) {
        // Amber marker along the top of the chosen tab.
        QLinearGradient bar(0, 0, s.width(), 0);
        bar.setColorAt(0, alpha(kAmber, 0));
        bar.setColorAt(0.2, kAmber);
        bar.setColorAt(0.8, kAmber);
        bar.setColorAt(1, alpha(kAmber, 0));
        p.setBrush(bar);
        p.drawRoundedRect(QRectF(6, top + 1.5, s.width() - 12, 2), 1, 1);
    } else {
        // Closed tabs meet the page's edge line.
        p.setBrush(kEdge);
        // Inactive tabs get a dark line along their bottom; the active one has none, so it joins
        // the page below.
        p.drawRect(QRectF(0, s.height() - 1, s.width(), 1));
    }
    // tab is 1-based: 1 to 4 pick the four captions.
    const QString caption = QString::fromLatin1(kTabCaptions[tab - 1]);
    const QFont f = fitted(uiFont(9, QFont::Bold, 1.0), caption, s.width() - 12);
    raisedText(p, QRectF(0, top + 2.5, s.width(), s.height() - top - 3), caption, f,
               active ? kCaption : QColor(0x8a, 0x90, 0x98));
}

// ---------------------------------------------------------------------------
// Credits

void creditsCard(QPainter& p, QSize s) {
    const QRectF r(0, 0, s.width(), s.height());
    p.setPen(Qt::NoPen);
    p.setBrush(kEdge);
    p.drawRoundedRect(r, 6, 6);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x22, 0x25, 0x2a));
    g.setColorAt(1, QColor(0x10, 0x11, 0x13));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(kAmber, 120), 1));
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
}

void divider(QPainter& p, qreal y, qreal x0, qreal x1) {
    // The gradient runs along x, so the line is brightest in the middle and fades out at both
    // ends.
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, alpha(kAmber, 0));
    g.setColorAt(0.5, alpha(kAmber, 170));
    g.setColorAt(1, alpha(kAmber, 0));
    p.setPen(QPen(QBrush(g), 1));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

// The program's mark: a little knob ring.
void logoMark(QPainter& p, QPointF c, qreal r) {
    // Uses the same segment angles as the knob's ring: amber up to 16, grey from 17 to 22, red
    // from 23. The pointer sits at level 16, at the end of the amber.
    for (int i = 1; i < kKnobFrames; ++i) {
        const qreal a = knobAngle(i - 0.5);
        const QColor col = i <= 16 ? kAmber : (i >= 23 ? kRed : QColor(0x50, 0x55, 0x5c));
        p.setPen(QPen(col, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(polar(c, r - 2.6, a), polar(c, r, a));
    }
    p.setPen(Qt::NoPen);
    QConicalGradient spun(c, 30);
    spun.setColorAt(0, QColor(0x70, 0x76, 0x7e));
    spun.setColorAt(0.25, QColor(0x2c, 0x2f, 0x34));
    spun.setColorAt(0.5, QColor(0x70, 0x76, 0x7e));
    spun.setColorAt(0.75, QColor(0x2c, 0x2f, 0x34));
    spun.setColorAt(1, QColor(0x70, 0x76, 0x7e));
    p.setBrush(spun);
    p.drawEllipse(c, r - 4.6, r - 4.6);
    p.setPen(QPen(kAmber, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(polar(c, 1.5, knobAngle(16)), polar(c, r - 6, knobAngle(16)));
}

void drawCreditsVersion(QPainter& p, const QString& version) {
    const QSize s = pixelSize(MainControl::About_Image1);
    creditsCard(p, s);
    const qreal w = s.width();
    // Card layout from the top, in pixels: mark centred at 24, name at 40, version at 64, divider
    // at 84.5, credit line at 89.
    logoMark(p, QPointF(w / 2, 24), 14);
    raisedText(p, QRectF(0, 40, w, 24), QStringLiteral("Ronkavox"), uiFont(19, QFont::Bold, 0.5), kCaption);
    glowText(p, QRectF(0, 64, w, 14), QStringLiteral("version ") + version, uiFont(10, QFont::Normal, 0.5),
             kAmber, Qt::AlignCenter);
    divider(p, 84.5, 24, w - 24);
    raisedText(p, QRectF(0, 89, w, 16), QStringLiteral("by the Ronkavox team"), uiFont(10, QFont::Normal),
               QColor(0xb4, 0xba, 0xc1));
}

void drawCreditsThanks(QPainter& p) {
    const QSize s = pixelSize(MainControl::About_Image1);
    creditsCard(p, s);
    const qreal w = s.width();
    glowText(p, QRectF(0, 10, w, 14), QStringLiteral("THANKS TO"), uiFont(9, QFont::Bold, 2.5), kAmber,
             Qt::AlignCenter);
    divider(p, 27.5, 30, w - 30);
    const QString community = QStringLiteral("the Live for Speed community");
    // Only this line is narrowed to fit, to the card width less 16.
    raisedText(p, QRectF(0, 33, w, 16), community, fitted(uiFont(10, QFont::Bold), community, w - 16),
               kCaption);
    const QColor lib(0xb4, 0xba, 0xc1);
    const QFont f = uiFont(10, QFont::Normal);
    raisedText(p, QRectF(0, 52, w, 15), QStringLiteral("OpenAL Soft"), f, lib);
    raisedText(p, QRectF(0, 68, w, 15), QStringLiteral("libsndfile"), f, lib);
    raisedText(p, QRectF(0, 84, w, 15), QStringLiteral("Qt"), f, lib);
}

// ---------------------------------------------------------------------------
// Main window face

void drawBackground(QPainter& p, bool expanded) {
    // The height comes from the twip layout: the collapsed height alone, or the expanded height
    // when the layer panel is open.
    const int h = (expanded ? kMainExpandedHeight : kMainCollapsedHeight) / kTwipsPerPixel;
    const int w = kMainWidth / kTwipsPerPixel;
    // top is where the upper face ends and, when expanded, where the lower panel begins.
    const int top = kMainCollapsedHeight / kTwipsPerPixel;
    const QRectF all(0, 0, w, h);

    // drawFace uses the same colours and seed.
    brushedMetal(p, QRectF(0, 0, w, top), kFaceTop, kFaceBottom, 0x5eed);
    if (expanded) {
        brushedMetal(p, QRectF(0, top, w, h - top), QColor(0x22, 0x24, 0x28), QColor(0x18, 0x1a, 0x1d),
                     0xbeef);
        // Seam between the two halves.
        p.fillRect(QRectF(0, top - 1, w, 1), QColor(0, 0, 0, 200));
        p.fillRect(QRectF(0, top, w, 1), QColor(255, 255, 255, 22));
        const QRectF tray = pixelRect(kMutePanel);
        recess(p, tray, 5);
        // The carbon and its top shadow are clipped to the tray's inner rounded shape, one pixel
        // inside the recess.
        QPainterPath clip;
        clip.addRoundedRect(tray.adjusted(1, 1, -1, -1), 4, 4);
        p.save();
        p.setClipPath(clip);
        carbon(p, tray);
        QLinearGradient shade(tray.topLeft(), tray.topLeft() + QPointF(0, 6));
        shade.setColorAt(0, QColor(0, 0, 0, 150));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(tray, shade);
        p.restore();
        // The sockets the switches sit in; an empty one shows where a layer
        // has no sounds in the current set.
        for (int k = 0; k < 8; ++k) {
            // Eight sockets are drawn, one per mutePlace index 0 to 7, whether or not a switch
            // will sit there. The dotted line is what an empty socket shows.
            const QRectF well = pixelRect(mutePlace(k));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 14));
            p.drawRoundedRect(well.adjusted(-0.5, -0.5, 0.5, 0.5), 5.5, 5.5);
            p.setBrush(QColor(0x0c, 0x0d, 0x0f, 235));
            p.drawRoundedRect(well.adjusted(0, 0, 0, -0.5), 5, 5);
            QLinearGradient inner(well.topLeft(), well.topLeft() + QPointF(0, 5));
            inner.setColorAt(0, QColor(0, 0, 0, 160));
            inner.setColorAt(1, QColor(0, 0, 0, 0));
            p.setBrush(inner);
            p.drawRoundedRect(well.adjusted(1, 1, -1, -1.5), 4, 4);
            p.setPen(QPen(QColor(0x3a, 0x3e, 0x44), 1.0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(well.center().x() - 6, well.center().y() + 0.5),
                       QPointF(well.center().x() + 6, well.center().y() + 0.5));
        }
    }

    // Face edges: light above and left, dark below and right.
    p.setPen(Qt::NoPen);
    // Light lines on the top and left, dark on the right and bottom, drawn after the panels so
    // they lie on top.
    p.fillRect(QRectF(0, 0, w, 1), QColor(255, 255, 255, 30));
    p.fillRect(QRectF(0, 0, 1, h), QColor(255, 255, 255, 16));
    p.fillRect(QRectF(w - 1, 0, 1, h), QColor(0, 0, 0, 120));
    p.fillRect(QRectF(0, h - 1, w, 1), QColor(0, 0, 0, 150));
    Q_UNUSED(all);

    // Status display.
    displayGlass(p, pixelRect(kStatusDisplay), 4);

    // Brand plate.
    engravedText(p, pixelRect(kBrandPlate), QStringLiteral("RONKAVOX"), uiFont(8, QFont::Bold, 2.6));
}

// ---------------------------------------------------------------------------

QSize sizeOf(int n) {
    // Unknown numbers fall through to an empty size, which bitmap() turns into a null pixmap.
    if (n >= kKnobFirst && n < kKnobFirst + kKnobFrames) return pixelSize(MainControl::VolPic);
    if (n == kLampDark || n == kLampLit) return pixelSize(MainControl::Lump_green);
    if (n == kAdvCollapse || n == kAdvExpand) return pixelSize(MainControl::ADV);
    if (n == kCreditsVersion || n == kCreditsThanks) return pixelSize(MainControl::About_Image1);
    if (n >= kTabFirst && n <= kTabLast) return kTabSize;
    if (n >= kMuteFirst && n <= kMuteLast) return {kMuteWidthPx, kMuteHeightPx};
    if (n == kModeUser || n == kModeBuiltIn) return pixelSize(MainControl::Image_USER);
    if (n == kPortPressed || n == kPortReleased) return pixelSize(MainControl::Image_port);
    if (n == kEditPressed || n == kEditReleased) return pixelSize(MainControl::Image_edit);
    return {};
}

void drawNumbered(QPainter& p, int n) {
    // Knob frame n - kKnobFirst is the level drawn, so the first frame is level 0.
    if (n >= kKnobFirst && n < kKnobFirst + kKnobFrames) return drawKnob(p, n - kKnobFirst);
    switch (n) {
    case kLampDark: return drawLamp(p, false);
    case kLampLit: return drawLamp(p, true);
    case kAdvCollapse: return drawAdv(p, true);
    case kAdvExpand: return drawAdv(p, false);
    // The version text from the command-line module, converted as Latin-1.
    case kCreditsVersion: return drawCreditsVersion(p, QString::fromLatin1(cli::versionText().data(), qsizetype(cli::versionText().size())));
    case kCreditsThanks: return drawCreditsThanks(p);
    case kModeUser: return drawModeButton(p, true);
    case kModeBuiltIn: return drawModeButton(p, false);
    case kPortPressed:
    case kPortReleased:
        return drawCommandButton(p, pixelSize(MainControl::Image_port), QStringLiteral("PORT"), Icon::Port,
                                 n == kPortPressed, kCaption);
    case kEditPressed:
    case kEditReleased:
        return drawCommandButton(p, pixelSize(MainControl::Image_edit), QStringLiteral("EDIT"), Icon::Edit,
                                 n == kEditPressed, kCaption);
    default: break;
    }
    // Tabs and mute switches come in pairs of numbers, two per tab or layer. An odd number draws
    // the active tab or the switch in its on state.
    if (n >= kTabFirst && n <= kTabLast) return drawTab(p, (n - kTabFirst) / 2 + 1, (n % 2) == 1);
    if (n >= kMuteFirst && n <= kMuteLast) return drawMuteSwitch(p, (n - kMuteFirst) / 2, (n % 2) == 1);
}

// Rendered pictures per (key, ratio in thousandths). Emptied when the
// application object goes away, so no pixmap outlives the window system.
QHash<std::pair<int, int>, QPixmap>& pictureCache() {
    // A function-local static, built on first use.
    static QHash<std::pair<int, int>, QPixmap> cache;
    // Runs once, on the first call; the registered routine empties the cache when the application
    // object is destroyed.
    static const bool cleanup = [] {
        qAddPostRoutine([] { pictureCache().clear(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    return cache;
}

QPixmap cached(int key, qreal dpr, QSize size, void (*draw)(QPainter&, int)) {
    auto& cache = pictureCache();
    if (!(dpr > 0.0) || !std::isfinite(dpr)) dpr = 1.0;
    // The ratio is kept in thousandths, rounded: 1.25 becomes 1250, so ratios within half a
    // thousandth of each other share one entry.
    const std::pair<int, int> k{key, int(std::lround(dpr * 1000))};
    auto it = cache.constFind(k);
    // QPixmap copies share their data, so returning the cached one does not duplicate the pixels.
    if (it != cache.constEnd()) return *it;
    // draw is a plain function pointer, so only capture-free lambdas can be passed; the key
    // reaches it as its int argument.
    QPixmap pm = render(size, dpr, [&](QPainter& p) { draw(p, key); });
    cache.insert(k, pm);
    return pm;
}

// Keys for pictures without a number; they share the cache with the numbered pictures.
constexpr int kKeyBackgroundCollapsed = -1;
constexpr int kKeyBackgroundExpanded = -2;
constexpr int kKeyAbout = -3;

}  // namespace

QSize bitmapSize(int number) { return sizeOf(number); }

QPixmap bitmap(int number, qreal devicePixelRatio) {
    const QSize s = sizeOf(number);
    // An unknown number renders nothing, and nothing is cached for it.
    if (s.isEmpty()) return {};
    return cached(number, devicePixelRatio, s, [](QPainter& p, int n) { drawNumbered(p, n); });
}

QPixmap creditsPicture(const QString& version, qreal devicePixelRatio) {
    // Not cached, because the cache key would not capture the version text.
    return render(pixelSize(MainControl::About_Image1), devicePixelRatio,
                  [&](QPainter& p) { drawCreditsVersion(p, version); });
}

QPixmap mainBackground(bool expanded, qreal devicePixelRatio) {
    const int h = (expanded ? kMainExpandedHeight : kMainCollapsedHeight) / kTwipsPerPixel;
    // The key alone tells the draw routine which of the two faces to draw.
    return cached(expanded ? kKeyBackgroundExpanded : kKeyBackgroundCollapsed, devicePixelRatio,
                  QSize(kMainWidth / kTwipsPerPixel, h),
                  [](QPainter& p, int key) { drawBackground(p, key == kKeyBackgroundExpanded); });
}

QPixmap aboutButton(qreal devicePixelRatio) {
    return cached(kKeyAbout, devicePixelRatio, pixelSize(MainControl::About_2),
                  [](QPainter& p, int) { drawAboutButton(p); });
}

QFont mainTextFont(MainText which) {
    switch (which) {
    case MainText::CarName: return uiFont(11, QFont::Bold, 0.8);
    case MainText::Status: return uiFont(8, QFont::Bold, 1.6);
    case MainText::Knob: return uiFont(9, QFont::Bold, 0.3);
    }
    // Reached only for a value outside the enum's named cases; the same holds for the fallbacks
    // below.
    return uiFont(9);
}

QColor mainTextColor(MainText which) {
    switch (which) {
    case MainText::CarName: return QColor(0xff, 0xe8, 0xc0);
    case MainText::Status: return kAmber;
    case MainText::Knob: return kAmber;
    }
    return kAmber;
}

void drawMainText(QPainter& painter, const QRectF& rect, MainText which, const QString& text) {
    // The knob number is centred; the car name and the status start at the left.
    const int flags = which == MainText::Knob ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The font is narrowed for each text, so a long car name is squeezed down to the stretch limit
    // before it overflows.
    glowText(painter, rect, text, fitted(mainTextFont(which), text, rect.width()), mainTextColor(which), flags);
    painter.restore();
}

QString layerCaption(int layer) {
    const std::string_view caption = soundset::layerCaption(layer);
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

QColor faceColour(FaceColour which) {
    switch (which) {
    case FaceColour::Top: return kFaceTop;
    case FaceColour::Bottom: return kFaceBottom;
    case FaceColour::Edge: return kEdge;
    case FaceColour::Amber: return kAmber;
    case FaceColour::AmberDeep: return kAmberDeep;
    case FaceColour::Caption: return kCaption;
    case FaceColour::CaptionDim: return kCaptionDim;
    case FaceColour::Well: return QColor(0x12, 0x13, 0x15);
    }
    return kFaceTop;
}

void drawAppIcon(QPainter& p, qreal size) {
    p.save();
    p.setRenderHints(QPainter::Antialiasing);
    const qreal s = size;
    // Below 40 px the icon simplifies: fewer segments with flat ends, a wider ring band, and a
    // pointer that starts at the centre.
    const bool small = s < 40;
    // The tile: the window's face, a dark edge and a light rim at the top.
    const QRectF tile(s * 0.06, s * 0.06, s * 0.88, s * 0.88);
    const qreal radius = s * 0.2;
    p.setPen(Qt::NoPen);
    p.setBrush(kEdge);
    p.drawRoundedRect(tile, radius, radius);
    QLinearGradient face(tile.topLeft(), tile.bottomLeft());
    face.setColorAt(0, kFaceTop.lighter(125));
    face.setColorAt(1, kFaceBottom);
    p.setBrush(face);
    // The edge is at least 1 px and grows by one pixel per 64 px of icon size.
    const qreal edge = std::max<qreal>(1.0, s / 64);
    p.drawRoundedRect(tile.adjusted(edge, edge, -edge, -edge), radius - edge, radius - edge);

    // The LED ring: lit amber up to the pointer, red where the knob boosts,
    // dark beyond it.
    const QPointF c(s * 0.5, s * 0.53);
    const qreal rOut = s * 0.36, rIn = s * (small ? 0.26 : 0.29);
    // 8 segments under 40 px, 12 under 100 px, otherwise one per knob step.
    const int segments = small ? 8 : (s < 100 ? 12 : kKnobFrames - 1);
    const qreal pointerLevel = 0.72;
    for (int i = 0; i < segments; ++i) {
        // Each segment sits at the centre of its share of the sweep. With 8 segments the levels
        // run 0.0625 to 0.9375: segment 4 (0.5625) is amber, segment 5 (0.6875) red, segments 6
        // and 7 dark.
        const qreal level = (i + 0.5) / segments;
        const qreal a = knobAngle(level * (kKnobFrames - 1));
        const QColor col = level > pointerLevel ? QColor(0x3a, 0x3e, 0x44) : (level > 0.6 ? kRed : kAmber);
        p.setPen(QPen(col, std::max<qreal>(1.4, s * (small ? 0.09 : segments > 12 ? 0.035 : 0.055)), Qt::SolidLine,
                      small ? Qt::FlatCap : Qt::RoundCap));
        p.drawLine(polar(c, rIn, a), polar(c, rOut, a));
    }

    // The knob: a dark skirt and a metal cap lit from the top left.
    const qreal skirt = s * (small ? 0.22 : 0.235), cap = skirt * 0.8;
    p.setPen(Qt::NoPen);
    p.setBrush(kEdge);
    p.drawEllipse(c, skirt, skirt);
    QRadialGradient metal(c - QPointF(cap * 0.45, cap * 0.55), cap * 1.7);
    metal.setColorAt(0, QColor(0x9a, 0xa1, 0xaa));
    metal.setColorAt(0.55, QColor(0x4a, 0x4f, 0x56));
    metal.setColorAt(1, QColor(0x1c, 0x1e, 0x22));
    p.setBrush(metal);
    p.drawEllipse(c, cap, cap);
    // The pointer, at the end of the lit ring.
    const qreal a = knobAngle(pointerLevel * (kKnobFrames - 1));
    p.setPen(QPen(kAmber, std::max<qreal>(1.5, s * 0.06), Qt::SolidLine, Qt::RoundCap));
    // Small icons start the pointer at the centre; larger ones start it a quarter of the cap out.
    p.drawLine(polar(c, small ? 0.0 : cap * 0.25, a), polar(c, cap * 0.85, a));
    p.restore();
}

QIcon appIcon() {
    QIcon icon;
    // Each listed size gets its own pixmap, drawn at that size rather than scaled from one
    // picture.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        drawAppIcon(p, size);
        // Painting ends before the image is converted.
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void drawFace(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Uses the same colours and seed as the upper face of the window background.
    brushedMetal(painter, rect, kFaceTop, kFaceBottom, 0x5eed);
    painter.restore();
}

void drawDisplay(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    displayGlass(painter, rect, 4);
    painter.restore();
}

}  // namespace ronka::res
