#include "engine/builtin_sets.h"
#include "engine/engine.h"
#include "engine/layer_buffers.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"

namespace ronka::engine {

namespace {

namespace slot = soundset::slot;
using soundset::kSlots;

template <soundset::LayerSounds kind>
constexpr soundset::SlotList slotsOfLayers() {
    return soundset::slotsWhere([](const soundset::SlotInfo& s) { return soundset::layerSounds(s.layer) == kind; });
}
// The slots of the engine and drivetrain, and of the effect layers, in table order.
constexpr soundset::SlotList kBandSlots = slotsOfLayers<soundset::LayerSounds::Bands>();
constexpr soundset::SlotList kEffectSlots = slotsOfLayers<soundset::LayerSounds::Effects>();

}  // namespace

void Engine::carChange(const telemetry::OutGaugePacket& p) {
    StatusView& view = sv_.view;
    // The fuel warning belongs to the car being left: the new car's
    // datagrams switch it on again if its fuel layer is on and its tank low.
    sv_.fuelTimer.setEnabled(false);
    st_.last_car_code = p.car;
    // A car change never plays a shift: the gear logic starts where the car is.
    st_.last_gear = p.gear;
    view.setCarName(kNoCarName);
    view.setStatusText(kTextLoad);
    // An unknown code keeps the previous car index (and so its sounds).
    if (const telemetry::CarInfo* car = telemetry::findCar(p.car)) {
        view.setCarName(std::string(car->name));
        st_.cur_car = car->index;
    }

    const auto mode = static_cast<std::size_t>(st_.mode());
    const auto car = static_cast<std::size_t>(st_.car());
    for (int k = 0; k < kLayers; ++k) {
        const auto layer = static_cast<std::size_t>(k);
        st_.layer_on[layer] = st_.layer_table[layer][mode][car];
        view.setMuteSwitch(k, st_.layerOn(k));
    }
    view.setMode(st_.mode() == 1);

    if (st_.mode() == 0)
        switchToBuiltinSet(p.car);
    else if (st_.test_run == 0)
        loadUserSet();
    else
        resumeUserSetForTestRun();
    // So does the traction-control loop: only the BF1's own steps stop it,
    // and they do not run for another car.
    sv_.sound.dsStop(st_.system.tc);
    volumeStep();
}

void Engine::startUserLoops() {
    // Loops start silent; the layers of the same datagram give them their level.
    auto start = [this](int index) {
        sv_.sound.dsSetVolume(st_.slot(index), kSilent);
        sv_.sound.dsPlayLooping(st_.slot(index));
    };
    for (int k : {soundset::kLayerEngine, soundset::kLayerDrivetrain, soundset::kLayerRoadNoise})
        if (st_.layerOn(k))
            for (int i : soundset::layerSlots(k)) start(i);
}

void Engine::applyFuelTimerInterval() {
    // A period of zero or less cannot be set on a timer; the last one stays.
    const int32_t ms = st_.record.fuel_interval();
    if (ms > 0) sv_.fuelTimer.setInterval(soundset::fuelRepeatInterval(ms));
}

void Engine::loadUserSet() {
    audio::SoundLibrary& lib = sv_.sound;
    StatusView& view = sv_.view;
    freeBuiltinBuffers(lib, st_);
    const std::string code(telemetry::carCode(st_.car()));
    soundset::loadCarSlots(lib, sv_.messages, sv_.userRoot, code, st_.slots);
    startUserLoops();

    // A layer without a single recording is switched off and its button
    // hidden until the next car change.
    for (int k = 0; k < kLayers; ++k) view.setMuteVisible(k, true);
    for (int k = 0; k < kLayers; ++k) {
        if (soundset::layerHasSound(st_.slots, k)) continue;
        view.setMuteVisible(k, false);
        st_.layer_on[static_cast<std::size_t>(k)] = 0;
    }

    // Without a set file the new car plays with the previous car's numbers.
    if (code.empty() || soundset::readSetFile(sv_.userRoot, code, st_.record) == soundset::ReadResult::Missing) {
        view.setStatusText(kTextNoData);
        return;
    }

    st_.derived = deriveValues(st_.record, st_.cur_car);
    applyFuelTimerInterval();
    view.setStatusText(kTextUsersMix);
}

void Engine::resumeUserSetForTestRun() {
    // The editor's buffers and unsaved values are what the test run is for:
    // nothing is freed, loaded or read.
    applyFuelTimerInterval();
    st_.derived.fuel_threshold = fuelThreshold(st_.record.fuel_limit());
    sv_.view.setStatusText(kTextUsersMix);
    if (st_.selected_car != st_.cur_car) {
        // The notice is modal and timers keep ticking while it is up: let the
        // changes made so far reach the mixer meanwhile. (The program holds
        // back datagrams until this car change has ended.)
        sv_.sound.endBatch();
        // The editor names "no car" with a row of dashes.
        std::string code(telemetry::carCode(st_.selected_car));
        if (code.empty()) code = kNoCarCode;
        sv_.view.showCaution(kCautionPrefix + code);
        sv_.sound.beginBatch();
    }
    startUserLoops();
}

void Engine::switchToBuiltinSet(int32_t car) {
    audio::SoundLibrary& lib = sv_.sound;
    StatusView& view = sv_.view;
    for (int k = 0; k < kLayers; ++k) view.setMuteVisible(k, true);
    // The user set's recordings go, except the fuel warning (kept loaded) and
    // the road noise (kept, stopped).
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        if (kSlots[i].layer != soundset::kLayerRoadNoise && kSlots[i].layer != soundset::kLayerFuel)
            lib.dsFree(st_.slots[i]);
    lib.dsStop(st_.slot(slot::road_noise));
    carChangeMuteStop();
    view.setCarName(kNoCarName);
    view.setStatusText(kTextIdle);

    if (car == telemetry::carCodeValue("BF1"))
        view.setCarName(loadBf1Set(lib, sv_.messages, sv_.dataRoot, st_));
    else if (car == telemetry::carCodeValue("FZR"))
        view.setCarName(loadFzrSet(lib, sv_.messages, sv_.dataRoot, st_));
    else
        stopBuiltinBuffers(lib, st_);
}

void Engine::volumeStep() { applyKnob(st_, sv_.view, st_.cur_car); }

void Engine::carChangeMuteStop() {
    audio::SoundLibrary& lib = sv_.sound;
    auto silenceAndStop = [&lib](audio::SoundBuffer b) {
        lib.dsSetVolume(b, kSilent);
        lib.dsStop(b);
    };
    // The band loops of both kinds of set, then whatever the effects play.
    for (int b : builtinBandLoops()) silenceAndStop(st_.builtinBuffer(b));
    for (int i : kBandSlots) silenceAndStop(st_.slot(i));
    for (int i : kEffectSlots) lib.dsStop(st_.slot(i));
}

}  // namespace ronka::engine
