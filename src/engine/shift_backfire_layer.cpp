#include "core/number.h"
#include "engine/layers.h"
#include "engine/mixing.h"

namespace ronka::engine {

namespace {

namespace slot = soundset::slot;

constexpr int kGearNeutral = 1;

// A little random pitch on every gear change so repeated shifts do not
// sound like one sample.
int32_t shiftRate(RandomSource& random) { return toInt32(random.next() * 5000.0 + 42000.0); }

// Backfire 2 is the big bang: its pitch follows the draw that fired it and
// its level varies by up to two decibels.
void playBackfire2(audio::SoundLibrary& lib, const EngineState& st, RandomSource& random, int32_t r) {
    const audio::SoundBuffer b = st.slot(slot::backfire2);
    lib.dsSetFrequency(b, total(r, 42000));
    const double q = random.next();
    lib.dsSetVolume(b, total(st.record.backfire_vol(2), 1000, -q * 200.0, st.master_vol));
    lib.dsPlayNR(b);
}

void playBackfire1(audio::SoundLibrary& lib, const EngineState& st, int32_t r) {
    playOnce(lib, st.slot(slot::backfire1), total(2.0 * r, 40000),
             total(st.record.backfire_vol(1), st.master_vol, 1000));
}

}  // namespace

bool gearShiftLayer(audio::SoundLibrary& lib, EngineState& st, const OutGaugePacket& p, RandomSource& random) {
    const int32_t gear = p.gear;
    if (gear == st.last_gear || gear == kGearNeutral) return false;
    const auto& rec = st.record;

    // One gear per datagram, so a jump over several gears is heard as a
    // quick run of shifts.
    if (st.last_gear < gear) {
        st.last_gear += 1;
        const int32_t rate = shiftRate(random);
        const int32_t n = st.last_gear;  // 2 = first gear ... 8 = seventh
        if (n >= 2 && n <= 8)
            playOnce(lib, st.slot(slot::shift_up1 + n - 2), rate, total(rec.shift_up_vol(n - 1), st.master_vol, 1000));
        return false;
    }

    st.last_gear -= 1;
    const int32_t rate = shiftRate(random);
    const int32_t n = st.last_gear;
    if (n == kGearNeutral)  // first step from first gear towards reverse
        playOnce(lib, st.slot(slot::shift_r), rate, total(rec.shift_down_vol(0), st.master_vol, 1000));
    else if (n >= 2 && n <= 7)
        playOnce(lib, st.slot(slot::shift_down1 + n - 2), rate, total(rec.shift_down_vol(n - 1), st.master_vol, 1000));
    return true;
}

void backfireLayer(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p, RandomSource& random,
                   bool downshifted) {
    const auto& thr = st.derived.backfire_threshold;

    // Lifting off sharply at high revs: unburnt fuel pops in the exhaust.
    const float drop = throttleDrop(st, p);
    if (p.rpm > 6000.0f && drop > 0.6f) {
        const int32_t r = toInt32(random.next() * 3000.0);
        if (r > thr[1] + 2800.0) {
            if (drop > 0.8f) playBackfire2(lib, st, random, r);
        } else if (r > thr[0] + 2600.0) {
            playBackfire1(lib, st, r);
        }
    }

    // Blipping down a gear at speed; braking hard makes the big bang likelier.
    if (downshifted && p.speed > 18.0f) {
        const int32_t r = toInt32(random.next() * 3000.0);
        if (r > thr[1] + 2600.0 - p.brake * 300.0)
            playBackfire2(lib, st, random, r);
        else if (r > thr[0] + 2200.0)
            playBackfire1(lib, st, r);
    }
}

void rememberThrottle(EngineState& st, const OutGaugePacket& p) { st.prev_throttle = toInt32(p.throttle); }

float throttleDrop(const EngineState& st, const OutGaugePacket& p) {
    return static_cast<float>(st.prev_throttle) - p.throttle;
}

}  // namespace ronka::engine
