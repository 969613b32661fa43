#include "telemetry/outgauge.h"

#include <bit>
#include <cstring>
#include <limits>

namespace ronka::telemetry {

namespace {

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

uint32_t u32le(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float f32le(const uint8_t* p) { return std::bit_cast<float>(u32le(p)); }

// Every table value must be the packed form of its code.
constexpr bool tableIsConsistent() {
    for (std::size_t i = 0; i < kCarTable.size(); ++i) {
        if (kCarTable[i].index != static_cast<int>(i) + 1) return false;
        if (carCodeValue(kCarTable[i].code) != kCarTable[i].value) return false;
    }
    return true;
}
static_assert(tableIsConsistent());

}  // namespace

std::optional<OutGaugePacket> decodeOutGauge(std::span<const uint8_t> data) {
    if (data.size() < kOutGaugeMinBytes) return std::nullopt;
    const uint8_t* p = data.data();
    OutGaugePacket pk;
    pk.time = u32le(p + 0);
    pk.car = static_cast<int32_t>(u32le(p + 4));
    pk.flags = p[8];
    pk.gear = p[10];
    pk.speed = f32le(p + 12);
    pk.rpm = f32le(p + 16);
    pk.turbo = f32le(p + 20);
    pk.fuel = f32le(p + 28);
    pk.throttle = f32le(p + 48);
    pk.brake = f32le(p + 52);
    return pk;
}

const CarInfo* findCar(int32_t carValue) {
    for (const CarInfo& c : kCarTable)
        if (c.value == carValue) return &c;
    return nullptr;
}

std::string_view carCode(int index) {
    if (index < 1 || index > kCarCount) return {};
    return kCarTable[static_cast<std::size_t>(index - 1)].code;
}

}  // namespace ronka::telemetry
