/*
 * Drives the effect sounds layered over the engine note: pit limiter, traction control, turn
 * signal, turbo whistle and blow-off valve, brake squeal, road noise and the low-fuel timer. Each
 * function reads one datagram and sets playback, frequency and level on its buffer, with levels in
 * hundredths of a decibel combined with master_vol through total. Loops start only when not
 * already playing and stop as soon as their condition fails. winker_on, prev_turbo and TurboState
 * carry state between datagrams, so that one-shot sounds fire once per event.
 */
#include "core/number.h"
#include "engine/layers.h"
#include "engine/mixing.h"

namespace ronka::engine {

namespace {
namespace slot = soundset::slot;
}  // namespace

void pitLimiter(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p) {
    const audio::SoundBuffer b = st.system.revlimiter;
    if (!telemetry::pitLimiterWithSignalsOnly(p.dash_flags)) {
        lib.dsStop(b);
        return;
    }
    // Only while held at the pit lane limit.
    const double kmh = p.speed * 3.6;
    // The window is 73 to 80 km/h. For example, 21 m/s is 75.6 km/h and plays.
    if (kmh > 80.0 || kmh < 73.0) {
        lib.dsStop(b);
        return;
    }
    // Gears 2 and below need more throttle (over 0.25) than higher gears (over 0.12).
    const bool onThrottle = (p.throttle > 0.12f && st.last_gear > 2) || (p.throttle > 0.25f && st.last_gear <= 2);
    if (!onThrottle) {
        lib.dsStop(b);
        return;
    }
    if (!lib.dsIsPlaying(b)) lib.dsPlayLooping(b);
    // The pitch follows rpm. For example, 5000 rpm gives 5000 × 1.2 + 44000 = 50000.
    lib.dsSetFrequency(b, toInt32(p.rpm * 1.2 + 44000.0));
    lib.dsSetVolume(b, st.master_vol);
}

void tractionControl(audio::SoundLibrary& lib, audio::SoundBuffer tc, const OutGaugePacket& p, int32_t onBase,
                     int32_t masterVol, std::span<const RateOverride> engineRates) {
    if (!telemetry::tractionControlShown(p.dash_flags)) {
        lib.dsStop(tc);
        return;
    }
    if (!lib.dsIsPlaying(tc)) lib.dsPlayLooping(tc);
    lib.dsSetFrequency(tc, toInt32(p.rpm * 1.4 + 3000.0));
    lib.dsSetVolume(tc, total(onBase, masterVol));
    // Below 8500 rpm every engine loop is re-pitched to 2 × rpm + 17500 plus its offset,
    // overriding the pitch the engine layer just set. For example, 6000 rpm gives 29500, so a
    // +1800 band plays at 31300.
    if (p.rpm < 8500.0f) {
        const int32_t t = toInt32(2.0 * p.rpm + 17500.0);
        for (const RateOverride& o : engineRates) lib.dsSetFrequency(o.buffer, total(t, o.offset));
    }
}

void tractionControl(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p, int32_t onBase) {
    // The six lower bands are raised by 1800, on_high is lowered by 8200 and off_high is raised by
    // 8000.
    const RateOverride rates[] = {
        {st.slot(slot::on_verylow), 1800}, {st.slot(slot::on_low), 1800},   {st.slot(slot::on_mid), 1800},
        {st.slot(slot::off_verylow), 1800}, {st.slot(slot::off_low), 1800}, {st.slot(slot::off_mid), 1800},
        {st.slot(slot::on_high), -8200},    {st.slot(slot::off_high), 8000},
    };
    tractionControl(lib, st.system.tc, p, onBase, st.master_vol, rates);
}

void turnSignal(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p) {
    // Clearing winker_on here makes the next shown signal count as a new rising edge.
    if (!telemetry::turnSignalShown(p.dash_flags)) {
        st.winker_on = 0;
        return;
    }
    // The click plays only on the datagram where the signal first appears, not on every datagram
    // while it stays shown.
    if (st.winker_on == 0) {
        const audio::SoundBuffer b = st.system.winker;
        lib.dsSetVolume(b, st.master_vol);
        lib.dsSetFrequency(b, 44000);
        lib.dsPlayNR(b);
    }
    st.winker_on = 1;
}

void turboAndValve(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p) {
    const auto& rec = st.record;
    const audio::SoundBuffer valve = st.slot(slot::valve);
    const audio::SoundBuffer turbo = st.slot(slot::turbo);
    const double boost = p.turbo;
    TurboState& ts = st.turbo;

    // The valve is only considered above 0.1 bar of pressure.
    if (p.turbo > 0.1f) {
        // Pressures are compared as the simulator sends them, in single precision.
        const float drop = st.prev_turbo - p.turbo;
        // For example, a valve_trigger of 0.2 fires on a drop above 0.27. Drops between 0.03 and
        // the trigger plus 0.07 change nothing, so the valve neither fires nor re-arms.
        if (drop > st.derived.valve_trigger + 0.07f) {
            // A sudden drop: the valve blows off once per release.
            if (ts.valve_fired == 0) {
                lib.dsSetVolume(valve, total(rec.valve_vol(1), st.master_vol, -1000, boost * 1000.0));
                lib.dsPlayNR(valve);
                ts.valve_fired = 1;
            }
        } else if (drop <= 0.03f) {
            // Steady or rising pressure re-arms it.
            lib.dsSetVolume(valve, total(rec.valve_vol(1), st.master_vol, -2200, boost * 1000.0));
            ts.valve_fired = 0;
        }
    }

    // When pressure rises, the pitch jumps straight to the boost value: 1.0 bar gives 44000 above
    // turbo_base_freq. When pressure falls while still at or above 1.7, the pitch holds.
    if (p.turbo > st.prev_turbo) {
        if (!lib.dsIsPlaying(turbo)) lib.dsPlayLooping(turbo);
        ts.pitch = toInt32(boost * 20000.0 + 24000.0);
    } else if (p.turbo < 1.7f) {
        // Spooling down: the whistle falls 300 Hz per datagram until it dies.
        ts.pitch = total(ts.pitch, -300);
        if (ts.pitch < 0) {
            ts.pitch = 0;
            lib.dsStop(turbo);
        }
    }
    // The whistle level rises 15 dB per bar of boost. For example, 1.0 bar gives 1500.
    ts.level = toInt32(boost * 1500.0);
    lib.dsSetFrequency(turbo, total(ts.pitch, st.derived.turbo_base_freq));
    lib.dsSetVolume(turbo, total(st.master_vol, ts.level, -3000, rec.turbo_vol(), st.derived.turbo_vol_offset));
    // prev_turbo is updated last so that the next datagram's drop is measured against this one.
    st.prev_turbo = p.turbo;
}

void brakeSqueal(audio::SoundLibrary& lib, audio::SoundBuffer buffer, const OutGaugePacket& p, int32_t masterVol,
                 int32_t baseFreq, int32_t volumeOffset) {
    // This form also stops the squeal when brake is NaN, since every comparison with NaN is false.
    if (!(p.brake > 0.01f)) {
        lib.dsStop(buffer);
        return;
    }
    if (!lib.dsIsPlaying(buffer)) lib.dsPlayLooping(buffer);
    // The same value shifts both pitch and level. For example, full brake gives -500, and at 1 m/s
    // a further 4000 is subtracted.
    double l = p.brake * 2500.0 - 3000.0;
    if (p.speed < 3.0f) l -= (3.0 - p.speed) * 2000.0;
    lib.dsSetFrequency(buffer, total(l, baseFreq));
    lib.dsSetVolume(buffer, total(masterVol, l, volumeOffset));
}

void roadNoise(audio::SoundLibrary& lib, audio::SoundBuffer buffer, const OutGaugePacket& p, int32_t masterVol,
               double offset) {
    // Road noise is never stopped; it rises 60 per m/s. For example, 30 m/s adds 1800.
    lib.dsSetVolume(buffer, total(masterVol, offset, p.speed * 60.0));
}

void fuelWarning(Timer& fuelTimer, const EngineState& st, const OutGaugePacket& p) {
    // A fuel reading of exactly 0 means the simulator sends no fuel data.
    fuelTimer.setEnabled(p.fuel < st.derived.fuel_threshold && p.fuel != 0.0f);
}

}  // namespace ronka::engine
