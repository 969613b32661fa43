/*
 * Reads and writes 32-bit little-endian fields byte by byte, so results depend neither on the
 * host's byte order nor on the pointer's alignment; floats travel as their IEEE 754 bit pattern
 * through bit_cast.
 */
#pragma once
// Little-endian 32-bit fields, as the simulator packs its datagrams.

#include <bit>
#include <cstdint>
#include <limits>

namespace ronka::telemetry {

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

inline uint32_t loadU32Le(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline float loadF32Le(const uint8_t* p) { return std::bit_cast<float>(loadU32Le(p)); }

inline void storeU32Le(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void storeF32Le(uint8_t* p, float v) { storeU32Le(p, std::bit_cast<uint32_t>(v)); }

}  // namespace ronka::telemetry
