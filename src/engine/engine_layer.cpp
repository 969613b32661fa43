#include "core/number.h"
#include "engine/layers.h"
#include "engine/mixing.h"

namespace ronka::engine {

namespace {

// One throttle group: its buffers in band order and where its offsets sit
// in the set (band_vol / band_freq index of the very low band).
struct Group {
    std::array<int, 4> slots;
    int firstSetIndex;
    int32_t threshold;
};

// Band k of the set (band_vol k, band_freq k) plays the slot whose code is k.
constexpr Group group(int firstSetIndex, int32_t threshold) {
    Group g{{}, firstSetIndex, threshold};
    for (int b = 0; b < 4; ++b) g.slots[static_cast<std::size_t>(b)] = soundset::slotIndexByCode(firstSetIndex + b);
    return g;
}

constexpr Group kOffGroup = group(5, -3000);
constexpr Group kOnGroup = group(1, -3500);
static_assert(kOffGroup.slots[0] == soundset::slot::off_verylow && kOnGroup.slots[3] == soundset::slot::on_high);

void driveGroup(audio::SoundLibrary& lib, const EngineState& st, const Group& g,
                const std::array<int32_t, 4>& levels, int32_t pitch, float rpm) {
    const auto& rec = st.record;
    if (rpm > 950.0f) {
        for (int b = 0; b < 4; ++b) {
            const int k = g.firstSetIndex + b;
            const int32_t level = levels[static_cast<std::size_t>(b)];
            driveLoop(lib, st.slot(g.slots[static_cast<std::size_t>(b)]), level, g.threshold,
                      total(pitch, rec.band_freq(k)), total(level, st.master_vol, rec.band_vol(k)));
        }
        return;
    }
    // At idle and below the note fades two hundredths of a decibel per rpm,
    // and keeps the pitch of the last datagram above idle: nothing is
    // stopped or re-pitched, so a stalling engine dies away instead of
    // sliding down in pitch.
    const int32_t fade = toInt32(2.0 * (950.0 - static_cast<double>(rpm)));
    for (int b = 0; b < 4; ++b) {
        const int k = g.firstSetIndex + b;
        lib.dsSetVolume(st.slot(g.slots[static_cast<std::size_t>(b)]),
                        total(levels[static_cast<std::size_t>(b)], -static_cast<double>(fade), st.master_vol,
                              rec.band_vol(k)));
    }
}

}  // namespace

int32_t engineLayer(audio::SoundLibrary& lib, const EngineState& st, const OutGaugePacket& p) {
    const auto& rec = st.record;
    const double rpm = p.rpm;
    const int32_t pitch = toInt32(rpm * static_cast<double>(rec.gbl_range()) + rec.gbl_freq_offset());

    driveGroup(lib, st, kOffGroup, offThrottleLevels(rpm, p.throttle, rec.rpm_off(1), rec.rpm_off(2), rec.rpm_off(3)),
               pitch, p.rpm);
    int32_t onBase = 0;
    driveGroup(lib, st, kOnGroup,
               onThrottleLevels(rpm, p.throttle, rec.rpm_on(1), rec.rpm_on(2), rec.rpm_on(3), &onBase), pitch, p.rpm);
    return onBase;
}

}  // namespace ronka::engine
