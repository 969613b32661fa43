#include "engine/engine.h"
#include "engine/layer_buffers.h"

namespace ronka::engine {

namespace {
namespace slot = soundset::slot;
}  // namespace

void Engine::onWatchdogTick() {
    // A datagram since the last tick: the simulator is alive, look again next tick.
    if (st_.watchdog_time != 0) {
        st_.watchdog_time = 0;
        return;
    }
    // The simulator paused or quit: silence the loops without stopping them,
    // so the next datagram brings the sound straight back. One-shots, the
    // valve and the fuel warning's buffer are left to end by themselves.
    audio::SoundLibrary& lib = sv_.sound;
    audio::Batch batch(lib);
    // The built-in brake and road-noise loops are left alone.
    for (int b : builtinBandLoops()) lib.dsSetVolume(st_.builtinBuffer(b), kSilent);
    for (int i : soundset::loopSlots()) lib.dsSetVolume(st_.slot(i), kSilent);
    // The dash-light loops too: a pit limiter or traction control held at
    // full level while the simulator is paused would never end.
    lib.dsSetVolume(st_.system.revlimiter, kSilent);
    lib.dsSetVolume(st_.system.tc, kSilent);
    sv_.fuelTimer.setEnabled(false);
    st_.watchdog_time = 0;
}

void Engine::onFuelTimerTick() {
    audio::SoundLibrary& lib = sv_.sound;
    audio::Batch batch(lib);
    const audio::SoundBuffer fuel = st_.slot(slot::fuel);
    lib.dsSetVolume(fuel, st_.record.fuel_vol());
    lib.dsPlayNR(fuel);
}

}  // namespace ronka::engine
