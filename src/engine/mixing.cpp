/*
 * Turns engine speed, throttle and other readings into levels for individual recordings, then
 * applies them to sound buffers. The level functions only compute: offThrottleLevels and
 * onThrottleLevels pick a base level from the pedal and pass it to bandLevels, which fades four
 * recordings across three crossover points. driveLoop and playOnce then push the rate and volume
 * to the library.
 */
#include "engine/mixing.h"

#include "engine/engine_state.h"

namespace ronka::engine {

std::array<int32_t, 4> bandLevels(double r, int32_t base, int32_t p1, int32_t p2, int32_t p3) {
    const double b = base;
    // Example: base -600, p1 2000 and r 1500 give -600 for the lowest band and -600 - 500 = -1100
    // for the next one.
    if (r < p1) return {base, toInt32(b - (p1 - r)), kSilent, kSilent};
    if (r < p2) return {toInt32(b - (r - p1)), base, toInt32(b - (p2 - r)), kSilent};
    if (r < p3) return {kSilent, toInt32(b - (r - p2)), base, toInt32(b - (p3 - r))};
    return {kSilent, kSilent, toInt32(b - (r - p3)), base};
}

std::array<int32_t, 4> offThrottleLevels(double rpm, float throttle, int32_t p1, int32_t p2, int32_t p3) {
    if (throttle > 0.95f) return {kSilent, kSilent, kSilent, kSilent};
    return bandLevels(rpm, toInt32(throttle * -1200.0), p1, p2, p3);
}

std::array<int32_t, 4> onThrottleLevels(double rpm, float throttle, int32_t p1, int32_t p2, int32_t p3,
                                        int32_t* onBase) {
    if (onBase) *onBase = 0;
    if (throttle < 0.09f) return {kSilent, kSilent, kSilent, kSilent};
    const int32_t base = toInt32((throttle - 1.0) * 1200.0);
    if (onBase) *onBase = base;
    return bandLevels(rpm, base, p1, p2, p3);
}

std::array<int32_t, 2> pairLevels(double x, double base, double split, double perUnit) {
    // Example: base 0, split 50, perUnit 10 and x 40 give the low recording 0 and the high one 0 -
    // 10 x 10 = -100.
    if (x < split) return {toInt32(base), toInt32(base - (split - x) * perUnit)};
    return {toInt32(base - (x - split) * perUnit), toInt32(base)};
}

void driveLoop(audio::SoundLibrary& lib, audio::SoundBuffer buffer, int32_t level, int32_t threshold,
               int32_t rate, int32_t volume) {
    if (level < threshold) {
        if (lib.dsIsPlaying(buffer)) lib.dsStop(buffer);
        return;
    }
    if (!lib.dsIsPlaying(buffer)) lib.dsCont(buffer);
    lib.dsSetFrequency(buffer, rate);
    lib.dsSetVolume(buffer, volume);
}

void playOnce(audio::SoundLibrary& lib, audio::SoundBuffer buffer, int32_t rate, int32_t volume) {
    lib.dsSetFrequency(buffer, rate);
    lib.dsSetVolume(buffer, volume);
    lib.dsPlayNR(buffer);
}

}  // namespace ronka::engine
