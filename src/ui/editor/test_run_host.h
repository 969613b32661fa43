#pragma once
// What the editor's test run needs of the program: the engine taking the
// datagrams with the editor's set and giving them back, the editor window
// moved out of the way and back, the small window test_end that ends the
// run, and the UP_DOWN click.

#include "ui/editor/test_run_layout.h"

namespace ronka::ui::editor {

// Where the editor goes, with the position the rules give it.
enum class EditorPlacement {
    Lowered,  // down to the bottom edge, out of the way
    Raised,   // UP_DOWN while lowered
    Centred,  // the end of the run: restored, raised and given the focus
};

class TestRunHost {
public:
    virtual ~TestRunHost() = default;
    // The engine takes the datagrams again and plays the editor's record and
    // slots (its derived values taken from that record for the edited car).
    virtual void startEngineTestRun() = 0;
    // The loops and the fuel warning the engine left playing stop; the
    // editor owns the buffers again.
    virtual void endEngineTestRun() = 0;
    // ui_snd_106 as UP_DOWN plays it: raising at full level, lowering at the
    // recording's own rate.
    virtual void playUpDownClick(bool raising) = 0;
    // The available area of the screen that holds the editor, in twips.
    virtual TwipArea screenArea() = 0;
    // Moves the editor window to `at` (twips). Where the window system does
    // not let a program move its windows, Lowered minimises the editor and
    // the other two restore it.
    virtual void placeEditor(TwipPosition at, EditorPlacement how) = 0;
    // test_end, modeless; its unloading (a click on it, its close) ends the
    // test run through EditorLogic::endTestRun.
    virtual void showTestEnd() = 0;
    // Unloads test_end if it is open (the test run ended otherwise).
    virtual void closeTestEnd() = 0;
};

}  // namespace ronka::ui::editor
