/*
 * Turns each received OutGauge datagram into sound-library calls and manages the engine's system
 * buffers. onDatagram decodes the bytes and passes the packet to handlePacket. handlePacket opens
 * one mixer batch, reloads sounds when the car code changes, then picks one path: the user-set
 * layers in mode 1, the BF1 or FZR built-in mixer, or only the turn signal. runUserLayers calls
 * each layer whose switch is on, in an order that lets later layers use earlier results.
 */
#include <filesystem>

#include "audio/load_sound_buffer.h"
#include "engine/builtin_sets.h"
#include "engine/engine.h"
#include "engine/layers.h"

namespace ronka::engine {

using soundset::kLayerBackfire;
using soundset::kLayerBrakes;
using soundset::kLayerDrivetrain;
using soundset::kLayerEngine;
using soundset::kLayerFuel;
using soundset::kLayerRoadNoise;
using soundset::kLayerShift;
using soundset::kLayerTurbo;
namespace slot = soundset::slot;

Engine::Engine(EngineState& state, EngineServices services) : st_(state), sv_(std::move(services)) {}

std::string Engine::dataPath(std::string_view relative) const {
    // std::filesystem's operator/ lets an absolute relative path replace dataRoot instead of being
    // appended to it.
    return (std::filesystem::path(sv_.dataRoot) / std::filesystem::path(relative)).string();
}

void Engine::onDatagram(std::span<const uint8_t> data) {
    // Too short to be the simulator's: not even the watchdog hears of it.
    const auto packet = telemetry::decodeOutGauge(data);
    if (!packet) return;
    handlePacket(*packet);
}

void Engine::handlePacket(const telemetry::OutGaugePacket& p) {
    // This returns before the batch and before watchdog_time is stamped, so while the editor owns
    // the buffers a datagram counts as if none had arrived.
    if (st_.edit_mode != 0) {
        sv_.view.setStatusText(kTextEdit);
        return;
    }
    // The whole datagram's changes reach the mixer at once.
    audio::Batch batch(sv_.sound);
    // kCarCodeNone and kCarCodeReload match no car, so after start-up or a reset the first
    // datagram always loads its car. This runs before the mixing branches, which read
    // last_car_code.
    if (p.car != st_.last_car_code) carChange(p);

    if (st_.mode() == 1) {
        runUserLayers(p);
    } else if (st_.last_car_code == telemetry::carCodeValue("BF1")) {
        mixBf1(sv_.sound, st_, p, sv_.random, sv_.keys);
    } else if (st_.last_car_code == telemetry::carCodeValue("FZR")) {
        mixFzr(sv_.sound, st_, p, sv_.random);
    } else {
        // In built-in mode, cars other than BF1 and FZR only get the turn-signal click.
        turnSignal(sv_.sound, st_, p);
    }
    // The watchdog compares against this stamp to detect that datagrams have stopped.
    st_.watchdog_time = p.time;
}

// The order matters: the engine layer supplies onBase for traction control, and the shift layer
// tells the backfire layer whether it just downshifted. With the engine layer off, onBase stays 0.
// The pit limiter, traction control and turn signal ignore the layer switches.
void Engine::runUserLayers(const telemetry::OutGaugePacket& p) {
    audio::SoundLibrary& lib = sv_.sound;
    int32_t onBase = 0;
    if (st_.layerOn(kLayerEngine)) onBase = engineLayer(lib, st_, p);
    if (st_.layerOn(kLayerDrivetrain)) drivetrainLayer(lib, st_, p);
    bool downshifted = false;
    if (st_.layerOn(kLayerShift)) downshifted = gearShiftLayer(lib, st_, p, sv_.random);
    if (st_.layerOn(kLayerBackfire)) backfireLayer(lib, st_, p, sv_.random, downshifted);
    pitLimiter(lib, st_, p);
    if (st_.cur_car == telemetry::kCarBF1) tractionControl(lib, st_, p, onBase);
    turnSignal(lib, st_, p);
    if (st_.layerOn(kLayerTurbo)) turboAndValve(lib, st_, p);
    rememberThrottle(st_, p);
    if (st_.layerOn(kLayerBrakes))
        brakeSqueal(lib, st_.slot(slot::brakes), p, st_.master_vol, st_.derived.brakes_base_freq,
                    st_.record.brakes_vol());
    if (st_.layerOn(kLayerRoadNoise))
        roadNoise(lib, st_.slot(slot::road_noise), p, st_.master_vol, -3500.0 + st_.record.road_noise_vol());
    if (st_.layerOn(kLayerFuel)) fuelWarning(sv_.fuelTimer, st_, p);
}

void Engine::loadSystemBuffers() {
    audio::SoundLibrary& lib = sv_.sound;
    st_.system.tc = audio::LoadSoundBuffer(lib, sv_.messages, dataPath("Sounds/BF1/BF1_TC.wav"), 1);
    st_.system.revlimiter = audio::LoadSoundBuffer(lib, sv_.messages, dataPath("Sounds/_misc/Revlimiter.wav"), 1);
    st_.system.winker = audio::LoadSoundBuffer(lib, sv_.messages, dataPath("Sounds/_misc/winker.wav"), 1);
}

void Engine::freeAllBuffers() {
    audio::SoundLibrary& lib = sv_.sound;
    freeBuiltinBuffers(lib, st_);
    lib.dsFree(st_.system.tc);
    lib.dsFree(st_.system.revlimiter);
    soundset::freeSlots(lib, st_.slots);
    lib.dsFree(st_.system.winker);
}

}  // namespace ronka::engine
