// The car selection screen's rules: what a click does where, the tune and
// its switch, closing with and without a car, and the flag of unsaved
// changes.
#include "ui/carselect/carselect_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/pointer.h"

namespace ronka::ui::carselect {
namespace {

// Records what the screen asks of the program.
struct Host final : CarSelectHost {
    // Holds each host call by name in the order it was made, so a case can check the whole
    // sequence with one comparison against Calls.
    std::vector<std::string> calls;
    void createTune() override { calls.push_back("create"); }
    void playTune() override { calls.push_back("play"); }
    void stopTune() override { calls.push_back("stop"); }
    void releaseTune() override { calls.push_back("release"); }
    void loadCar(int car) override { calls.push_back("load " + std::to_string(car)); }
};

using Calls = std::vector<std::string>;

// The cases read selected, music and modified back after acting, so logic is expected to work on
// these members themselves. They are declared before logic so they are initialised before logic is
// built from them, and modified starts at 1 so a case can see whether loading clears it.
struct Screen {
    int32_t selected = 0, music = 1, modified = 1;
    Host host;
    CarSelectLogic logic{selected, music, modified, host};
    // Car and tune setting are written after logic is built but before load(). The calls load()
    // makes are then cleared, so each case sees only what its own action asks of the host.
    Screen(int32_t car, int32_t musicOn) {
        selected = car;
        music = musicOn;
        logic.load();
        host.calls.clear();
    }
};

TEST(CarSelectScreen, WhatAClickDoesWhere) {
    struct Case {
        const char* what;
        int32_t carBefore, musicBefore;
        int buttons;
        double x, y;
        int32_t carAfter, musicAfter;
        bool closed, loaded;
        Calls calls;
    };
    // Coordinates are in twips: 5000,3000 is the UFR cell (car 11), 1000,6000 the speaker,
    // 8999,6629 car 19 and 301,1000 car 1. Choosing a new car records "load" before "release",
    // while choosing the one already selected records "release" first.
    const Case cases[] = {
        {"a car cell loads the car and closes", 7, 1, kLeftButton, 5000, 3000, 11, 1, true, true,
         {"load 11", "release"}},
        {"the car already chosen closes at once and loads it again", 11, 1, kLeftButton, 5000, 3000, 11, 1, true, true,
         {"release", "load 11"}},
        {"the speaker switches the tune off", 7, 1, kLeftButton, 1000, 6000, 7, 0, false, false, {"stop"}},
        {"and on again", 7, 0, kLeftButton, 1000, 6000, 7, 1, false, false, {"play"}},
        {"below the grid the speaker still answers", 7, 1, kLeftButton, 1000, 6700, 7, 0, false, false, {"stop"}},
        {"the speaker zone reaches into column 1", 7, 0, kLeftButton, 2290, 5500, 7, 1, false, false, {"play"}},
        {"left of the grid nothing happens", 7, 1, kLeftButton, 200, 1000, 7, 1, false, false, {}},
        {"the middle button picks as the left one does", 0, 1, kMiddleButton, 8999, 6629, 19, 1, true, true,
         {"load 19", "release"}},
        {"left and right together pick too", 0, 1, kLeftButton | kRightButton, 301, 1000, 1, 1, true, true,
         {"load 1", "release"}},
        {"the right button alone closes once a car was chosen", 7, 1, kRightButton, 5000, 3000, 7, 1, true, false,
         {"release"}},
        {"and does nothing before", 0, 1, kRightButton, 5000, 3000, 0, 1, false, false, {}},
    };
    // Every case gets a fresh Screen, so no selection, tune state or call list leaks from one case
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s(c.carBefore, c.musicBefore);
        s.logic.click(c.buttons, c.x, c.y);
        EXPECT_EQ(s.selected, c.carAfter);
        EXPECT_EQ(s.music, c.musicAfter);
        // The view's tuneOn must mirror the music setting after every click, whether or not the
        // click changed it.
        EXPECT_EQ(s.logic.view().tuneOn, c.musicAfter != 0);
        EXPECT_EQ(s.logic.view().closed, c.closed);
        EXPECT_EQ(s.logic.view().loaded, c.loaded);
        // Loading a car counts as a fresh set; anything else keeps the flag.
        EXPECT_EQ(s.modified, c.loaded ? 0 : 1);
        // An empty Calls means the click asked nothing of the host at all.
        EXPECT_EQ(s.host.calls, c.calls);
    }
}

// load() always asks for the tune to be created, and asks for it to be played only when the music
// setting is nonzero.
TEST(CarSelectScreen, TheTunePlaysOnlyWhenWanted) {
    int32_t selected = 0, music = 1, modified = 0;
    Host host;
    CarSelectLogic logic(selected, music, modified, host);
    logic.load();
    EXPECT_EQ(host.calls, (Calls{"create", "play"}));

    // A second logic gets its own host so its calls are not mixed with the first one's.
    int32_t quiet = 0;
    Host host2;
    CarSelectLogic silent(selected, quiet, modified, host2);
    silent.load();
    EXPECT_EQ(host2.calls, (Calls{"create"})) << "switched off before: it stays off";
}

TEST(CarSelectScreen, EscapeAndTheCloseBoxActAsTheRightButton) {
    // No car was ever chosen: the editor has nothing to show, the screen stays.
    Screen none(0, 1);
    // closeRequested() reports whether the screen actually closed; with no car chosen it refuses
    // and asks nothing of the host.
    EXPECT_FALSE(none.logic.closeRequested());
    EXPECT_FALSE(none.logic.view().closed);
    EXPECT_TRUE(none.host.calls.empty()) << "the tune plays on";

    // With a car: the window goes and takes its tune with it; nothing loads.
    Screen chosen(7, 1);
    EXPECT_TRUE(chosen.logic.closeRequested());
    EXPECT_TRUE(chosen.logic.view().closed);
    EXPECT_FALSE(chosen.logic.view().loaded);
    EXPECT_EQ(chosen.modified, 1);
    // Closing this way only releases the tune; the modified flag stays 1 because no car was
    // loaded.
    EXPECT_EQ(chosen.host.calls, (Calls{"release"}));
    // Closed is closed: nothing more is released or loaded.
    EXPECT_TRUE(chosen.logic.closeRequested());
    // A click on a car after closing must add no call, so the list still holds the single release.
    chosen.logic.click(kLeftButton, 5000, 3000);
    EXPECT_EQ(chosen.host.calls, (Calls{"release"}));
}

// hover() only changes the highlight in the view; the car and tune are not touched.
TEST(CarSelectScreen, HoveringLightsTheCellUnderThePointer) {
    Screen s(7, 1);
    s.logic.hover(5000, 3000);
    ASSERT_TRUE(s.logic.view().highlight.cell);
    // 5000,3000 lies in column 2, row 2, so the highlighted box is that cell's.
    EXPECT_EQ(*s.logic.view().highlight.cell, highlightBox(2, 2));
    EXPECT_EQ(s.logic.view().highlight.back, kHoverBack);
    // Moving outside the grid drops the cell and puts the background back to the plain colour.
    s.logic.hover(200, 1000);
    EXPECT_FALSE(s.logic.view().highlight.cell);
    EXPECT_EQ(s.logic.view().highlight.back, kPlainColour);
}

}  // namespace
}  // namespace ronka::ui::carselect
