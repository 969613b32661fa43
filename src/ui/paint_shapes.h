#pragma once
// Plain values for what the windows paint: a colour and a rounded rectangle
// in pixels of a drawing surface. Qt-free, so that window rules can say what
// to draw and be tested without a display; the widgets turn them into
// QColor and QPainter::drawRoundedRect.

#include <cstdint>

namespace ronka::ui {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

// A rectangle by its edges, in pixels from the surface's top-left corner,
// the way the drawing calls take them: it covers left..right and
// top..bottom, with corners rounded by an ellipse of corner x corner pixels.
// Edges may lie outside the surface (the painter clips).
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool operator==(const PixelBox&) const = default;
};

}  // namespace ronka::ui
