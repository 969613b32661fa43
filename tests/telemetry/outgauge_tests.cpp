#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>

#include "telemetry/outgauge.h"
#include "telemetry/outgauge_frame.h"

using namespace ronka::telemetry;

namespace {

OutGaugeFrame sampleFrame() {
    OutGaugeFrame f;
    f.time = 123456;
    f.car = "XRT";
    f.flags = 0x8148;  // limiter, signal left, and a high-byte flag
    f.gear = 4;
    f.plid = 9;
    f.speed = 27.5f;
    f.rpm = 6543.25f;
    f.turbo = 1.2f;
    f.engtemp = 90;
    f.fuel = 0.04f;
    f.oilpressure = 3;
    f.oiltemp = 100;
    f.dashlights = 0;  // a version of the simulator before DashLights
    f.showlights = 0;
    f.throttle = 0.75f;
    f.brake = 0.125f;
    f.clutch = 0.5f;
    f.display1 = "Fuel 4%";
    f.display2 = "Lap 3";
    return f;
}

}  // namespace

TEST(OutGauge, EncodesLikeTheSimulatorAndDecodesTheFieldsRead) {
    const OutGaugeFrame f = sampleFrame();
    const auto bytes = encodeOutGauge(f);
    ASSERT_EQ(bytes.size(), 92u);
    // Car code bytes and the flag word, little-endian.
    EXPECT_EQ(bytes[4], 'X');
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(bytes[8], 0x48);
    EXPECT_EQ(bytes[9], 0x81);
    EXPECT_EQ(bytes[0], 0x40);  // 123456 = 0x0001E240
    EXPECT_EQ(bytes[2], 0x01);

    const auto p = decodeOutGauge(bytes);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->time, 123456u);
    EXPECT_EQ(p->car, 5526104);
    EXPECT_EQ(p->dash_flags, 0x48);
    EXPECT_EQ(p->gear, 4);
    EXPECT_EQ(p->speed, 27.5f);
    EXPECT_EQ(p->rpm, 6543.25f);
    EXPECT_EQ(p->turbo, 1.2f);
    EXPECT_EQ(p->fuel, 0.04f);
    EXPECT_EQ(p->throttle, 0.75f);
    EXPECT_EQ(p->brake, 0.125f);

    OutGaugeFrame back;
    ASSERT_TRUE(decodeOutGaugeFrame(bytes, back));
    EXPECT_EQ(encodeOutGauge(back), bytes);
}

// The datagram laid out by hand, byte by byte, so the decoder is checked
// against the offsets themselves and not against the frame encoder.
TEST(OutGauge, ReadsEachFieldAtItsOffsetLittleEndian) {
    std::array<uint8_t, 96> b{};
    b.fill(0xEE);  // what the program does not read holds junk
    auto put = [&](std::size_t at, std::initializer_list<uint8_t> v) {
        for (uint8_t x : v) b[at++] = x;
    };
    put(0, {0x78, 0x56, 0x34, 0x12});  // time 0x12345678
    put(4, {'X', 'R', 'T', 0x00});
    put(8, {0xC8});                    // flags, low byte of the flag word
    put(40, {0x00, 0x00, 0x00, 0x00}); // DashLights 0: the flags byte holds the lights
    put(10, {0x05});                   // gear
    put(12, {0x00, 0x00, 0xC0, 0x3F}); // speed 1.5
    put(16, {0x00, 0xC0, 0xDA, 0x45}); // rpm 7000
    put(20, {0x00, 0x00, 0x80, 0xBE}); // turbo -0.25
    put(28, {0x00, 0x00, 0x00, 0x3F}); // fuel 0.5
    put(48, {0x00, 0x00, 0x80, 0x3F}); // throttle 1
    put(52, {0x00, 0x00, 0x40, 0x3F}); // brake 0.75

    OutGaugePacket want;
    want.time = 0x12345678u;
    want.car = 5526104;
    want.dash_flags = 0xC8;
    want.gear = 5;
    want.speed = 1.5f;
    want.rpm = 7000.0f;
    want.turbo = -0.25f;
    want.fuel = 0.5f;
    want.throttle = 1.0f;
    want.brake = 0.75f;

    const auto p96 = decodeOutGauge(b);
    ASSERT_TRUE(p96);
    EXPECT_EQ(*p96, want);
    const auto p92 = decodeOutGauge(std::span(b.data(), 92));
    ASSERT_TRUE(p92);
    EXPECT_EQ(*p92, want);

    // No byte outside the fields changes anything.
    const std::pair<std::size_t, std::size_t> unread[] = {{9, 10}, {11, 12}, {24, 28}, {32, 40}, {44, 48}, {56, 96}};
    for (const auto& [from, to] : unread) {
        for (std::size_t i = from; i < to; ++i) {
            auto changed = b;
            changed[i] = static_cast<uint8_t>(~changed[i]);
            EXPECT_EQ(*decodeOutGauge(changed), want) << "byte " << i;
        }
    }
}

// The lights every sound rule reads, from either layout of the simulator.
TEST(OutGauge, DashFlagsComeFromShowLightsWhenTheCarReportsItsLights) {
    struct Row {
        const char* what;
        uint16_t flagWord;
        uint32_t dashLights, showLights;
        uint8_t dashFlags;
    };
    constexpr uint32_t kCarHas = 0x4FFF;  // what a car with every light reports
    const Row rows[] = {
        {"older version: the flag byte as it comes", 0x0048, 0, 0, 0x48},
        {"older version: its high byte is not a light", 0xFF08, 0, 0, 0x08},
        {"older version: ShowLights without DashLights is ignored", 0x0000, 0, 0xFFFF, 0},
        {"both versions: nothing reported, nothing lit", 0x0000, 0, 0, 0},
        {"today: nothing on", 0x0000, kCarHas, 0, 0},
        {"today: shift light", 0x0000, kCarHas, 1, 1},
        {"today: full beam", 0x0000, kCarHas, 2, 2},
        {"today: handbrake", 0x0000, kCarHas, 4, 4},
        {"today: pit limiter", 0x0000, kCarHas, 8, 8},
        {"today: traction control", 0x0000, kCarHas, 16, 16},
        {"today: left signal", 0x0000, kCarHas, 32, 64},
        {"today: right signal", 0x0000, kCarHas, 64, 128},
        {"today: low beam is the headlights", 0x0000, kCarHas, 16384, 32},
        {"today: Shift held is no shift light", 0x0001, kCarHas, 8, 8},
        {"today: Ctrl held is no full beam", 0x0002, kCarHas, 8, 8},
        {"today: Shift and Ctrl held, nothing lit", 0x0003, kCarHas, 0, 0},
        {"today: hazard lights (both signals and the shared lamp)", 0x0000, kCarHas, 32 | 64 | 128, 192},
        {"today: hazard lights in the pit lane", 0x0003, kCarHas, 8 | 32 | 64 | 128, 200},
        {"today: oil, battery and ABS have no place in the byte", 0x0000, kCarHas, 256 | 512 | 1024, 0},
        {"today: a car with only a limiter lamp", 0x0000, 8, 8 | 16, 24},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        OutGaugeFrame f = sampleFrame();
        f.flags = r.flagWord;
        f.dashlights = r.dashLights;
        f.showlights = r.showLights;
        const auto p = decodeOutGauge(encodeOutGauge(f));
        ASSERT_TRUE(p);
        EXPECT_EQ(int{p->dash_flags}, int{r.dashFlags});
    }
    // Tools write today's words from the byte: every byte comes back.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(dashFlags(0x0003, kCarHas, showLightsOf(static_cast<uint8_t>(b))), b);
}

// Every value of the flags byte against the bytes each sound's rule takes,
// as the dash lights were sent by the simulator's first versions.
TEST(OutGauge, DashLightRulesTakeExactlyTheirBytes) {
    for (int v = 0; v <= 255; ++v) {
        const auto f = static_cast<uint8_t>(v);
        SCOPED_TRACE(v);
        EXPECT_EQ(pitLimiterWithSignalsOnly(f), v == 8 || v == 72 || v == 136 || v == 200);
        EXPECT_EQ(pitLimiterAlone(f), v == 8);
        EXPECT_EQ(tractionControlShown(f), v >= 16 && v <= 31);
        EXPECT_EQ(turnSignalShown(f), v >= 64 && v <= 207);
    }
}

// A float that is no number reads as 0 (an idle engine at rest); large
// finite values stay as they are.
TEST(OutGauge, NonFiniteFloatsReadAsZero) {
    float OutGaugeFrame::*const fields[] = {&OutGaugeFrame::speed, &OutGaugeFrame::rpm,      &OutGaugeFrame::turbo,
                                            &OutGaugeFrame::fuel,  &OutGaugeFrame::throttle, &OutGaugeFrame::brake};
    float OutGaugePacket::*const read[] = {&OutGaugePacket::speed, &OutGaugePacket::rpm,      &OutGaugePacket::turbo,
                                           &OutGaugePacket::fuel,  &OutGaugePacket::throttle, &OutGaugePacket::brake};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Value {
        float sent, read;
    };
    const Value values[] = {{nan, 0.0f}, {-nan, 0.0f},       {inf, 0.0f},
                            {-inf, 0.0f}, {3.0e38f, 3.0e38f}, {-3.0e38f, -3.0e38f}};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        for (const Value v : values) {
            OutGaugeFrame f = sampleFrame();
            f.*fields[i] = v.sent;
            const auto p = decodeOutGauge(encodeOutGauge(f));
            ASSERT_TRUE(p);
            EXPECT_EQ((*p).*read[i], v.read) << "field " << i << " sent as " << v.sent;
            // The other fields are untouched.
            OutGaugePacket rest = *p;
            rest.*read[i] = (*decodeOutGauge(encodeOutGauge(sampleFrame()))).*read[i];
            EXPECT_EQ(rest, *decodeOutGauge(encodeOutGauge(sampleFrame()))) << "field " << i;
        }
    }
}

TEST(OutGauge, NinetySixAndNinetyTwoBytesDecodeTheSame) {
    OutGaugeFrame f = sampleFrame();
    const auto p92 = decodeOutGauge(encodeOutGauge(f));
    f.hasId = true;
    f.id = -7;
    const auto bytes96 = encodeOutGauge(f);
    ASSERT_EQ(bytes96.size(), 96u);
    const auto p96 = decodeOutGauge(bytes96);
    ASSERT_TRUE(p92 && p96);
    EXPECT_EQ(*p92, *p96);
    // Longer datagrams: only the first 96 bytes matter.
    auto longer = bytes96;
    longer.resize(500, 0xAB);
    EXPECT_EQ(decodeOutGauge(longer)->rpm, f.rpm);
}

TEST(OutGauge, ShortDatagramsAreIgnored) {
    const auto bytes = encodeOutGauge(sampleFrame());
    for (std::size_t n : {0u, 1u, 4u, 8u, 55u}) EXPECT_FALSE(decodeOutGauge(std::span(bytes.data(), n))) << n;
    // 56 bytes hold every field the program reads.
    const auto p = decodeOutGauge(std::span(bytes.data(), 56));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->brake, 0.125f);
}

TEST(OutGauge, CarsAreFoundByExactValue) {
    struct Case { const char* code; int index; const char* name; } cases[] = {
        {"XRT", 7, "XR GT TURBO"}, {"BF1", 16, "BMW Sauber"}, {"FZR", 19, "FZ50 GTR "}, {"UF1", 1, "UF 1000 "},
    };
    for (const auto& c : cases) {
        OutGaugeFrame f = sampleFrame();
        f.car = c.code;
        const auto p = decodeOutGauge(encodeOutGauge(f));
        const CarInfo* car = findCar(p->car);
        ASSERT_NE(car, nullptr) << c.code;
        EXPECT_EQ(car->index, c.index);
        EXPECT_EQ(car->name, c.name);
    }
    for (const char* unknown : {"xrt", "XR", "ABC", ""}) EXPECT_EQ(findCar(carCodeValue(unknown)), nullptr);
    // A code followed by junk instead of the NUL byte is another value.
    EXPECT_EQ(findCar(carCodeValue("XRTX")), nullptr);
}

TEST(OutGauge, RandomBytesNeverCrash) {
    std::mt19937 gen(3);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> junk(gen() % 200);
        for (auto& b : junk) b = static_cast<uint8_t>(gen());
        const auto p = decodeOutGauge(junk);
        EXPECT_EQ(p.has_value(), junk.size() >= 56);
        OutGaugeFrame f;
        decodeOutGaugeFrame(junk, f);
    }
}
