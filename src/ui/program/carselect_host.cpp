/*
 * Runs the car selection screen over the program. The host loads the tune into a sound buffer,
 * plays it looping at a fixed volume and stops it when the screen asks, and passes a car click to
 * loadCarForEditing. openCarSelection builds the host, logic and window on the stack and runs the
 * window. It then reports whether a car was loaded; the window goes before the host, whose
 * destructor releases the tune.
 */
#include "ui/program/carselect_host.h"

#include "resources/sound_numbers.h"
#include "ui/carselect/carselect.h"
#include "ui/program/edit_car.h"

namespace ronka::ui {

namespace {
constexpr int kTuneNumber = res::snd::kTune;
constexpr int32_t kTuneVolume = -500;
constexpr int32_t kSilent = -10000;
}  // namespace

ProgramCarSelectHost::~ProgramCarSelectHost() { releaseTune(); }

void ProgramCarSelectHost::createTune() {
    releaseTune();
    const auto bytes = app::readInterfaceSound(sv_.program.dataRoot(), kTuneNumber);
    // Without the sound's bytes no buffer is made.
    if (!bytes.empty()) tune_ = sv_.sound.dsCreateDSB(bytes, 1, nullptr);
}

void ProgramCarSelectHost::playTune() { sv_.sound.dsPlayLoopingEx(tune_, kTuneVolume, 0, 0); }

void ProgramCarSelectHost::stopTune() { sv_.sound.dsStop(tune_); }

void ProgramCarSelectHost::releaseTune() {
    // 0 means no buffer was made, so there is nothing to silence or free.
    if (tune_ == 0) return;
    sv_.sound.dsSetVolume(tune_, kSilent);
    sv_.sound.dsFree(tune_);
}

void ProgramCarSelectHost::loadCar(int car) { loadCarForEditing(sv_, car); }

CarSelection openCarSelection(const SlotFileServices& services, QWidget* parent) {
    app::AppState& s = services.program.state();
    ProgramCarSelectHost host(services);
    carselect::CarSelectLogic logic(s.engine.selected_car, s.select_music_on, s.modified_flag, host);
    // Unloaded, the window hides itself (from inside its handler, which is
    // harmless); it goes when this returns, with no handler of it running.
    carselect::CarSelectWindow window(logic, parent);
    window.run();
    // loaded is read from the logic after the window has run and closed.
    return {logic.view().loaded};
}

}  // namespace ronka::ui
