/*
 * Answers the editor's display questions from fixed tables: gear counts by car index, turbo
 * membership, the twelve indicators' slot codes and colours, the scale caption text and the car
 * name label. Lookups go from slot code to Indicator through indicatorOfCode, then from Indicator
 * to its table entry through indicatorPosition. The table order, eight engine entries followed by
 * four drivetrain ones, must therefore match that formula.
 */
#include "ui/editor/display_rules.h"

#include "telemetry/outgauge.h"

namespace ronka::ui::editor {

namespace {

// Forward gears by car index 0..19 (0: no car, every row shown).
constexpr std::array<int, telemetry::kCarCount + 1> kGears{
    7,                    // -----
    4, 5, 5, 6,           // UF1 XFG XRG LX4
    5, 5, 5, 6,           // RB4 FXO XRT LX6
    5, 6, 5, 6,           // RAC FZ5 UFR XFR
    6, 6, 6, 7,           // MRT FOX FO8 BF1
    6, 6, 6,              // FXR XRR FZR
};

}  // namespace

int forwardGears(int car) {
    // A car outside 0..kCarCount, such as -1, gets 7, like no car, so every row is shown.
    if (car < 0 || car > telemetry::kCarCount) return 7;
    return kGears[static_cast<std::size_t>(car)];
}

// Example: UF1 has 4 gears, so up-shift rows 1..4 and down-shift rows 0..3 show.
bool upShiftRowShown(int car, int gear) { return gear <= forwardGears(car); }
bool downShiftRowShown(int car, int gear) { return gear <= forwardGears(car) - 1; }

// Adds index 17 (FXR) and 18 (XRR) to the turbo group.
bool isTurboCar(int car) { return telemetry::isTurboGroupCar(car) || car == 17 || car == 18; }

constinit const std::array<IndicatorInfo, kIndicatorCount> kIndicators{{
    {{false, 1}, 1, {255, 192, 192}},
    {{false, 2}, 2, {255, 128, 128}},
    {{false, 3}, 3, {255, 0, 0}},
    {{false, 4}, 4, {192, 0, 0}},
    {{false, 5}, 5, {192, 255, 255}},
    {{false, 6}, 6, {128, 255, 255}},
    {{false, 7}, 7, {0, 192, 192}},
    {{false, 8}, 8, {0, 128, 128}},
    {{true, 1}, 11, {255, 219, 181}},
    {{true, 2}, 12, {255, 166, 90}},
    {{true, 3}, 13, {173, 203, 255}},
    {{true, 4}, 14, {116, 168, 254}},
}};

// Any code other than 1..8 or 11..14 matches no entry and gives nullopt.
std::optional<Indicator> indicatorOfCode(int code) {
    for (const IndicatorInfo& info : kIndicators)
        if (info.slotCode == code) return info.indicator;
    return std::nullopt;
}

// Example: drivetrain index 2 gives 8 + 2 - 1 = 9, the entry with slot code 12; an index of 0
// falls outside the table, and at() then throws std::out_of_range.
int indicatorPosition(Indicator indicator) { return (indicator.drivetrain ? 8 : 0) + indicator.index - 1; }

const IndicatorInfo& indicatorInfo(Indicator indicator) {
    return kIndicators.at(static_cast<std::size_t>(indicatorPosition(indicator)));
}

std::array<Rgb, kIndicatorCount> indicatorColours(const soundset::SlotBuffers& slots) {
    std::array<Rgb, kIndicatorCount> colours{};
    for (std::size_t i = 0; i < kIndicators.size(); ++i) {
        const int slot = soundset::slotIndexByCode(kIndicators[i].slotCode);
        // A nonzero buffer entry counts as loaded.
        colours[i] = slots[static_cast<std::size_t>(slot)] != 0 ? kIndicators[i].colour : kIndicatorGrey;
    }
    return colours;
}

namespace {

// 0, 2000, ..., 20000 with the given runs of blanks between them.
std::string spacedScale(const std::array<int, 10>& blanks, std::string_view tail) {
    // Example: BF1's first run of 13 blanks yields "0", then 13 spaces, then "2000".
    std::string text = "0";
    for (std::size_t i = 0; i < blanks.size(); ++i) {
        text.append(static_cast<std::size_t>(blanks[i]), ' ');
        text += std::to_string(2000 * (static_cast<int>(i) + 1));
    }
    text += tail;
    return text;
}

}  // namespace

std::string_view rpmScaleCaption(int car) {
    // Spaced so that the numbers sit roughly over their engine speed on the
    // strips of the car's scale.
    static const std::string kBf1 = spacedScale({13, 9, 9, 9, 8, 7, 6, 6, 6, 6}, "");
    static const std::string kOther = spacedScale({21, 17, 17, 17, 17, 16, 13, 8, 8, 8}, " [RPM]");
    return car == telemetry::kCarBF1 ? kBf1 : kOther;
}

CarNameLabel carNameLabel(int car) {
    const std::string_view code = telemetry::carCode(car);
    // An empty code means no car: the label shows kNoCarCode on the orange background.
    if (code.empty()) return {std::string(kNoCarCode), kCarNameNoCarBack};
    return {std::string(code), kCarNameBack};
}

}  // namespace ronka::ui::editor
