#pragma once
// The keyboard of the whole desktop: is a key held, whichever program has
// the keyboard? The simulator takes the keyboard while it is driven, so this
// is how the BF1 starter hears its key. Only some platforms let a program
// ask: X11 (the X server's keymap) and Windows (the asynchronous key
// state). Wayland lets no program read the keys of another, and the
// offscreen platform has no keyboard; there is none there.
//
// One implementation per platform, chosen by the build:
// desktop_keys_x11.cpp, desktop_keys_win.cpp, desktop_keys_none.cpp.

#include <memory>

#include "engine/key_state.h"

namespace ronka::ui {

// The query of the platform the application runs on, or nothing when it
// has none. Call once the application object exists.
std::unique_ptr<engine::KeyState> openDesktopKeys();

}  // namespace ronka::ui
