#pragma once
// test_end: the small window of a test run. It opens 600 twips right of and
// 2000 twips above the main window, kept inside the available area of its
// screen, so that there is always a visible way to end the run. A press
// anywhere on it, or its close, unloads it; unloading ends the test run,
// once.

#include <functional>
#include <string_view>

#include "ui/editor/test_run_layout.h"

namespace ronka::ui::editor {

class TestEndLogic {
public:
    static constexpr TwipSize kSize{2700, 960};  // 180 x 64 pixels
    static constexpr std::string_view kTitle = "TEST RUN";
    static constexpr std::string_view kHint = "click here to end";

    explicit TestEndLogic(std::function<void()> unloaded) : unloaded_(std::move(unloaded)) {}

    // Where it opens: the main window's position and the available area of
    // the main window's screen, in twips.
    static TwipPosition load(TwipPosition mainWindow, TwipArea screen) {
        return testEndPosition(mainWindow, kSize, screen);
    }
    void press() { unload(); }
    void unload();
    bool closed() const { return closed_; }

private:
    std::function<void()> unloaded_;
    bool closed_ = false;
};

}  // namespace ronka::ui::editor
