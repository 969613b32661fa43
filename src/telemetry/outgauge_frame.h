#pragma once
// Every field of the simulator's OutGauge datagram, for the tools that make
// datagrams (replay, record, tests). The program itself reads only the
// fields of OutGaugePacket.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ronka::telemetry {

struct OutGaugeFrame {
    uint32_t time = 0;
    std::string car;          // up to 3 letters, NUL-padded to 4 bytes
    uint16_t flags = 0;
    uint8_t gear = 0;
    uint8_t plid = 0;
    float speed = 0, rpm = 0, turbo = 0, engtemp = 0, fuel = 0, oilpressure = 0, oiltemp = 0;
    uint32_t dashlights = 0, showlights = 0;
    float throttle = 0, brake = 0, clutch = 0;
    std::string display1, display2;  // up to 15 characters each, NUL-terminated in 16 bytes
    bool hasId = false;
    int32_t id = 0;
};

// The datagram as the simulator packs it: 92 bytes, 96 with the identifier.
std::vector<uint8_t> encodeOutGauge(const OutGaugeFrame& f);

// The inverse, for the recorder: nothing for datagrams under 92 bytes.
bool decodeOutGaugeFrame(std::span<const uint8_t> data, OutGaugeFrame& f);

}  // namespace ronka::telemetry
