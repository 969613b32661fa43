#pragma once
// The cross-fade rules shared by the user mixers and the built-in sets.

#include <array>
#include <cstdint>

#include "audio/sound_library.h"
#include "core/number.h"

namespace ronka::engine {

// Whole numbers and reals added in double and taken to the nearest integer
// (saturating), so extreme set values never overflow a sum.
template <class... T>
int32_t total(T... parts) {
    return toInt32((0.0 + ... + static_cast<double>(parts)));
}

// Levels of the four recordings of one throttle group (very low, low, mid,
// high) at engine speed r, from the base level and the three crossover
// points. The band whose range holds r plays at the base; its neighbours
// lose one hundredth of a decibel per rpm away from the shared point; bands
// two ranges away are silent. Points are taken in the order given.
std::array<int32_t, 4> bandLevels(double r, int32_t base, int32_t p1, int32_t p2, int32_t p3);

// The two throttle groups' levels from the pedal. Off-throttle: silent with
// the pedal past 0.95, otherwise from the base throttle x -1200. On-throttle:
// silent below 0.09, otherwise from the base (throttle - 1) x 1200, which
// onBase receives (0 while silent). The constants are the 32-bit floats
// nearest those decimals; the pedal is compared as it comes.
std::array<int32_t, 4> offThrottleLevels(double rpm, float throttle, int32_t p1, int32_t p2, int32_t p3);
std::array<int32_t, 4> onThrottleLevels(double rpm, float throttle, int32_t p1, int32_t p2, int32_t p3,
                                        int32_t* onBase = nullptr);

// Levels of a low and a high recording split at one point: below it the low
// one plays at the base and the high one loses perUnit per unit of distance;
// at or above it the other way round.
std::array<int32_t, 2> pairLevels(double x, double base, double split, double perUnit);

// One looping recording from its level: below the threshold it is stopped;
// otherwise it is resumed if it had stopped and gets the rate and volume.
void driveLoop(audio::SoundLibrary& lib, audio::SoundBuffer buffer, int32_t level, int32_t threshold,
               int32_t rate, int32_t volume);

// Rate, volume, then one playback from the start.
void playOnce(audio::SoundLibrary& lib, audio::SoundBuffer buffer, int32_t rate, int32_t volume);

}  // namespace ronka::engine
