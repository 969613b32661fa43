#include "core/number.h"
#include "engine/engine_state.h"
#include "telemetry/outgauge.h"

namespace ronka::engine {

DerivedValues deriveValues(const soundset::SoundSetRecord& rec, int32_t carIndex) {
    DerivedValues d;
    d.dt_split_ms = dtSplitMs(rec.dt_split_speed());
    d.backfire_threshold = {backfireThreshold(rec.backfire_timing(1)), backfireThreshold(rec.backfire_timing(2))};
    d.turbo_base_freq = baseFreq(rec.turbo_freq());
    d.turbo_vol_offset = turboVolOffset(carIndex);
    d.valve_trigger = valveTrigger(rec.valve_spring(1), carIndex);
    d.brakes_base_freq = baseFreq(rec.brakes_freq());
    d.fuel_threshold = fuelThreshold(rec.fuel_limit());
    return d;
}

int32_t dtSplitMs(int32_t dtSplitSpeedKmh) { return toInt32(dtSplitSpeedKmh / 3.6); }

// A higher timing lowers the bar a random draw must clear.
int32_t backfireThreshold(int32_t timing) { return toInt32(100.0 - 20.0 * timing); }

int32_t baseFreq(int32_t freqOffset) { return toInt32(freqOffset + 44100.0); }

// The turbo cars play their whistle 5 dB louder than the set says.
int32_t turboVolOffset(int carIndex) { return telemetry::isTurboGroupCar(carIndex) ? 500 : 0; }

// The turbo cars with a soft valve react to half the drop the others need.
float valveTrigger(float spring, int carIndex) {
    const double t = spring / 100.0 - 0.04;
    return toFloat32(telemetry::isTurboGroupCar(carIndex) ? t : 2.0 * t);
}

float fuelThreshold(int32_t fuelLimitPercent) { return toFloat32(fuelLimitPercent / 100.0 - 0.001); }

}  // namespace ronka::engine
