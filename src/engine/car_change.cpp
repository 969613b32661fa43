#include <algorithm>

#include "core/number.h"
#include "engine/builtin_sets.h"
#include "engine/engine.h"
#include "engine/mixing.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"

namespace ronka::engine {

namespace {
namespace slot = soundset::slot;
using soundset::kSlots;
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
        view.setMutePicture(k, mutePicture(k, st_.layerOn(k)));
    }
    view.setModePicture(st_.mode() == 1 ? kModePictureUser : kModePictureBuiltin);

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
    if (st_.layerOn(soundset::kLayerEngine))
        for (int i : {slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high, slot::on_verylow, slot::on_low,
                      slot::on_mid, slot::on_high})
            start(i);
    if (st_.layerOn(soundset::kLayerDrivetrain))
        for (int i : {slot::dt_off_low, slot::dt_off_high, slot::dt_on_low, slot::dt_on_high}) start(i);
    if (st_.layerOn(soundset::kLayerRoadNoise)) start(slot::road_noise);
}

void Engine::applyFuelTimerInterval() {
    // A period of zero or less cannot be set on a timer; the last one stays.
    // The set keeps its number (a new set holds 5 ms), but the warning never
    // repeats faster than the editor's lowest interval: every 5 ms it would
    // be a buzz, not a warning.
    const int32_t ms = st_.record.fuel_interval();
    const auto fastest = static_cast<int32_t>(soundset::fieldInfo(soundset::pos::fuel_interval).min);
    if (ms > 0) sv_.fuelTimer.setInterval(std::max(ms, fastest));
}

void Engine::loadUserSet() {
    audio::SoundLibrary& lib = sv_.sound;
    StatusView& view = sv_.view;
    freeBuiltinBuffers(lib, st_);
    const std::string code(telemetry::carCode(st_.car()));
    soundset::loadCarSlots(lib, sv_.messages, sv_.root, code, st_.slots);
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
    if (code.empty() || soundset::readSetFile(sv_.root, code, st_.record) == soundset::ReadResult::Missing) {
        view.setStatusText(kTextNoData);
        return;
    }

    auto& rec = st_.record;
    DerivedValues& d = st_.derived;
    d.dt_split_ms = dtSplitMs(rec.dt_split_speed());
    d.backfire_threshold = {backfireThreshold(rec.backfire_timing(1)), backfireThreshold(rec.backfire_timing(2))};
    d.turbo_base_freq = baseFreq(rec.turbo_freq());
    if (telemetry::isTurboGroupCar(st_.cur_car))
        rec.set(soundset::pos::turbo_vol, static_cast<double>(rec.turbo_vol()) + 500.0);
    d.valve_trigger = valveTrigger(rec.valve_spring(1), st_.cur_car);
    d.brakes_base_freq = baseFreq(rec.brakes_freq());
    if (rec.fuel_interval() == 0) rec.set(soundset::pos::fuel_interval, 5000);
    applyFuelTimerInterval();
    d.fuel_threshold = fuelThreshold(rec.fuel_limit());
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
        view.setCarName(loadBf1Set(lib, sv_.messages, sv_.root, st_));
    else if (car == telemetry::carCodeValue("FZR"))
        view.setCarName(loadFzrSet(lib, sv_.messages, sv_.root, st_));
    else
        stopBuiltinBuffers(lib, st_);
}

void Engine::volumeStep() {
    const int32_t knob =
        st_.vol_knob[static_cast<std::size_t>(st_.car())][static_cast<std::size_t>(st_.mode())];
    st_.master_vol = masterVolForKnob(knob);
    st_.vol_drag_base = total(knob, -12);
    sv_.view.setKnob(knobPicture(knob), std::to_string(knob));
}

void Engine::carChangeMuteStop() {
    audio::SoundLibrary& lib = sv_.sound;
    auto silenceAndStop = [&lib](audio::SoundBuffer b) {
        lib.dsSetVolume(b, kSilent);
        lib.dsStop(b);
    };
    for (int n = 1; n <= 8; ++n) silenceAndStop(st_.builtinBuffer(bi::engine(n)));
    for (int n = 1; n <= 4; ++n) silenceAndStop(st_.builtinBuffer(bi::dt(n)));
    for (int i : {slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high, slot::on_verylow, slot::on_low,
                  slot::on_mid, slot::on_high, slot::dt_off_low, slot::dt_off_high, slot::dt_on_low, slot::dt_on_high})
        silenceAndStop(st_.slot(i));
    for (int i : {slot::valve, slot::turbo, slot::brakes, slot::road_noise, slot::fuel}) lib.dsStop(st_.slot(i));
}

}  // namespace ronka::engine
