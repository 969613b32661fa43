#pragma once
// The simulator's OutGauge datagram and the table of the cars it knows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ronka::telemetry {

// The fields of a datagram the program reads. Values are taken as they come
// (no range checks), except that a float that is not a number or infinite
// reads as 0: rpm 0 and throttle 0 are an idle engine, where a NaN would
// become the loudest level of every rule that computes one from it.
struct OutGaugePacket {
    uint32_t time = 0;     // simulator time stamp, ms
    int32_t car = 0;       // car code, its four bytes as one little-endian integer
    uint8_t dash_flags = 0;  // the dashboard lights that are on, one byte in the first layout (below)
    uint8_t gear = 0;      // 0 reverse, 1 neutral, 2 first ... 8 seventh
    float speed = 0;       // m/s
    float rpm = 0;
    float turbo = 0;       // bar
    float fuel = 0;        // 0..1
    float throttle = 0;    // 0..1
    float brake = 0;       // 0..1

    bool operator==(const OutGaugePacket&) const = default;
};

// Dashboard lights, the layout every sound rule reads (dash_flags). The
// simulator's first versions sent it as the low byte of the flag word (byte
// 8).
inline constexpr uint8_t kFlagShiftLight = 1;
inline constexpr uint8_t kFlagFullBeam = 2;
inline constexpr uint8_t kFlagHandbrake = 4;
inline constexpr uint8_t kFlagPitLimiter = 8;
inline constexpr uint8_t kFlagTractionControl = 16;
inline constexpr uint8_t kFlagHeadlights = 32;
inline constexpr uint8_t kFlagSignalLeft = 64;
inline constexpr uint8_t kFlagSignalRight = 128;

// Today's simulator leaves those bits at 0 (bits 1 and 2 of the flag word
// are now the Shift and Ctrl keys) and sends two words instead: DashLights
// (byte 40), the lights the car has, and ShowLights (byte 44), the ones that
// are on. Older versions send 0 in both.
inline constexpr uint16_t kFlagWordShiftKey = 1;  // in today's flag word
inline constexpr uint16_t kFlagWordCtrlKey = 2;

inline constexpr uint32_t kShowShiftLight = 1;
inline constexpr uint32_t kShowFullBeam = 2;
inline constexpr uint32_t kShowHandbrake = 4;
inline constexpr uint32_t kShowPitLimiter = 8;
inline constexpr uint32_t kShowTractionControl = 16;
inline constexpr uint32_t kShowSignalLeft = 32;
inline constexpr uint32_t kShowSignalRight = 64;
inline constexpr uint32_t kShowLowBeam = 16384;

// Where each light of ShowLights goes in the dash_flags byte. Other lights
// of today's words (oil, battery, ABS, the shared signal lamp...) have no
// place in the byte.
struct ShowLightBit {
    uint32_t show;
    uint8_t flag;
};
inline constexpr ShowLightBit kShowLightBits[] = {
    {kShowShiftLight, kFlagShiftLight},           {kShowFullBeam, kFlagFullBeam},
    {kShowHandbrake, kFlagHandbrake},             {kShowPitLimiter, kFlagPitLimiter},
    {kShowTractionControl, kFlagTractionControl}, {kShowLowBeam, kFlagHeadlights},
    {kShowSignalLeft, kFlagSignalLeft},           {kShowSignalRight, kFlagSignalRight},
};

// The dash_flags byte of a datagram: built from ShowLights when the car
// reports its lights in DashLights, otherwise the flag word's low byte.
constexpr uint8_t dashFlags(uint16_t flagWord, uint32_t dashLights, uint32_t showLights) {
    if (dashLights == 0) return static_cast<uint8_t>(flagWord & 0xFF);
    uint8_t f = 0;
    for (const ShowLightBit& b : kShowLightBits)
        if (showLights & b.show) f = static_cast<uint8_t>(f | b.flag);
    return f;
}

// The other way, for tools that send datagrams as today's simulator does:
// the ShowLights word of a dash_flags byte.
constexpr uint32_t showLightsOf(uint8_t dashFlagsByte) {
    uint32_t show = 0;
    for (const ShowLightBit& b : kShowLightBits)
        if (dashFlagsByte & b.flag) show |= b.show;
    return show;
}

// The dash-light rules of the sounds, on dash_flags. They compare the whole
// byte, so another light that is on can keep a sound from playing.

inline constexpr uint8_t kFlagSignals = kFlagSignalLeft | kFlagSignalRight;

// Pit limiter of the user sets and FZR: the limiter, with or without the
// turn signals, and no other light (8, 72, 136, 200).
constexpr bool pitLimiterWithSignalsOnly(uint8_t f) { return (f & ~kFlagSignals) == kFlagPitLimiter; }
// Pit limiter of the BF1 set: the limiter and no other light.
constexpr bool pitLimiterAlone(uint8_t f) { return f == kFlagPitLimiter; }
// Traction control: lit, with neither the headlights nor a turn signal
// (16..31).
constexpr bool tractionControlShown(uint8_t f) {
    return (f & (kFlagTractionControl | kFlagHeadlights | kFlagSignals)) == kFlagTractionControl;
}
// Turn-signal click: a signal lit (64..207), except both signals together
// with traction control or the headlights.
constexpr bool turnSignalShown(uint8_t f) {
    const bool bothWithTcOrLights =
        (f & kFlagSignals) == kFlagSignals && (f & (kFlagTractionControl | kFlagHeadlights)) != 0;
    return (f & kFlagSignals) != 0 && !bothWithTcOrLights;
}

// The simulator sends 92 bytes, or 96 with an identifier; at most 96 are
// read. Every field read lies in the first 56 bytes.
inline constexpr std::size_t kOutGaugeMaxBytes = 96;
inline constexpr std::size_t kOutGaugeMinBytes = 56;

// Decodes a datagram. A datagram shorter than kOutGaugeMinBytes lacks fields
// the program reads and is not a datagram of the simulator: nothing is
// returned and the caller ignores it entirely.
std::optional<OutGaugePacket> decodeOutGauge(std::span<const uint8_t> data);

// The packed value of a three-letter code ("XRT" -> 5526104).
constexpr int32_t carCodeValue(std::string_view code) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < code.size() && i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    return static_cast<int32_t>(v);
}

struct CarInfo {
    int index;               // 1..19
    std::string_view code;   // "XRT"
    int32_t value;           // code as the datagram's 32-bit integer
    std::string_view name;   // shown in the main window, trailing blanks included
};

inline constexpr int kCarCount = 19;

// Index order: a car's row number is its index in every per-car table.
inline constexpr std::array<CarInfo, kCarCount> kCarTable{{
    {1, "UF1", 3229269, "UF 1000 "},
    {2, "XFG", 4671064, "XF GTI "},
    {3, "XRG", 4674136, "XR GT "},
    {4, "LX4", 3430476, "LX4 "},
    {5, "RB4", 3424850, "RB4 GT "},
    {6, "FXO", 5199942, "FXO Turbo "},
    {7, "XRT", 5526104, "XR GT TURBO"},
    {8, "LX6", 3561548, "LX6 "},
    {9, "RAC", 4407634, "RACEABOUT "},
    {10, "FZ5", 3496518, "FZ50 "},
    {11, "UFR", 5391957, "UF GTR "},
    {12, "XFR", 5391960, "XF GTR "},
    {13, "MRT", 5526093, "MRT5 "},
    {14, "FOX", 5787462, "FORMULA XR "},
    {15, "FO8", 3690310, "FORMULA V8 "},
    {16, "BF1", 3229250, "BMW Sauber"},
    {17, "FXR", 5396550, "FXO GTR "},
    {18, "XRR", 5395032, "XR GTR "},
    {19, "FZR", 5397062, "FZ50 GTR "},
}};

inline constexpr int kCarBF1 = 16;
inline constexpr int kCarFZR = 19;

// Exact comparison of the datagram's car value with the table.
const CarInfo* findCar(int32_t carValue);

// Code of a car index 1..19; empty for anything else.
std::string_view carCode(int index);

// Cars 5 RB4, 6 FXO, 7 XRT, 9 RAC, 13 MRT have their own valve trigger and
// turbo level.
constexpr bool isTurboGroupCar(int index) {
    return index == 5 || index == 6 || index == 7 || index == 9 || index == 13;
}

}  // namespace ronka::telemetry
