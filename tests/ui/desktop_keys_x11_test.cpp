// The starter key on X11: a key held while another program's window has
// the keyboard is heard, as the simulator's driver holds it.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/qt/qt_services.h"

namespace ronka::ui {
namespace {

// A window of another program: its own connection to the X server, mapped
// and given the keyboard.
class OtherProgramsWindow {
public:
    OtherProgramsWindow() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c_, window_);
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // all done on the server
    }
    ~OtherProgramsWindow() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_) && window_ != 0; }
    bool hasTheKeyboard() const {
        xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const bool has = r && r->focus == window_;
        free(r);
        return has;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
};

// The key as another program's user types it: XTest through xdotool.
void xdotool(const std::string& args) {
    const std::string command = "xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Whether the condition holds within two seconds (the X server handles the
// fake key and our question on different connections).
bool within2s(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        QCoreApplication::processEvents();
        if (condition()) return true;
        QThread::msleep(10);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

TEST(DesktopKeysX11, AKeyHeldInAnotherProgramsWindowIsHeard) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QtKeyState keys;
    ASSERT_TRUE(keys.hearsOtherPrograms());
    OtherProgramsWindow other;
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.hasTheKeyboard());

    EXPECT_FALSE(keys.downOrPressedSinceLastQuery('I'));
    xdotool("keydown i");
    EXPECT_TRUE(within2s([&] { return keys.downOrPressedSinceLastQuery('I'); }));
    EXPECT_TRUE(keys.downOrPressedSinceLastQuery('I'));  // still held
    EXPECT_FALSE(keys.downOrPressedSinceLastQuery('J'));
    EXPECT_TRUE(other.hasTheKeyboard());
    xdotool("keyup i");
    EXPECT_TRUE(within2s([&] { return !keys.downOrPressedSinceLastQuery('I'); }));

    // The upper-case letter is the same key.
    xdotool("keydown shift+i");
    EXPECT_TRUE(within2s([&] { return keys.downOrPressedSinceLastQuery('I'); }));
    xdotool("keyup shift+i");
    EXPECT_TRUE(within2s([&] { return !keys.downOrPressedSinceLastQuery('I'); }));
}

}  // namespace
}  // namespace ronka::ui
