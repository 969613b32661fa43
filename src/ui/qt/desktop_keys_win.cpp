// Windows: the system's asynchronous key state.

#include <windows.h>

#include <memory>

#include "ui/qt/desktop_keys.h"

namespace ronka::ui {

namespace {

class WindowsKeys final : public engine::KeyState {
public:
    // The letters are their own virtual-key codes. The high bit says the
    // key is down, the low bit that it was pressed since the last call.
    bool downOrPressedSinceLastQuery(char key) override {
        if (key < 'A' || key > 'Z') return false;
        return (GetAsyncKeyState(key) & 0x8001) != 0;
    }
};

}  // namespace

std::unique_ptr<engine::KeyState> openDesktopKeys() { return std::make_unique<WindowsKeys>(); }

}  // namespace ronka::ui
