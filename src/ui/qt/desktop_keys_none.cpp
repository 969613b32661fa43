// Platforms without a query of the whole desktop's keyboard: the program
// hears only the keys its own windows receive.

#include "ui/qt/desktop_keys.h"

namespace ronka::ui {

std::unique_ptr<engine::KeyState> openDesktopKeys() { return nullptr; }

}  // namespace ronka::ui
