/*
 * Mixes one telemetry datagram for the built-in BF1 set: engine bands, starter, traction control,
 * pit-limiter loop, throttle-lift backfires and gear shifts, in that order, with engine, backfire
 * and shift behind their layer switches. bf1Engine's on-throttle base level feeds tractionControl,
 * and bf1GearShift moves st.last_gear, which the pit limiter reads first.
 */
#include "core/number.h"
#include "engine/builtin_sets.h"
#include "engine/layers.h"
#include "engine/mixing.h"

namespace ronka::engine {

namespace {

using namespace bi;
using soundset::kLayerBackfire;
using soundset::kLayerEngine;
using soundset::kLayerShift;

// Gear sounds by the gear entered (n = 2 first ... 8 seventh): which
// recording, its pitch above the random part, and its level before the
// engine-speed correction.
struct ShiftSound {
    int recording;  // 1-based, 0 = none
    int32_t rateOffset;
    int32_t volumeOffset;
};
// Indexed by last_gear after its one-gear step; entries 0 and 1 play nothing, and the gears
// entered at indexes 7 and 8 reuse recordings 4 and 3.
constexpr std::array<ShiftSound, 9> kUpShifts{{
    {0, 0, 0}, {0, 0, 0},
    {1, 40000, 200}, {2, 40000, 300}, {3, 25000, 600}, {4, 40000, 200}, {5, 40000, 500}, {4, 40000, 500},
    {3, 40000, 500},
}};
constexpr std::array<ShiftSound, 8> kDownShifts{{
    {0, 0, 0},
    {1, 40000, 100}, {2, 40000, 200}, {3, 40000, 200}, {4, 40000, 200},
    {5, 44000, -100}, {6, 44000, -100}, {7, 44000, -100},
}};

// Returns the on-throttle base level (0 when not computed).
int32_t bf1Engine(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p) {
    const BuiltinEngineNote& note = kBf1Note;
    const double rpm = p.rpm;
    const int32_t t = builtinTach(note, rpm);
    const bool aboveIdle = p.rpm > note.idleRpm;

    const auto& points = note.off.crossovers;
    driveBuiltinGroup(lib, st, note, note.off, offThrottleLevels(rpm, p.throttle, points[0], points[1], points[2]), t,
                      rpm, aboveIdle);

    // Two on-throttle recordings, split at one engine speed.
    int32_t onBase = 0;
    std::array<int32_t, 4> on{kSilent, kSilent, kSilent, kSilent};
    if (p.throttle > 0.09f) {
        // Full throttle gives 0 and 0.1 gives -1080; pairLevels splits that level at 10000 rpm,
        // and bandCount 2 leaves the last two slots unread.
        onBase = toInt32((p.throttle - 1.0) * 1200.0);
        const auto pair = pairLevels(rpm, onBase, note.on.crossovers[0], 1.0);
        on = {pair[0], pair[1], kSilent, kSilent};
    }
    driveBuiltinGroup(lib, st, note, note.on, on, t, rpm, aboveIdle);
    return onBase;
}

void bf1PitLimiter(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p) {
    const audio::SoundBuffer b = st.system.revlimiter;
    const double kmh = p.speed * 3.6;
    // p.speed times 3.6 gives km/h; the loop plays only from 73 to just under 80, for example 21
    // m/s = 75.6 km/h.
    if (!telemetry::pitLimiterAlone(p.dash_flags) || kmh >= 80.0 || kmh < 73.0) {
        lib.dsStop(b);
        return;
    }
    // Reads last_gear from before this datagram's shift step: above last_gear 3 the throttle must
    // pass 0.2, at 3 or below 0.25.
    const bool onThrottle = (p.throttle > 0.2f && st.last_gear > 3) || (p.throttle > 0.25f && st.last_gear <= 3);
    if (!onThrottle) {
        lib.dsStop(b);
        return;
    }
    // Started only when not already playing so the loop is not restarted; pitch follows rpm every
    // datagram, e.g. 10000 rpm gives 51000.
    if (!lib.dsIsPlaying(b)) lib.dsPlayLooping(b);
    lib.dsSetFrequency(b, toInt32(p.rpm * 1.2 + 39000.0));
    lib.dsSetVolume(b, total(st.master_vol, 200));
}

void bf1GearShift(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p, RandomSource& random) {
    const int32_t gear = p.gear;
    if (gear == st.last_gear || gear == 1) return;
    const bool up = st.last_gear < gear;
    // One step per datagram: a jump from gear 3 to 6 plays three shift sounds over three
    // datagrams, each picked by the gear reached.
    st.last_gear += up ? 1 : -1;
    const int32_t n = st.last_gear;
    // Shifts at high revs are louder: the level falls half a hundredth of a
    // decibel per rpm below 21000.
    const int32_t a = toInt32(21000.0 - p.rpm) / 2;
    const int32_t r = toInt32(random.next() * 3000.0);

    if (up) {
        if (n < 0 || n >= static_cast<int32_t>(kUpShifts.size())) return;
        const ShiftSound& s = kUpShifts[static_cast<std::size_t>(n)];
        if (s.recording == 0) return;
        playOnce(lib, st.builtinBuffer(bf1ShiftUp(s.recording)), total(r, s.rateOffset),
                 total(s.volumeOffset, -a, st.master_vol));
        return;
    }

    if (st.layerOn(kLayerBackfire) && p.speed > 36.0f) {
        const double speedLevel = 5.0 * p.speed;
        // Braking lowers the bar: at brake 1 any r above 2600 plays backfire1, and r above 2500
        // otherwise plays backfire2; speedLevel at 40 m/s is 200.
        if (r > 2700.0 - p.brake * 100.0)
            playOnce(lib, st.builtinBuffer(backfire1), total(r, 44000), total(speedLevel, -100, st.master_vol));
        else if (r > 2500)
            playOnce(lib, st.builtinBuffer(backfire2), total(r, 43000), total(speedLevel, st.master_vol));
    }
    if (n < 0 || n >= static_cast<int32_t>(kDownShifts.size())) return;
    const ShiftSound& s = kDownShifts[static_cast<std::size_t>(n)];
    if (s.recording == 0) return;
    playOnce(lib, st.builtinBuffer(bf1ShiftDown(s.recording)), total(r, s.rateOffset),
             total(s.volumeOffset, -a, st.master_vol));
}

}  // namespace

void mixBf1(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p, RandomSource& random,
            KeyState& keys) {
    int32_t onBase = 0;
    if (st.layerOn(kLayerEngine)) onBase = bf1Engine(lib, st, p);

    // The key is asked on every datagram so a press between two datagrams
    // is not carried over to a later one.
    const bool starterKey = keys.downOrPressedSinceLastQuery('I');
    if (starterKey && p.rpm < 2000.0f) {
        const audio::SoundBuffer b = st.builtinBuffer(starter);
        lib.dsSetVolume(b, total(st.master_vol, 1000));
        lib.dsPlayNR(b);
    }

    const RateOverride rates[] = {
        {st.builtinBuffer(engine(7)), 1800}, {st.builtinBuffer(engine(8)), -8200},
        {st.builtinBuffer(engine(1)), 1800}, {st.builtinBuffer(engine(2)), 1800},
        {st.builtinBuffer(engine(3)), 1800}, {st.builtinBuffer(engine(4)), 8000},
    };
    tractionControl(lib, st.system.tc, p, onBase, st.master_vol, rates);

    bf1PitLimiter(lib, st, p);

    if (st.layerOn(kLayerBackfire)) {
        // A lift larger than 0.7 fires backfire2 when r exceeds 2500, pitched at 2r + 25000, e.g.
        // r = 2800 gives 30600; rememberThrottle then runs on every datagram the layer is on.
        if (throttleDrop(st, p) > 0.7f) {
            const int32_t r = toInt32(random.next() * 3000.0);
            if (r > 2500)
                playOnce(lib, st.builtinBuffer(backfire2), total(2.0 * r, 25000), total(st.master_vol, 300));
        }
        rememberThrottle(st, p);
    }

    if (st.layerOn(kLayerShift)) bf1GearShift(lib, st, p, random);
}

}  // namespace ronka::engine
