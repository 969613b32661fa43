/*
 * Mixes one telemetry datagram for the built-in FZR set: engine bands, drivetrain loops, gear
 * shift and backfires behind their layer switches, then the pit limiter and turn signal
 * unconditionally, and brake squeal and road noise behind theirs. fzrGearShift runs before
 * fzrBackfires and reports a down-shift, so the same datagram can add a down-shift afterfire; both
 * read or change state kept in EngineState across datagrams.
 */
#include "core/number.h"
#include "engine/builtin_sets.h"
#include "engine/layers.h"
#include "engine/mixing.h"

namespace ronka::engine {

namespace {

using namespace bi;
using soundset::kLayerBackfire;
using soundset::kLayerBrakes;
using soundset::kLayerDrivetrain;
using soundset::kLayerEngine;
using soundset::kLayerRoadNoise;
using soundset::kLayerShift;

// Up-shift sounds by the gear entered: recording (0 none) and level.
struct UpShift {
    int recording;
    int32_t volumeOffset;
};
// Indexed by last_gear after its step; entries 2 to 7 play, the gear at index 7 reuses recording
// 4, and 0, 1 and 8 play nothing.
constexpr std::array<UpShift, 9> kUpShifts{{
    {0, 0}, {0, 0}, {1, 100}, {2, 100}, {3, 100}, {4, 200}, {5, 100}, {4, 100}, {0, 0},
}};

void fzrEngine(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p) {
    const BuiltinEngineNote& note = kFzrNote;
    const double rpm = p.rpm;
    const int32_t t = builtinTach(note, rpm);
    const bool aboveIdle = p.rpm > note.idleRpm;
    const auto& off = note.off.crossovers;
    const auto& on = note.on.crossovers;
    driveBuiltinGroup(lib, st, note, note.off, offThrottleLevels(rpm, p.throttle, off[0], off[1], off[2]), t, rpm,
                      aboveIdle);
    driveBuiltinGroup(lib, st, note, note.on, onThrottleLevels(rpm, p.throttle, on[0], on[1], on[2]), t, rpm,
                      aboveIdle);
}

void fzrDrivetrain(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p) {
    const double rpm = p.rpm;
    const double speed = p.speed;

    // The base level falls with throttle, from 0 when closed to -2200 when full, and pairLevels
    // splits it at 7000 rpm.
    auto off = pairLevels(rpm, toInt32(p.throttle * -2200.0), 7000, 1.0);
    if (p.speed < 27.7f) {
        // Below 27.7 m/s the loops fade by (100 - km/h) x 100: 10 m/s gives 6400 lower, while 27.7
        // m/s gives only 28, so there is no step at the edge.
        const double fade = (100.0 - speed * 3.6) * 100.0;
        for (auto& level : off) level = toInt32(level - fade);
    }
    const int32_t offRate = toInt32(rpm * 4.0 + 10000.0);
    driveLoop(lib, st.builtinBuffer(dt(1)), off[0], -2000, offRate, total(off[0], st.master_vol, -500));
    driveLoop(lib, st.builtinBuffer(dt(2)), off[1], -2000, offRate, total(off[1], st.master_vol, -500));

    // The on pair is split by road speed at 55 instead of rpm; its pitches follow speed, e.g. 40
    // m/s gives 39000 and 20000.
    auto on = pairLevels(speed, toInt32((p.throttle - 1.0) * 1200.0), 55, 200.0);
    driveLoop(lib, st.builtinBuffer(dt(3)), on[0], -3000, toInt32(speed * 1000.0 - 1000.0),
              total(on[0], st.master_vol, -500));
    driveLoop(lib, st.builtinBuffer(dt(4)), on[1], -3000, toInt32(speed * 1000.0 - 20000.0),
              total(on[1], st.master_vol, -1000));
}

// Returns true when it shifted down.
bool fzrGearShift(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p, RandomSource& random) {
    const int32_t gear = p.gear;
    if (gear == st.last_gear || gear == 1) return false;

    if (st.last_gear < gear) {
        st.last_gear += 1;
        const int32_t n = st.last_gear;
        if (n < 0 || n >= static_cast<int32_t>(kUpShifts.size())) return false;
        const UpShift& s = kUpShifts[static_cast<std::size_t>(n)];
        if (s.recording == 0) return false;
        // Each up-shift sound draws its own pitch; a gear without one draws nothing.
        const int32_t rate = toInt32(random.next() * 5000.0 + 40000.0);
        playOnce(lib, st.builtinBuffer(shiftUp(s.recording)), rate, total(st.master_vol, s.volumeOffset));
        return false;
    }

    st.last_gear -= 1;
    const int32_t n = st.last_gear;
    const int32_t r = toInt32(random.next() * 5000.0 + 40000.0);
    const int32_t volume = total(st.master_vol, 200);
    // Down-shift sounds by gear reached: 1 plays shift_change, 2 to 5 play shiftDown(n - 1), 6
    // reuses shiftDown(3) 4000 higher, any other gear nothing.
    if (n == 1)
        playOnce(lib, st.builtinBuffer(shift_change), r, volume);
    else if (n >= 2 && n <= 5)
        playOnce(lib, st.builtinBuffer(shiftDown(n - 1)), r, volume);
    else if (n == 6)
        playOnce(lib, st.builtinBuffer(shiftDown(3)), total(r, 4000), volume);
    // True on every down-step, even a silent one, so fzrBackfires can still add a down-shift pop.
    return true;
}

// The big afterfire: its pitch and level are drawn afresh each time.
void fzrAfterfire(audio::SoundLibrary& lib, const EngineState& st, RandomSource& random) {
    const audio::SoundBuffer b = st.builtinBuffer(backfire2);
    const int32_t rate = toInt32(random.next() * 1000.0 + 35000.0);
    const int32_t volume = total(500.0 - random.next() * 200.0, st.master_vol);
    playOnce(lib, b, rate, volume);
}

void fzrBackfire(audio::SoundLibrary& lib, const EngineState& st, int32_t r) {
    playOnce(lib, st.builtinBuffer(backfire1), total(2.0 * r, 40000), total(st.master_vol, 500));
}

void fzrBackfires(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p, RandomSource& random,
                  bool downshifted) {
    const float drop = throttleDrop(st, p);
    if (drop > 0.6f) {
        const int32_t r = toInt32(random.next() * 3000.0);
        // With a lift over 0.6, r above 2800 plays the afterfire only when the lift also exceeds
        // 0.8 and nothing otherwise; r from 2601 to 2800 plays the short backfire.
        if (r > 2800) {
            if (drop > 0.8f) fzrAfterfire(lib, st, random);
        } else if (r > 2600) {
            fzrBackfire(lib, st, r);
        }
    }
    rememberThrottle(st, p);

    if (downshifted && p.speed > 18.0f) {
        const int32_t r = toInt32(random.next() * 3000.0);
        // Braking lowers the afterfire bar: at brake 1, r above 2300 fires it and 2201 to 2300
        // gives a backfire.
        if (r > 2600.0 - p.brake * 300.0)
            fzrAfterfire(lib, st, random);
        else if (r > 2200)
            fzrBackfire(lib, st, r);
    }
}

}  // namespace

void mixFzr(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p, RandomSource& random) {
    if (st.layerOn(kLayerEngine)) fzrEngine(lib, st, p);
    if (st.layerOn(kLayerDrivetrain)) fzrDrivetrain(lib, st, p);
    bool downshifted = false;
    if (st.layerOn(kLayerShift)) downshifted = fzrGearShift(lib, st, p, random);
    if (st.layerOn(kLayerBackfire)) fzrBackfires(lib, st, p, random, downshifted);
    pitLimiter(lib, st, p);
    turnSignal(lib, st, p);
    if (st.layerOn(kLayerBrakes)) brakeSqueal(lib, st.builtinBuffer(brakes), p, st.master_vol, 66000, -500);
    if (st.layerOn(kLayerRoadNoise)) roadNoise(lib, st.builtinBuffer(road_noise), p, st.master_vol, -4500);
}

}  // namespace ronka::engine
