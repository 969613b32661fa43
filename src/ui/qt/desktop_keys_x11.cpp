// X11: the X server's keymap, asked over the connection Qt already has.
// Under any other Qt platform (Wayland, offscreen) there is no connection
// and so no query.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ui/qt/desktop_keys.h"

namespace ronka::ui {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

class X11Keys final : public engine::KeyState {
public:
    explicit X11Keys(xcb_connection_t* c) : c_(c) { mapLetters(); }

    // X reports keys held, not presses since a previous question: a tap
    // that falls wholly between two questions is not seen.
    bool downOrPressedSinceLastQuery(char key) override {
        if (key < 'A' || key > 'Z') return false;
        const std::vector<xcb_keycode_t>& codes = codes_[static_cast<std::size_t>(key - 'A')];
        if (codes.empty()) return false;
        const Reply<xcb_query_keymap_reply_t> map(xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr));
        if (!map) return false;
        for (const xcb_keycode_t code : codes)
            if (map->keys[code / 8] & (1u << (code % 8))) return true;
        return false;
    }

private:
    // The keys that type each letter in the first group of the keyboard
    // layout (as Windows asks by the letter's virtual key).
    void mapLetters() {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        if (!setup || setup->max_keycode < setup->min_keycode) return;
        const xcb_keycode_t first = setup->min_keycode;
        const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
        const Reply<xcb_get_keyboard_mapping_reply_t> map(
            xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, first, count), nullptr));
        if (!map || map->keysyms_per_keycode == 0) return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        const int perKey = map->keysyms_per_keycode;
        const int total = xcb_get_keyboard_mapping_keysyms_length(map.get());
        for (int k = 0; k < count; ++k) {
            for (int col = 0; col < perKey && col < 2 && k * perKey + col < total; ++col) {
                // Latin letters' keysyms are their ASCII codes.
                const xcb_keysym_t s = syms[k * perKey + col];
                const xcb_keysym_t upper = s >= 'a' && s <= 'z' ? s - 'a' + 'A' : s;
                if (upper < 'A' || upper > 'Z') continue;
                auto& codes = codes_[upper - 'A'];
                const auto code = static_cast<xcb_keycode_t>(first + k);
                if (codes.empty() || codes.back() != code) codes.push_back(code);
            }
        }
    }

    xcb_connection_t* c_;
    std::array<std::vector<xcb_keycode_t>, 26> codes_;
};

}  // namespace

std::unique_ptr<engine::KeyState> openDesktopKeys() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return nullptr;
    return std::make_unique<X11Keys>(c);
}

}  // namespace ronka::ui
