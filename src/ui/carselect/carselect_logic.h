#pragma once
// The car selection screen Car_Select_splash: a modal window showing the
// 19 cars as one picture (car_grid.h has its zones and cells) on which the
// user picks the car whose set the editor works on. A looping tune plays
// while it is open; the speaker cell switches it off and on. A click on a
// car loads that car for editing and closes the window; a right click, the
// close box or Escape close it without a choice, but only once a car has
// been chosen before (the editor has nothing to show without one).
//
// In:  the window's load, pointer moves and clicks in twips over the
//      picture, the request to close (Escape, the close box).
// Out: CarSelectView (the hover highlight, the tune's state, closed or
//      not); selected_car, select_music_on and modified_flag of the program;
//      the host's tune and car load.

#include <cstdint>

#include "ui/carselect/car_grid.h"

namespace ronka::ui::carselect {

// What the screen needs of the program.
class CarSelectHost {
public:
    virtual ~CarSelectHost() = default;
    // The tune (WAVE resource 105): made when the window loads, released
    // when it closes. Playing and stopping a tune that could not be made do
    // nothing; releasing twice is harmless.
    virtual void createTune() = 0;
    virtual void playTune() = 0;  // looping from the start at -500
    virtual void stopTune() = 0;
    virtual void releaseTune() = 0;  // silenced (-10000), then freed
    // Loads car 1..19 for editing: its slots, its set file (or the question
    // to create one), its volume knob, the main window's mute panel.
    virtual void loadCar(int car) = 0;
};

// Everything the window shows.
struct CarSelectView {
    Highlight highlight;  // of the cell under the pointer
    bool tuneOn = true;   // select_music_on: the speaker cell shows the tune on or off
    bool closed = false;  // the window is to be hidden (and deleted later)
    bool loaded = false;  // a car was loaded: the editor refreshes for it
};

class CarSelectLogic {
public:
    // The program's selected_car (0 none, 1..19), select_music_on (kept
    // across openings) and modified_flag.
    CarSelectLogic(int32_t& selected_car, int32_t& select_music_on, int32_t& modified_flag, CarSelectHost& host);

    // The window loads: the tune is made and, if wanted, started.
    void load();
    // The pointer moved over the picture (twips).
    void hover(double x, double y);
    // A click over the picture: `buttons` are the bits of MouseButton
    // (ui/pointer.h) that made it. The right button alone closes the window
    // once a car was chosen before; any other click toggles the tune on the
    // speaker, picks a car in a car cell and does nothing elsewhere.
    void click(int buttons, double x, double y);
    // Escape or the close box: closes the window (releasing the tune) once a
    // car was chosen before, as the right button does. True when it closed.
    bool closeRequested();

    const CarSelectView& view() const { return view_; }

private:
    int32_t& selected_car_;
    int32_t& select_music_on_;
    int32_t& modified_flag_;
    CarSelectHost& host_;
    CarSelectView view_;
};

}  // namespace ronka::ui::carselect
