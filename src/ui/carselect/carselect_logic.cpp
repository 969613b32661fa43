/*
 * Keeps the car selection screen's state and turns the window's events into changes to the
 * program's variables and calls on the host. load makes the tune, hover sets the highlight, click
 * toggles the tune or picks a car, and closeRequested closes only once a car has been chosen. Once
 * view_.closed is set, hover and click do nothing, and the window hides itself when it sees the
 * flag.
 */
#include "ui/carselect/carselect_logic.h"

#include "ui/pointer.h"

namespace ronka::ui::carselect {

CarSelectLogic::CarSelectLogic(int32_t& selected_car, int32_t& select_music_on, int32_t& modified_flag,
                               CarSelectHost& host)
    : selected_car_(selected_car), select_music_on_(select_music_on), modified_flag_(modified_flag), host_(host) {
    // The view matches the saved setting even before load runs.
    view_.tuneOn = select_music_on_ != 0;
}

void CarSelectLogic::load() {
    host_.createTune();
    // Only the value 1 starts the tune, while tuneOn treats any nonzero value as on.
    if (select_music_on_ == 1) host_.playTune();
    view_.tuneOn = select_music_on_ != 0;
}

void CarSelectLogic::hover(double x, double y) {
    if (!view_.closed) view_.highlight = hoverHighlight(x, y);
}

void CarSelectLogic::click(int buttons, double x, double y) {
    if (view_.closed || buttons == 0) return;
    // Only the right button alone closes; right together with another button falls through to the
    // zone test like a left click.
    if (buttons == kRightButton) {
        closeRequested();
        return;
    }
    const GridHit hit = clickHit(x, y);
    if (hit.zone == Zone::Speaker) {
        if (select_music_on_ != 0) {
            host_.stopTune();
            select_music_on_ = 0;
        } else {
            host_.playTune();
            select_music_on_ = 1;
        }
        view_.tuneOn = select_music_on_ != 0;
    }
    // A speaker hit returns on the next line, because its zone is not Car; a car zone reporting
    // car 0 is ignored too.
    const int32_t before = selected_car_;
    if (hit.zone != Zone::Car || hit.car == 0) return;
    selected_car_ = hit.car;
    // The car already chosen: the window goes at once, and the car is
    // loaded again all the same.
    const bool same = selected_car_ == before;
    // A repeated car closes before loadCar and a new car closes after it; either way the window
    // ends closed, loaded is set and modified_flag is 0.
    if (same) {
        host_.releaseTune();
        view_.closed = true;
    }
    host_.loadCar(selected_car_);
    view_.loaded = true;
    modified_flag_ = 0;
    if (!same) {
        host_.releaseTune();
        view_.closed = true;
    }
}

bool CarSelectLogic::closeRequested() {
    if (view_.closed) return true;
    // With no car chosen yet (0), the request is refused and the window stays open.
    if (selected_car_ == 0) return false;
    host_.releaseTune();
    view_.closed = true;
    return true;
}

}  // namespace ronka::ui::carselect
