#pragma once
// The sound engine: turns every OutGauge datagram into sound-library calls.
// It loads the car's sounds when the car in the datagrams changes, runs the
// sound layers, keeps the main window's status texts and mute panel up to
// date, and silences the loops when the datagrams stop (the watchdog).
//
// The application owns the EngineState (with the settings' knob and layer
// tables) and the services, builds one Engine over them and calls:
//   onDatagram    for every datagram the socket receives,
//   onWatchdogTick  on every tick of the 100 ms watchdog timer,
//   onFuelTimerTick on every tick of the fuel-warning timer it passed in.
// The sound set editor calls startTestRun and endTestRun around a test run.
// Everything runs on one thread.

#include <cstdint>
#include <span>
#include <string>

#include "audio/sound_library.h"
#include "core/messages.h"
#include "engine/engine_state.h"
#include "engine/key_state.h"
#include "engine/random_source.h"
#include "engine/status_view.h"
#include "engine/timer.h"
#include "telemetry/outgauge.h"

namespace ronka::engine {

struct EngineServices {
    audio::SoundLibrary& sound;
    Messages& messages;
    Timer& fuelTimer;      // repeats the low-fuel warning; the engine sets its interval and switch
    RandomSource& random;  // one-shot chances and variations
    KeyState& keys;        // the BF1 starter key
    StatusView& view;      // the main window's texts, mute panel, knob and caution notice
    // Where the files are (see core/program_folders.h): the built-in sets and
    // the system sounds come from the data folder, the user's sets from the
    // user folder. Both are the same folder unless the program is installed.
    std::string dataRoot;
    std::string userRoot;
};

class Engine {
public:
    Engine(EngineState& state, EngineServices services);

    // One received datagram. Shorter than an OutGauge datagram: ignored.
    void onDatagram(std::span<const uint8_t> data);
    // One decoded datagram (for tools that already hold packets).
    void handlePacket(const telemetry::OutGaugePacket& p);

    // Watchdog tick: when no datagram was handled since the previous tick,
    // the loops fall silent (they keep running, so the next datagram brings
    // them back at once) and the fuel warning stops repeating.
    void onWatchdogTick();
    // Fuel-warning tick: one warning at the set's level (master level not
    // applied, so the warning stays audible with the knob turned down).
    void onFuelTimerTick();

    // The editor's test run starts (the editor has silenced its previews):
    // datagrams reach the engine again, and the next one changes car in the
    // test-run form, which keeps the editor's buffers and record. The values
    // derived from that record are those the saved set will have on the
    // edited car (selected_car), whatever the engine loaded before.
    void startTestRun();
    // The test run ends: the loops and the fuel warning the engine left
    // playing stop, the warning no longer repeats, and the editor owns the
    // buffers again (datagrams are ignored).
    void endTestRun();

    // Silences and stops every looping sound of both kinds of set and the
    // effect loops, before built-in sets take over or the editor takes the
    // buffers.
    void carChangeMuteStop();

    // Start-up: the traction-control, pit-limiter and turn-signal sounds.
    void loadSystemBuffers();
    // Shutdown: frees every buffer the engine holds.
    void freeAllBuffers();

    EngineState& state() { return st_; }
    const EngineState& state() const { return st_; }

private:
    void carChange(const telemetry::OutGaugePacket& p);
    void loadUserSet();
    void resumeUserSetForTestRun();
    void switchToBuiltinSet(int32_t car);
    void startUserLoops();
    void applyFuelTimerInterval();
    void volumeStep();
    void runUserLayers(const telemetry::OutGaugePacket& p);
    std::string dataPath(std::string_view relative) const;

    EngineState& st_;
    EngineServices sv_;
};

}  // namespace ronka::engine
