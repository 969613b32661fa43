/*
 * Runs the unloaded callback at most once, however often unload is called.
 */
#include "ui/editor/test_end_logic.h"

namespace ronka::ui::editor {

void TestEndLogic::unload() {
    if (closed_) return;
    closed_ = true;
    if (unloaded_) unloaded_();
}

}  // namespace ronka::ui::editor
