// The band strips in pixels: scales, bar edges and tops, the narrow-band
// rule, gaps for missing recordings and points out of order.
#include "ui/editor/band_graph.h"

#include <gtest/gtest.h>

#include "soundset/slots.h"
#include "ui/editor/display_rules.h"

namespace ronka::ui::editor {
namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;
using soundset::SoundSetRecord;

// Car numbers for the two scales under test: XRT at 24 rpm per pixel and BF1 at 34.35.
constexpr int kXRT = 7, kBF1 = 16;

// Each slot gets a distinct nonzero buffer so every band counts as recorded; a zero buffer is what
// marks a missing recording in these tests.
soundset::SlotBuffers allLoaded() {
    soundset::SlotBuffers b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<audio::SoundBuffer>(i + 1);
    return b;
}

// Starts from the defaults and replaces only the three throttle-on crossover points.
SoundSetRecord withOnPoints(int32_t p1, int32_t p2, int32_t p3) {
    SoundSetRecord r = SoundSetRecord::defaults();
    r.set(pos::rpm_on1, p1);
    r.set(pos::rpm_on2, p2);
    r.set(pos::rpm_on3, p3);
    return r;
}

// Finds a bar by band number rather than by index, because a missing or omitted band shifts the
// later bars down; returns nullptr when the band is not drawn.
const Bar* band(const StripPicture& p, int b) {
    for (const Bar& bar : p.bars)
        if (bar.band == b) return &bar;
    return nullptr;
}

// A car number of 0 gets the same 14000 rpm highest crossover as XRT.
TEST(BandGraphScale, ByCar) {
    EXPECT_EQ(rpmPerPixel(kXRT), 24.0f);
    EXPECT_EQ(rpmPerPixel(kBF1), 34.35f);
    EXPECT_EQ(highestCrossover(kXRT), 14000);
    EXPECT_EQ(highestCrossover(kBF1), 20000);
    EXPECT_EQ(highestCrossover(0), 14000);
}

TEST(BandGraph, CrossoverAt14000RpmSitsAtItsCarsPixel) {
    // 14000 / 24 = 583.3; 14000 / 34.35 = 407.6.
    const auto rec = withOnPoints(2000, 5000, 14000);
    for (auto [car, x] : {std::pair{kXRT, 583}, std::pair{kBF1, 408}}) {
        SCOPED_TRACE(car);
        const StripPicture p = drawStrip(Strip::On, rec, allLoaded(), car);
        ASSERT_NE(band(p, 4), nullptr);
        // For XRT, 583.3 rounds to 583: band 4's border starts at 583 and band 3's ends at 584, so
        // the borders overlap. Band 3's fill ends at 582 and band 4's starts at 585.
        EXPECT_EQ(band(p, 4)->border.left, x);
        EXPECT_EQ(band(p, 3)->border.right, x + 1);
        EXPECT_EQ(band(p, 3)->fill->right, x - 1);
        EXPECT_EQ(band(p, 4)->fill->left, x + 2);
    }
}

TEST(BandGraph, EngineStripOfANewSet) {
    // 2000 / 24 = 83.3, 5000 / 24 = 208.3, 8000 / 24 = 333.3; volume 0 tops.
    const StripPicture p = drawStrip(Strip::Off, SoundSetRecord::defaults(), allLoaded(), kXRT);
    // The Off strip's background colour is expected to be this grey.
    EXPECT_EQ(p.background, (Rgb{150, 150, 150}));
    ASSERT_EQ(p.bars.size(), 4u);
    // Band 1 starts at -10, left of the strip, and band 4 ends at 600. Each border ends one pixel
    // past its rounded point, for example 83.3 gives 83 and 84. Fills sit two pixels inside each
    // shared border and three below the top.
    const std::array<Bar, 4> expected{{
        {1, {192, 255, 255}, {-10, 0, 84, 100}, PixelBox{-10, 3, 82, 100}},
        {2, {128, 255, 255}, {83, 0, 209, 100}, PixelBox{85, 3, 207, 100}},
        {3, {0, 192, 192}, {208, 0, 334, 100}, PixelBox{210, 3, 332, 100}},
        {4, {0, 128, 128}, {333, 0, 600, 100}, PixelBox{335, 3, 600, 100}},
    }};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p.bars[i], expected[i]) << i;
}

TEST(BandGraph, TopsFollowTheVolumes) {
    struct Row {
        int32_t volume;
        int top, fillTop;
    };
    // -V / 64 and 3 - V / 64 to the nearest pixel, halves to even.
    const Row rows[] = {{0, 0, 3}, {-2000, 31, 34}, {-1000, 16, 19}, {-32, 0, 4}, {-96, 2, 4}, {-3000, 47, 50}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.volume);
        auto rec = SoundSetRecord::defaults();
        rec.set(pos::band_vol + 2, r.volume);  // throttle-on MID
        const StripPicture picture = drawStrip(Strip::On, rec, allLoaded(), kXRT);
        const Bar* mid = band(picture, 3);
        ASSERT_NE(mid, nullptr);
        EXPECT_EQ(mid->border.top, r.top);
        EXPECT_EQ(mid->fill->top, r.fillTop);
    }
}

// Only XRT is checked here. A LOW span of 2144 - 2000 = 144 rpm loses its fill while 145 keeps it,
// and equal points leave both inner bands unfilled.
TEST(BandGraph, LowAndMidBandsOf144RpmOrLessShowTheirBorderAlone) {
    struct Row {
        int32_t p1, p2, p3;
        bool lowFill, midFill;
    };
    const Row rows[] = {
        {2000, 2144, 8000, false, true},
        {2000, 2145, 8000, true, true},
        {2000, 5000, 5144, true, false},
        {2000, 5000, 5145, true, true},
        {3000, 3000, 3000, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.p1 << " " << r.p2 << " " << r.p3);
        const StripPicture p = drawStrip(Strip::On, withOnPoints(r.p1, r.p2, r.p3), allLoaded(), kXRT);
        EXPECT_EQ(band(p, 2)->fill.has_value(), r.lowFill);
        EXPECT_EQ(band(p, 3)->fill.has_value(), r.midFill);
        // The outer bands always have their fill.
        EXPECT_TRUE(band(p, 1)->fill.has_value());
        EXPECT_TRUE(band(p, 4)->fill.has_value());
    }
}

// With every point at 0, band 1's border runs from -10 to 1 and its fill stops two pixels short,
// at -1.
TEST(BandGraph, AllPointsAtZeroLeaveTheHighBarFromTheLeftEdge) {
    const StripPicture p = drawStrip(Strip::On, withOnPoints(0, 0, 0), allLoaded(), kXRT);
    EXPECT_EQ(band(p, 4)->border, (PixelBox{0, 0, 600, 100}));
    EXPECT_EQ(band(p, 1)->border, (PixelBox{-10, 0, 1, 100}));
    EXPECT_EQ(band(p, 1)->fill, (PixelBox{-10, 3, -1, 100}));
}

// Zeroing on_mid drops band 3 from the throttle-on strip; zeroing dt_off_high leaves the
// throttle-off drivetrain strip only band 1. The remaining bars keep their band order.
TEST(BandGraph, MissingRecordingsLeaveGaps) {
    auto slots = allLoaded();
    slots[slot::on_mid] = 0;
    slots[slot::dt_off_high] = 0;
    const StripPicture on = drawStrip(Strip::On, SoundSetRecord::defaults(), slots, kXRT);
    ASSERT_EQ(on.bars.size(), 3u);
    EXPECT_EQ(on.bars[0].band, 1);
    EXPECT_EQ(on.bars[1].band, 2);
    EXPECT_EQ(on.bars[2].band, 4);
    const StripPicture dt = drawStrip(Strip::OffDt, SoundSetRecord::defaults(), slots, kXRT);
    ASSERT_EQ(dt.bars.size(), 1u);
    EXPECT_EQ(dt.bars[0].band, 1);
    // Nothing loaded: a plain grey strip.
    EXPECT_TRUE(drawStrip(Strip::Off, SoundSetRecord::defaults(), soundset::SlotBuffers{}, kXRT).bars.empty());
}

// Each bar's border and fill must have non-negative width on both scales, whatever order the
// points come in.
TEST(BandGraph, PointsOutOfOrderDrawNoBoxOfNegativeWidth) {
    const SoundSetRecord cases[] = {
        withOnPoints(5000, 2000, 8000),   // LOW runs backwards
        withOnPoints(2000, 9000, 4000),   // MID runs backwards
        withOnPoints(-500, 2000, 30000),  // values a file may hold
        withOnPoints(9000, 5000, 1000),
    };
    for (const SoundSetRecord& rec : cases) {
        for (int car : {kXRT, kBF1}) {
            const StripPicture p = drawStrip(Strip::On, rec, allLoaded(), car);
            for (const Bar& b : p.bars) {
                EXPECT_GE(b.border.width(), 0) << "band " << b.band;
                if (b.fill) {
                    EXPECT_GE(b.fill->width(), 0) << "band " << b.band;
                }
            }
        }
    }
    // The backwards LOW band is left out; its neighbours are drawn.
    const StripPicture p = drawStrip(Strip::On, withOnPoints(5000, 2000, 8000), allLoaded(), kXRT);
    EXPECT_EQ(band(p, 2), nullptr);
    EXPECT_NE(band(p, 1), nullptr);
    EXPECT_NE(band(p, 3), nullptr);
    // A negative first point leaves no VERY LOW bar; LOW starts left of the strip.
    const StripPicture n = drawStrip(Strip::On, withOnPoints(-500, 2000, 8000), allLoaded(), kXRT);
    EXPECT_EQ(band(n, 1), nullptr);
    // -500 / 24 = -20.8 rounds to -21; the right edge is 2000 / 24 = 83.3, rounded to 83, plus
    // one.
    EXPECT_EQ(band(n, 2)->border, (PixelBox{-21, 0, 84, 100}));
}

TEST(BandGraph, DrivetrainStrips) {
    auto rec = SoundSetRecord::defaults();
    rec.set(pos::dt_vol + 1, -2000);  // throttle-on HIGH
    // Throttle on: 200 km/h x 1.46 = 292 pixels.
    const StripPicture on = drawStrip(Strip::OnDt, rec, allLoaded(), kXRT);
    ASSERT_EQ(on.bars.size(), 2u);
    // The split at 292 gives band 1 a border right of 293 and a fill right of 291. Band 2's top of
    // 31 and fill top of 34 come from its volume of -2000, as in the engine strips.
    EXPECT_EQ(on.bars[0], (Bar{1, {255, 219, 181}, {-10, 0, 293, 100}, PixelBox{-10, 3, 291, 100}}));
    EXPECT_EQ(on.bars[1], (Bar{2, {255, 166, 90}, {292, 31, 600, 100}, PixelBox{294, 34, 600, 100}}));
    // Throttle off: 7000 rpm / 24 = 291.7 pixels; for BF1 / 34.35 = 203.8.
    const StripPicture off = drawStrip(Strip::OffDt, rec, allLoaded(), kXRT);
    EXPECT_EQ(off.bars[0].border, (PixelBox{-10, 0, 293, 100}));
    EXPECT_EQ(off.bars[0].colour, (Rgb{173, 203, 255}));
    EXPECT_EQ(off.bars[1].border, (PixelBox{292, 0, 600, 100}));
    EXPECT_EQ(off.bars[1].colour, (Rgb{116, 168, 254}));
    // 7000 / 34.35 = 203.8 rounds to 204.
    EXPECT_EQ(drawStrip(Strip::OffDt, rec, allLoaded(), kBF1).bars[1].border.left, 204);
    // No minimum width: a split at 0 still draws both fills.
    rec.set(pos::dt_split_speed, 0);
    const StripPicture zero = drawStrip(Strip::OnDt, rec, allLoaded(), kXRT);
    EXPECT_TRUE(zero.bars[0].fill && zero.bars[1].fill);
}

TEST(BandGraph, BarsTakeTheirSlotsIndicatorColours) {
    for (Strip s : {Strip::On, Strip::Off, Strip::OnDt, Strip::OffDt}) {
        const StripPicture p = drawStrip(s, SoundSetRecord::defaults(), allLoaded(), kXRT);
        for (const Bar& b : p.bars) {
            // Each bar's colour is checked against the indicator of its slot, found through
            // stripBandSlot, the slot's code and indicatorOfCode.
            const int code = soundset::kSlots[static_cast<std::size_t>(stripBandSlot(s, b.band))].code;
            EXPECT_EQ(b.colour, indicatorInfo(*indicatorOfCode(code)).colour);
        }
    }
}

TEST(BandGraphScale, TicksAtTheirEngineSpeedsPixel) {
    // Ticks come every 2000 rpm, each at its rounded pixel, for example 2000 / 24 = 83.3 gives 83.
    const auto xrt = rpmScaleTicks(kXRT);
    EXPECT_EQ(xrt[0], (ScaleTick{0, 0}));
    EXPECT_EQ(xrt[1], (ScaleTick{2000, 83}));
    EXPECT_EQ(xrt[7], (ScaleTick{14000, 583}));
    EXPECT_EQ(xrt[10], (ScaleTick{20000, 833}));  // beyond the strip: clipped
    const auto bf1 = rpmScaleTicks(kBF1);
    EXPECT_EQ(bf1[7], (ScaleTick{14000, 408}));
    // 20000 / 34.35 = 582.2 rounds to 582, which must still fall within the strip width.
    EXPECT_EQ(bf1[10], (ScaleTick{20000, 582}));
    EXPECT_LE(bf1[10].x, kStripWidthPx);
}

}  // namespace
}  // namespace ronka::ui::editor
