// The editor's display rules per car and per loaded slots.
#include "ui/editor/display_rules.h"

#include <gtest/gtest.h>

#include <sstream>

#include "telemetry/outgauge.h"

namespace ronka::ui::editor {
namespace {

namespace slot = soundset::slot;

// Each car code 0..19 is checked against its forward gear count, and the rows follow from that
// count: up-shift row n shows when n ≤ gears and down-shift row n when n < gears. For example, car
// 4 has 6 gears, so it shows up rows 1..6 and down rows 0..5.
TEST(GearRows, ByCar) {
    // Up-shift rows shown 1..G, down-shift rows 0..G-1.
    struct Row {
        int car;
        int gears;
    };
    const Row rows[] = {{0, 7},  {1, 4},  {2, 5},  {3, 5},  {4, 6},  {5, 5},  {6, 5},
                        {7, 5},  {8, 6},  {9, 5},  {10, 6}, {11, 5}, {12, 6}, {13, 6},
                        {14, 6}, {15, 6}, {16, 7}, {17, 6}, {18, 6}, {19, 6}};
    for (const Row& r : rows) {
        // Tags every failure inside this iteration with the car code, so a wrong entry in the
        // table can be found.
        SCOPED_TRACE(r.car);
        EXPECT_EQ(forwardGears(r.car), r.gears);
        for (int n = 1; n <= 7; ++n) EXPECT_EQ(upShiftRowShown(r.car, n), n <= r.gears) << "up " << n;
        for (int n = 0; n <= 6; ++n) EXPECT_EQ(downShiftRowShown(r.car, n), n < r.gears) << "down " << n;
    }
    // UF1 hides up-shift rows 5..7 and down-shift rows 4..6.
    EXPECT_TRUE(upShiftRowShown(1, 4));
    EXPECT_FALSE(upShiftRowShown(1, 5));
    EXPECT_TRUE(downShiftRowShown(1, 3));
    EXPECT_FALSE(downShiftRowShown(1, 4));
    // Values that are no car show every row.
    EXPECT_EQ(forwardGears(-1), 7);
    EXPECT_EQ(forwardGears(20), 7);
}

TEST(TurboCars, AreTheSevenWithTurboControls) {
    // Runs one code past the last car, and that code must not count as a turbo car.
    for (int car = 0; car <= 20; ++car) {
        const bool turbo = car == 5 || car == 6 || car == 7 || car == 9 || car == 13 || car == 17 || car == 18;
        EXPECT_EQ(isTurboCar(car), turbo) << car;
    }
}

TEST(Indicators, ColourOnlyTheLoadedSlots) {
    // Value-initialisation zeroes every buffer, and a zero buffer counts as an empty slot, so
    // every indicator starts grey.
    soundset::SlotBuffers slots{};
    auto all = indicatorColours(slots);
    for (const Rgb& c : all) EXPECT_EQ(c, kIndicatorGrey);

    // Any nonzero buffer marks a slot as loaded; the values 7 and 9 only have to differ from 0.
    slots[slot::on_low] = 7;
    slots[slot::dt_off_low] = 9;
    all = indicatorColours(slots);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Indicator which = kIndicators[i].indicator;
        // on_low lights the non-DT indicator 2 and dt_off_low lights DT indicator 3; every other
        // entry of kIndicators must stay grey.
        if (which == Indicator{false, 2})
            EXPECT_EQ(all[i], (Rgb{255, 128, 128}));
        else if (which == Indicator{true, 3})
            EXPECT_EQ(all[i], (Rgb{173, 203, 255}));
        else
            EXPECT_EQ(all[i], kIndicatorGrey) << i;
    }
}

TEST(Indicators, SlotCodesLightTheIndicatorOfTheirButton) {
    struct Row {
        int code;
        std::optional<Indicator> indicator;
        Rgb colour;
    };
    // Codes 1..8 map to Indicator{false, code} and codes 11..14 map to Indicator{true, code - 10}.
    // Codes 0, 9, 10, 30, 51 and 81 have no indicator, and their colour is never read.
    const Row rows[] = {
        {1, Indicator{false, 1}, {255, 192, 192}}, {4, Indicator{false, 4}, {192, 0, 0}},
        {5, Indicator{false, 5}, {192, 255, 255}}, {8, Indicator{false, 8}, {0, 128, 128}},
        {11, Indicator{true, 1}, {255, 219, 181}}, {12, Indicator{true, 2}, {255, 166, 90}},
        {13, Indicator{true, 3}, {173, 203, 255}}, {14, Indicator{true, 4}, {116, 168, 254}},
        {0, std::nullopt, {}},  {9, std::nullopt, {}}, {10, std::nullopt, {}}, {30, std::nullopt, {}},
        {51, std::nullopt, {}}, {81, std::nullopt, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(indicatorOfCode(r.code), r.indicator);
        if (r.indicator) {
            EXPECT_EQ(indicatorInfo(*r.indicator).colour, r.colour);
        }
    }
}

// Splits a caption into its numbers and the runs of blanks between them.
struct Scale {
    std::vector<std::string> numbers;
    std::vector<std::size_t> gaps;
};
// Alternates between a run of non-blanks, which is pushed as a number, and the run of blanks after
// it, which is pushed as a gap. For example, "0  20" gives numbers {"0", "20"} and gaps {2}. Text
// that starts with a blank yields an empty first number.
Scale parse(std::string_view text) {
    Scale s;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        s.numbers.emplace_back(text.substr(start, i - start));
        const std::size_t blanks = i;
        while (i < text.size() && text[i] == ' ') ++i;
        // Blanks at the end of the text are not a gap, so a caption without trailing blanks has
        // one gap fewer than it has numbers.
        if (i < text.size()) s.gaps.push_back(i - blanks);
    }
    return s;
}

TEST(ScaleCaptions, AsWritten) {
    // Car 16 gets a shorter caption with no "[RPM]" unit. Its length adds up as 47 digits (1 + 4×4
    // + 6×5) plus 79 blanks, which gives 126.
    const std::string_view bf1 = rpmScaleCaption(16);
    EXPECT_EQ(bf1.size(), 126u);
    const Scale b = parse(bf1);
    EXPECT_EQ(b.numbers, (std::vector<std::string>{"0", "2000", "4000", "6000", "8000", "10000", "12000", "14000",
                                                   "16000", "18000", "20000"}));
    EXPECT_EQ(b.gaps, (std::vector<std::size_t>{13, 9, 9, 9, 8, 7, 6, 6, 6, 6}));

    for (int car : {0, 1, 7, 19}) {
        const std::string_view other = rpmScaleCaption(car);
        // Here the digits add up to 47, "[RPM]" adds 5 and the blanks add 143, which gives 195.
        // The unit follows the last number after a single blank.
        EXPECT_EQ(other.size(), 195u);
        const Scale o = parse(other);
        EXPECT_EQ(o.numbers, (std::vector<std::string>{"0", "2000", "4000", "6000", "8000", "10000", "12000", "14000",
                                                       "16000", "18000", "20000", "[RPM]"}));
        EXPECT_EQ(o.gaps, (std::vector<std::size_t>{21, 17, 17, 17, 17, 16, 13, 8, 8, 8, 1}));
    }
}

TEST(CarNameLabel, CodeOrDashesOnOrange) {
    // Both known cars get their code on the same light background. Car 0 and the out-of-range code
    // 99 get dashes on orange, and the second colour is the same in all three cases.
    EXPECT_EQ(carNameLabel(7), (CarNameLabel{"XRT", {214, 211, 206}, {60, 60, 49}}));
    EXPECT_EQ(carNameLabel(16), (CarNameLabel{"BF1", {214, 211, 206}, {60, 60, 49}}));
    EXPECT_EQ(carNameLabel(0), (CarNameLabel{"-----", {255, 130, 0}, {60, 60, 49}}));
    EXPECT_EQ(carNameLabel(99).text, "-----");
}

}  // namespace
}  // namespace ronka::ui::editor
