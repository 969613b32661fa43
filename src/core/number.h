#pragma once
// The one conversion from real numbers to the 32-bit integers the program
// works in. Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), values
// beyond the 32-bit range saturate, and NaN or infinity give 0, so nothing a
// datagram or a file holds can reach undefined behaviour.

#include <cmath>
#include <cstdint>
#include <limits>

namespace ronka {

inline int32_t toInt32(double x) noexcept {
    if (!std::isfinite(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    double r = std::floor(x);
    const double frac = x - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return static_cast<int32_t>(r);
}

// Largest integer not above x, saturating like toInt32.
inline int32_t floorInt32(double x) noexcept {
    if (!std::isfinite(x)) return 0;
    return toInt32(std::floor(x));
}

// A finite double brought into the float range (non-finite gives 0).
inline float toFloat32(double x) noexcept {
    if (!std::isfinite(x)) return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    if (x > kMax) return std::numeric_limits<float>::max();
    if (x < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(x);
}

}  // namespace ronka
