/*
 * Packs every OutGauge field at fixed little-endian offsets and unpacks it again with the same
 * offsets. encode writes the identifier only when hasId is set; decode sets hasId from the
 * datagram's length.
 */
#include "telemetry/outgauge_frame.h"

#include <algorithm>
#include <cstring>

#include "telemetry/byte_order.h"

namespace ronka::telemetry {

namespace {

void putText(uint8_t* p, std::size_t width, const std::string& s) {
    // The last byte always stays NUL, except for the car code which fills 4.
    std::memcpy(p, s.data(), std::min(s.size(), width - 1));
}
std::string getText(const uint8_t* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

std::vector<uint8_t> encodeOutGauge(const OutGaugeFrame& f) {
    // The buffer is zero-filled, so unset bytes such as text padding go out as 0.
    std::vector<uint8_t> d(f.hasId ? 96 : 92, 0);
    uint8_t* p = d.data();
    storeU32Le(p + 0, f.time);
    putText(p + 4, 4, f.car);
    p[8] = static_cast<uint8_t>(f.flags);
    p[9] = static_cast<uint8_t>(f.flags >> 8);
    p[10] = f.gear;
    p[11] = f.plid;
    storeF32Le(p + 12, f.speed);
    storeF32Le(p + 16, f.rpm);
    storeF32Le(p + 20, f.turbo);
    storeF32Le(p + 24, f.engtemp);
    storeF32Le(p + 28, f.fuel);
    storeF32Le(p + 32, f.oilpressure);
    storeF32Le(p + 36, f.oiltemp);
    storeU32Le(p + 40, f.dashlights);
    storeU32Le(p + 44, f.showlights);
    storeF32Le(p + 48, f.throttle);
    storeF32Le(p + 52, f.brake);
    storeF32Le(p + 56, f.clutch);
    putText(p + 60, 16, f.display1);
    putText(p + 76, 16, f.display2);
    if (f.hasId) storeU32Le(p + 92, static_cast<uint32_t>(f.id));
    return d;
}

bool decodeOutGaugeFrame(std::span<const uint8_t> data, OutGaugeFrame& f) {
    if (data.size() < 92) return false;
    const uint8_t* p = data.data();
    f.time = loadU32Le(p + 0);
    f.car = getText(p + 4, 4);
    f.flags = static_cast<uint16_t>(p[8] | p[9] << 8);
    f.gear = p[10];
    f.plid = p[11];
    f.speed = loadF32Le(p + 12);
    f.rpm = loadF32Le(p + 16);
    f.turbo = loadF32Le(p + 20);
    f.engtemp = loadF32Le(p + 24);
    f.fuel = loadF32Le(p + 28);
    f.oilpressure = loadF32Le(p + 32);
    f.oiltemp = loadF32Le(p + 36);
    f.dashlights = loadU32Le(p + 40);
    f.showlights = loadU32Le(p + 44);
    f.throttle = loadF32Le(p + 48);
    f.brake = loadF32Le(p + 52);
    f.clutch = loadF32Le(p + 56);
    f.display1 = getText(p + 60, 16);
    f.display2 = getText(p + 76, 16);
    // A datagram of 92 to 95 bytes has no identifier, and bytes past 96 are ignored. Floats are
    // taken as they come, NaN included.
    f.hasId = data.size() >= 96;
    f.id = f.hasId ? static_cast<int32_t>(loadU32Le(p + 92)) : 0;
    return true;
}

}  // namespace ronka::telemetry
