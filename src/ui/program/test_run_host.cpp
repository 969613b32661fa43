/*
 * Connects the editor's test run to the program. Start and end go to the program's engine, the
 * editor window is placed on its screen in twips, and a click sounds for UP_DOWN. At most one
 * test_end window is opened beside the main window. A QPointer tracks that window, so it reads
 * null once Qt deletes it. The window's callback does nothing until setEditor has given it the
 * editor logic.
 */
#include "ui/program/test_run_host.h"

namespace ronka::ui {

ProgramTestRunHost::~ProgramTestRunHost() {
    // The editor goes: its test_end must not call back into it.
    if (testEnd_) delete testEnd_.data();
}

void ProgramTestRunHost::playUpDownClick(bool raising) {
    const audio::SoundBuffer click = program_.state().uiSound(editor::kClickSound);
    if (raising) {
        sound_.dsPlayEx(click, 0, 0, 0);
    } else {
        sound_.dsSetFrequency(click, 44100);
        sound_.dsPlayNR(click);
    }
}

editor::TwipArea ProgramTestRunHost::screenArea() {
    return window_ ? window_->screenTwips() : editor::TwipArea{};
}

void ProgramTestRunHost::placeEditor(editor::TwipPosition at, editor::EditorPlacement how) {
    if (window_) window_->placeTwips(at, how);
}

void ProgramTestRunHost::showTestEnd() {
    // A second call while test_end is open does nothing.
    if (testEnd_) return;
    testEnd_ = new editor::TestEndWindow(mainWindow_, [this] {
        if (!logic_) return;
        logic_->endTestRun();
        if (window_) window_->follow();
    });
    testEnd_->open();
}

void ProgramTestRunHost::closeTestEnd() {
    if (testEnd_) testEnd_->unload();
}

}  // namespace ronka::ui
