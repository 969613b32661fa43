/*
 * Reads the fields the program uses from a raw OutGauge datagram and looks cars up in the table,
 * with a compile-time check that every table row agrees with its own code.
 */
#include "telemetry/outgauge.h"

#include <cmath>

#include "telemetry/byte_order.h"

namespace ronka::telemetry {

namespace {

// Every table value must be the packed form of its code.
constexpr bool tableIsConsistent() {
    // The build fails if a row's index is not its position plus one, or if its value is not the
    // packed form of its code.
    for (std::size_t i = 0; i < kCarTable.size(); ++i) {
        if (kCarTable[i].index != static_cast<int>(i) + 1) return false;
        if (carCodeValue(kCarTable[i].code) != kCarTable[i].value) return false;
    }
    return true;
}
static_assert(tableIsConsistent());

float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

}  // namespace

std::optional<OutGaugePacket> decodeOutGauge(std::span<const uint8_t> data) {
    if (data.size() < kOutGaugeMinBytes) return std::nullopt;
    const uint8_t* p = data.data();
    OutGaugePacket pk;
    pk.time = loadU32Le(p + 0);
    pk.car = static_cast<int32_t>(loadU32Le(p + 4));
    // The flag word is bytes 8 and 9, low byte first; bytes 40 and 44 are DashLights and
    // ShowLights.
    pk.dash_flags = dashFlags(static_cast<uint16_t>(p[8] | p[9] << 8), loadU32Le(p + 40), loadU32Le(p + 44));
    pk.gear = p[10];
    pk.speed = finiteOrZero(loadF32Le(p + 12));
    pk.rpm = finiteOrZero(loadF32Le(p + 16));
    pk.turbo = finiteOrZero(loadF32Le(p + 20));
    pk.fuel = finiteOrZero(loadF32Le(p + 28));
    pk.throttle = finiteOrZero(loadF32Le(p + 48));
    pk.brake = finiteOrZero(loadF32Le(p + 52));
    return pk;
}

const CarInfo* findCar(int32_t carValue) {
    for (const CarInfo& c : kCarTable)
        if (c.value == carValue) return &c;
    return nullptr;
}

std::string_view carCode(int index) {
    if (index < 1 || index > kCarCount) return {};
    // The row is index-1, since indexes start at 1.
    return kCarTable[static_cast<std::size_t>(index - 1)].code;
}

}  // namespace ronka::telemetry
