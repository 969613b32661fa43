#pragma once
// Pointer buttons as the windows' rules take them: a press or release
// reports one button, a move reports every button held, as bits.

namespace ronka::ui {

enum MouseButton : int {
    kLeftButton = 1,
    kRightButton = 2,
    kMiddleButton = 4,
};

}  // namespace ronka::ui
