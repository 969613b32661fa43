/*
 * Derives the look of every window except the main one from the resource face colours.
 * productPalette maps those colours onto the palette roles that plain Fusion widgets use.
 * productStyleSheet fills a sheet template whose placeholders %1 to %8 stand for the same colours.
 * applyProductLook installs Fusion, then the palette, then the sheet, all application-wide.
 */
#include "ui/qt/style.h"

#include <QApplication>
#include <QStyleFactory>

#include "resources/bitmaps.h"

namespace ronka::ui {

namespace {

using res::FaceColour;
using res::faceColour;

// Gives "#rrggbb"; any alpha in the colour is dropped.
QString hex(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

QPalette productPalette() {
    const QColor face = faceColour(FaceColour::Top);
    const QColor well = faceColour(FaceColour::Well);
    const QColor text = faceColour(FaceColour::Caption);
    const QColor dim = faceColour(FaceColour::CaptionDim);
    const QColor amber = faceColour(FaceColour::Amber);

    QPalette p;
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, well);
    // Alternate rows in item views are a shade darker than the window face.
    p.setColor(QPalette::AlternateBase, face.darker(115));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, dim);
    // Buttons are a shade lighter than the face, so they stand out when the sheet does not draw
    // them.
    p.setColor(QPalette::Button, face.lighter(115));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, amber);
    p.setColor(QPalette::Highlight, amber);
    // Selected text uses the dark edge colour so it can be read against the amber highlight.
    p.setColor(QPalette::HighlightedText, faceColour(FaceColour::Edge));
    p.setColor(QPalette::Link, amber);
    p.setColor(QPalette::ToolTipBase, well);
    p.setColor(QPalette::ToolTipText, text);
    // The bevel roles rise and fall from the face colour (Light 160, Midlight 130, Mid darker
    // 130). Dark is taken from the bottom face instead, so the lower edges of 3D frames follow the
    // face's gradient.
    p.setColor(QPalette::Light, face.lighter(160));
    p.setColor(QPalette::Midlight, face.lighter(130));
    p.setColor(QPalette::Mid, face.darker(130));
    p.setColor(QPalette::Dark, faceColour(FaceColour::Bottom).darker(130));
    p.setColor(QPalette::Shadow, faceColour(FaceColour::Edge));
    // The two-argument setColor calls above set every colour group. Here only the Disabled group
    // is overridden, so disabled text in all three text roles turns to the dim caption colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    p.setColor(QPalette::Disabled, QPalette::Highlight, dim);
    return p;
}

// The gradients on buttons, slider handles and scrollbar handles are fixed hex colours, not
// placeholders, so changing a face colour does not change them.
QString productStyleSheet() {
    // %1 face top, %2 face bottom, %3 edge, %4 amber, %5 amber deep,
    // %6 caption, %7 dim caption, %8 well.
    static const char* const kSheet = R"(
QDialog, QMessageBox {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
}
QLabel { color: %6; background: transparent; }
QLabel[role="caption"] { color: %7; font-size: 10px; font-weight: bold; letter-spacing: 1.5px; }
QToolTip {
    color: %6; background: %8; border: 1px solid %5; padding: 3px 5px;
}

QPushButton {
    color: %6; font-weight: bold; letter-spacing: 1px;
    min-width: 72px; min-height: 22px; padding: 2px 14px;
    border: 1px solid %3; border-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4c5158, stop:0.5 #363a40, stop:1 #272a2f);
}
QPushButton:hover { border-color: #5a4a30; }
QPushButton:focus { border-color: %5; }
QPushButton:default { border-color: %5; }
QPushButton:pressed {
    color: %4;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #17191c, stop:1 #2a2d32);
}
QPushButton:disabled { color: %7; }

QLineEdit, QListView, QListWidget {
    color: %6; background: %8;
    border: 1px solid %3; border-radius: 3px;
    selection-background-color: %4; selection-color: %3;
}
QLineEdit { min-height: 22px; padding: 0 6px; }
QComboBox { min-height: 22px; }
QLineEdit:focus, QListView:focus, QListWidget:focus { border-color: %5; }
QListView::item, QListWidget::item { padding: 1px 2px; border-left: 2px solid transparent; }
QListView::item:selected, QListWidget::item:selected {
    color: %4; background: rgba(255, 176, 46, 48); border-left: 2px solid %4;
}
QListView::item:hover:!selected, QListWidget::item:hover:!selected { background: rgba(255, 255, 255, 12); }
QComboBox QAbstractItemView {
    color: %6; background: %8; border: 1px solid %5;
    selection-background-color: %4; selection-color: %3;
}

QCheckBox { color: %6; spacing: 7px; }
QCheckBox::indicator {
    width: 13px; height: 13px; border: 1px solid %3; border-radius: 3px; background: %8;
}
QCheckBox::indicator:checked {
    background: qradialgradient(cx:0.5, cy:0.4, radius:0.7, stop:0 #ffe2a8, stop:0.45 %4, stop:1 %5);
}
QCheckBox::indicator:focus { border-color: %5; }

QSlider::groove:horizontal {
    height: 6px; border: 1px solid %3; border-radius: 3px; background: %8;
}
QSlider::sub-page:horizontal {
    border: 1px solid %3; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %5, stop:1 %4);
}
QSlider::handle:horizontal {
    width: 12px; margin: -6px 0; border: 1px solid %3; border-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7e858e, stop:0.5 #4a4f56, stop:1 #2c2f34);
}
QSlider::handle:horizontal:focus { border-color: %5; }

QScrollBar:vertical, QScrollBar:horizontal { background: %8; border: none; margin: 0; }
QScrollBar:vertical { width: 10px; }
QScrollBar:horizontal { height: 10px; }
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: #4a4f56; border-radius: 4px; margin: 2px;
}
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::handle:hover { background: %5; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";
    // Multi-argument arg() replaces %1 to %8 in a single pass, so a substituted value is never
    // scanned again. The argument order must follow the legend above: changing it repaints
    // different widgets.
    return QString::fromLatin1(kSheet)
        .arg(hex(faceColour(FaceColour::Top)), hex(faceColour(FaceColour::Bottom)), hex(faceColour(FaceColour::Edge)),
             hex(faceColour(FaceColour::Amber)), hex(faceColour(FaceColour::AmberDeep)),
             hex(faceColour(FaceColour::Caption)), hex(faceColour(FaceColour::CaptionDim)),
             hex(faceColour(FaceColour::Well)));
}

void applyProductLook(QApplication& app) {
    // create() returns null when Fusion is not available. The current style is then kept, but the
    // palette and the sheet are still applied.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(productPalette());
    // Set after the palette: where a sheet rule and a palette role both apply, Qt uses the sheet
    // rule.
    app.setStyleSheet(productStyleSheet());
}

}  // namespace ronka::ui
