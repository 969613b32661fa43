#pragma once
// The program's pictures, addressed by their numbers (picture_numbers.h),
// drawn with QPainter as vectors so they stay sharp at any display scaling.
//
// Sizes are logical pixels. A picture rendered for a device pixel ratio r has
// r times as many device pixels and carries r as its own ratio, so painting
// it at its logical size is pixel-exact. Rendered pictures are cached per
// (number, ratio). Must be called on the GUI thread after the application
// object exists.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

#include "resources/picture_numbers.h"

class QPainter;

namespace ronka::res {

// Logical size of picture `number`; an empty size for numbers that do not exist.
QSize bitmapSize(int number);

// Picture `number`, or a null pixmap for numbers that do not exist.
QPixmap bitmap(int number, qreal devicePixelRatio = 1.0);

// The version-and-author credits with another version text (bitmap 148 shows
// the version of this build). Not cached.
QPixmap creditsPicture(const QString& version, qreal devicePixelRatio = 1.0);

// The main window's face, 202 x 145 collapsed or 202 x 250 expanded, with the
// status display, the knob readout well and (expanded) the mute panel.
QPixmap mainBackground(bool expanded, qreal devicePixelRatio = 1.0);

// The About button's picture (About_2).
QPixmap aboutButton(qreal devicePixelRatio = 1.0);

// Texts the main window draws over its background.
enum class MainText {
    CarName,  // Label2
    Status,   // Label3
    Knob,     // vol_no
};
QFont mainTextFont(MainText which);
QColor mainTextColor(MainText which);
// Draws `text` into `rect` (logical pixels) in the style of `which`.
void drawMainText(QPainter& painter, const QRectF& rect, MainText which, const QString& text);

// The layer captions of the mute switches, k = 0..7.
QString layerCaption(int layer);

// The main window's colours, which the other windows take up.
enum class FaceColour {
    Top,         // the face, top of its gradient
    Bottom,      // the face, bottom of its gradient
    Edge,        // outlines
    Amber,       // levels, display text, the accent
    AmberDeep,   // the accent's darker end
    Caption,     // light lettering
    CaptionDim,  // lettering of what is off
    Well,        // inside a display or a field
};
QColor faceColour(FaceColour which);

// The other windows' faces: brushed metal as behind the knob, and the
// amber display glass (text in it: drawMainText with MainText::Status or
// CarName).
void drawFace(QPainter& painter, const QRectF& rect);
void drawDisplay(QPainter& painter, const QRectF& rect);

// The program's icon (desktop menu, window, task bar): the volume knob with
// its LED ring on a tile of the window's face, drawn into the square
// (0, 0, size, size). Small sizes get fewer, bolder details. Only solid
// colours and linear and radial gradients, so that it draws the same into
// an SVG file.
void drawAppIcon(QPainter& painter, qreal size);
// The icon at the usual sizes, for the window.
QIcon appIcon();

}  // namespace ronka::res
