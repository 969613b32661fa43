#include "telemetry/outgauge_frame.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ronka::telemetry {

namespace {

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putF(uint8_t* p, float v) { put32(p, std::bit_cast<uint32_t>(v)); }
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
float getF(const uint8_t* p) { return std::bit_cast<float>(get32(p)); }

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
    std::vector<uint8_t> d(f.hasId ? 96 : 92, 0);
    uint8_t* p = d.data();
    put32(p + 0, f.time);
    putText(p + 4, 4, f.car);
    p[8] = static_cast<uint8_t>(f.flags);
    p[9] = static_cast<uint8_t>(f.flags >> 8);
    p[10] = f.gear;
    p[11] = f.plid;
    putF(p + 12, f.speed);
    putF(p + 16, f.rpm);
    putF(p + 20, f.turbo);
    putF(p + 24, f.engtemp);
    putF(p + 28, f.fuel);
    putF(p + 32, f.oilpressure);
    putF(p + 36, f.oiltemp);
    put32(p + 40, f.dashlights);
    put32(p + 44, f.showlights);
    putF(p + 48, f.throttle);
    putF(p + 52, f.brake);
    putF(p + 56, f.clutch);
    putText(p + 60, 16, f.display1);
    putText(p + 76, 16, f.display2);
    if (f.hasId) put32(p + 92, static_cast<uint32_t>(f.id));
    return d;
}

bool decodeOutGaugeFrame(std::span<const uint8_t> data, OutGaugeFrame& f) {
    if (data.size() < 92) return false;
    const uint8_t* p = data.data();
    f.time = get32(p + 0);
    f.car = getText(p + 4, 4);
    f.flags = static_cast<uint16_t>(p[8] | p[9] << 8);
    f.gear = p[10];
    f.plid = p[11];
    f.speed = getF(p + 12);
    f.rpm = getF(p + 16);
    f.turbo = getF(p + 20);
    f.engtemp = getF(p + 24);
    f.fuel = getF(p + 28);
    f.oilpressure = getF(p + 32);
    f.oiltemp = getF(p + 36);
    f.dashlights = get32(p + 40);
    f.showlights = get32(p + 44);
    f.throttle = getF(p + 48);
    f.brake = getF(p + 52);
    f.clutch = getF(p + 56);
    f.display1 = getText(p + 60, 16);
    f.display2 = getText(p + 76, 16);
    f.hasId = data.size() >= 96;
    f.id = f.hasId ? static_cast<int32_t>(get32(p + 92)) : 0;
    return true;
}

}  // namespace ronka::telemetry
