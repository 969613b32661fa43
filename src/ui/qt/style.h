#pragma once
// The product's look for every window but the main one, which paints its
// own face: message boxes, questions, the port dialog, the import window.
// Dark metal from the main window's palette, light lettering, amber for
// what is chosen, pressed or has the keyboard.

#include <QPalette>
#include <QString>

class QApplication;

namespace ronka::ui {

QPalette productPalette();
QString productStyleSheet();

// Fusion with the palette and the style sheet, for the whole application.
// Called once, before the first window is made.
void applyProductLook(QApplication& app);

}  // namespace ronka::ui
