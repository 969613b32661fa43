#include "core/number.h"
#include "engine/layers.h"
#include "engine/mixing.h"

namespace ronka::engine {

namespace slot = soundset::slot;

void drivetrainLayer(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p) {
    const auto& rec = st.record;
    const double rpm = p.rpm;
    const double speed = p.speed;

    // Throttle released: whine pitched by engine speed, split at an engine speed.
    const double offBase = p.throttle * -1200.0;
    const int32_t pitchOff = toInt32(rpm * static_cast<double>(rec.gbl_range_dt_off()));
    auto off = pairLevels(rpm, offBase, rec.dt_split_rpm(), 1.0);
    if (p.speed < 27.7f) {
        // Below 100 km/h the coasting whine loses one decibel per km/h.
        const double fade = (100.0 - speed * 3.6) * 100.0;
        for (auto& level : off) level = toInt32(level - fade);
    }
    driveLoop(lib, st.slot(slot::dt_off_low), off[0], -3000, total(pitchOff, rec.dt_freq(3)),
              total(off[0], st.master_vol, rec.dt_vol(3)));
    driveLoop(lib, st.slot(slot::dt_off_high), off[1], -3000, total(pitchOff, rec.dt_freq(4)),
              total(off[1], st.master_vol, rec.dt_vol(4)));

    // Throttle pressed: whine pitched by road speed, split at a road speed.
    const int32_t pitchOn = toInt32(speed * static_cast<double>(rec.gbl_range_dt_on()));
    const double onBase = (p.throttle - 1.0) * 1200.0;
    auto on = pairLevels(speed, onBase, st.derived.dt_split_ms, 200.0);
    if (p.speed < 1.0f) on = {kSilent, kSilent};
    driveLoop(lib, st.slot(slot::dt_on_low), on[0], -3000, total(pitchOn, rec.dt_freq(1)),
              total(on[0], st.master_vol, rec.dt_vol(1)));
    driveLoop(lib, st.slot(slot::dt_on_high), on[1], -3000, total(pitchOn, rec.dt_freq(2)),
              total(on[1], st.master_vol, rec.dt_vol(2)));
}

}  // namespace ronka::engine
