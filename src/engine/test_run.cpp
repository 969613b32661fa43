#include "engine/engine.h"

namespace ronka::engine {

void Engine::startTestRun() {
    st_.edit_mode = 0;
    st_.test_run = 1;
    st_.last_car_code = kCarCodeReload;
    st_.derived = deriveValues(st_.record, st_.selected_car);
}

void Engine::endTestRun() {
    audio::SoundLibrary& lib = sv_.sound;
    audio::Batch batch(lib);
    for (int i : soundset::loopSlots()) lib.dsStop(st_.slot(i));
    lib.dsStop(st_.slot(soundset::slot::fuel));
    // The dash-light loops are no editor sound, and with datagrams ignored
    // nothing would ever stop them.
    lib.dsStop(st_.system.revlimiter);
    lib.dsStop(st_.system.tc);
    sv_.fuelTimer.setEnabled(false);
    st_.edit_mode = 1;
    st_.test_run = 0;
}

}  // namespace ronka::engine
