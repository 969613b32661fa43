#pragma once
// Qt's mouse buttons as the windows' rules take them (ui/pointer.h).

#include <Qt>

#include "ui/pointer.h"

namespace ronka::ui {

// The one button a press or release reports; 0 for any other button.
inline int buttonBit(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
    }
}

// Every button a move reports held.
inline int buttonBits(Qt::MouseButtons bs) {
    int bits = 0;
    if (bs & Qt::LeftButton) bits |= kLeftButton;
    if (bs & Qt::RightButton) bits |= kRightButton;
    if (bs & Qt::MiddleButton) bits |= kMiddleButton;
    return bits;
}

}  // namespace ronka::ui
