#include "ui/editor/band_graph.h"

#include "core/number.h"
#include "telemetry/outgauge.h"
#include "ui/editor/display_rules.h"

namespace ronka::ui::editor {

namespace {

namespace pos = soundset::pos;

// Band b of a strip plays the slot with code firstCode + b - 1, shows that
// slot's indicator colour and takes its volume from the slot's first field.
struct StripInfo {
    int firstCode;
    int bands;
};

constexpr StripInfo kStripInfo[] = {{1, 4}, {5, 4}, {11, 2}, {13, 2}};

const StripInfo& info(Strip s) { return kStripInfo[static_cast<int>(s)]; }

// A LOW or MID band this narrow (rpm) or narrower shows its border alone.
constexpr int64_t kNarrowBand = 144;

// The edges along the strip of each band, from the crossover points in
// pixels: the border spans left..right, the fill is two pixels in from
// the left and one from the right (the outer ends run past the strip).
struct Edges {
    double borderLeft, borderRight, fillLeft, fillRight;
    bool fill;
};

constexpr double kOuterLeft = -10;
constexpr double kOuterRight = 600;

Edges firstBand(double x) { return {kOuterLeft, x + 1, kOuterLeft, x - 1, true}; }
Edges middleBand(double x1, double x2, bool wide) { return {x1, x2 + 1, x1 + 2, x2 - 1, wide}; }
Edges lastBand(double x) { return {x, kOuterRight, x + 2, kOuterRight, true}; }

std::optional<PixelBox> box(double left, double right, int top) {
    const PixelBox b{toInt32(left), top, toInt32(right), kBarBottom};
    if (b.right < b.left) return std::nullopt;  // points out of order
    return b;
}

}  // namespace

float rpmPerPixel(int car) { return car == telemetry::kCarBF1 ? 34.35f : 24.0f; }

int32_t highestCrossover(int car) { return toInt32(soundset::editorRange(pos::rpm_on1, car).max); }

int stripBandSlot(Strip strip, int band) {
    const StripInfo& si = info(strip);
    return band >= 1 && band <= si.bands ? soundset::slotIndexByCode(si.firstCode + band - 1) : -1;
}

StripPicture drawStrip(Strip strip, const soundset::SoundSetRecord& rec, const soundset::SlotBuffers& slots,
                       int car) {
    const StripInfo& si = info(strip);
    const double scale = rpmPerPixel(car);

    std::array<Edges, 4> edges{};
    if (strip == Strip::On || strip == Strip::Off) {
        const int first = strip == Strip::On ? pos::rpm_on1 : pos::rpm_off1;
        const int64_t p1 = rec.i(first), p2 = rec.i(first + 1), p3 = rec.i(first + 2);
        const double x1 = static_cast<double>(p1) / scale, x2 = static_cast<double>(p2) / scale,
                     x3 = static_cast<double>(p3) / scale;
        edges = {firstBand(x1), middleBand(x1, x2, p2 - p1 > kNarrowBand), middleBand(x2, x3, p3 - p2 > kNarrowBand),
                 lastBand(x3)};
    } else {
        const double x = strip == Strip::OnDt ? rec.dt_split_speed() * kPixelsPerKmh
                                              : static_cast<double>(rec.dt_split_rpm()) / scale;
        edges = {firstBand(x), lastBand(x)};
    }

    StripPicture picture;
    for (int b = 0; b < si.bands; ++b) {
        const auto k = static_cast<std::size_t>(b);
        const int slot = stripBandSlot(strip, b + 1);
        if (slots[static_cast<std::size_t>(slot)] == 0) continue;
        const soundset::SlotInfo& slotInfo = soundset::kSlots[static_cast<std::size_t>(slot)];
        const double volume = rec.i(slotInfo.fields[0]);
        const int top = toInt32(-volume / 64.0);
        const int fillTop = toInt32(3.0 - volume / 64.0);
        const Edges& e = edges[k];
        const auto border = box(e.borderLeft, e.borderRight, top);
        if (!border) continue;
        const auto indicator = indicatorOfCode(slotInfo.code);
        Bar bar{b + 1, indicatorInfo(*indicator).colour, *border, std::nullopt};
        if (e.fill) bar.fill = box(e.fillLeft, e.fillRight, fillTop);
        picture.bars.push_back(bar);
    }
    return picture;
}

std::array<ScaleTick, 11> rpmScaleTicks(int car) {
    std::array<ScaleTick, 11> ticks{};
    const double scale = rpmPerPixel(car);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const int32_t rpm = 2000 * static_cast<int32_t>(i);
        ticks[i] = {rpm, toInt32(rpm / scale)};
    }
    return ticks;
}

}  // namespace ronka::ui::editor
