#pragma once
// The editor's four band strips as pictures in pixels: what the widget
// paints, computed from the set, the loaded slots and the edited car.
//
//   Throttle_on_field      throttle-on engine bands   VERY LOW, LOW, MID, HIGH
//   Throttle_off_field     throttle-off engine bands  VERY LOW, LOW, MID, HIGH
//   Throttle_on_field_dt   drivetrain, throttle on    LOW, HIGH   (road speed)
//   Throttle_off_field_dt  drivetrain, throttle off   LOW, HIGH   (engine speed)
//
// Along a strip runs engine speed at rpmPerPixel(car) rpm per pixel (road
// speed at kPixelsPerKmh on the drivetrain throttle-on strip). Each
// recording is a bar: a black border box and inside it a fill box in the
// recording's colour, both reaching down to y = 100, below the visible 41
// pixels, so only their rounded tops show. The tops sink with the
// recording's volume (0 reaches the top edge, -2000 leaves about ten
// pixels). A recording whose slot holds no buffer has no bar.
//
// In:  drawStrip(strip, record, slot buffers, selected_car).
// Out: StripPicture: the background colour and the bars left to right, each
//      border first, then its fill (none for a LOW or MID band of 144 rpm or
//      less). Crossover points out of order in a file draw no box of
//      negative width: such a box is left out.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "ui/paint_shapes.h"

namespace ronka::ui::editor {

// Each strip is 8820 x 615 twips, 588 x 41 pixels.
inline constexpr int kStripWidthTwips = 8820;
inline constexpr int kStripHeightTwips = 615;
inline constexpr int kStripWidthPx = 588;
inline constexpr int kStripHeightPx = 41;

inline constexpr Rgb kStripBackground{150, 150, 150};
inline constexpr Rgb kBarBorder{0, 0, 0};
inline constexpr int kBarCorner = 10;  // corner ellipse, pixels
inline constexpr int kBarBottom = 100;

// Road speed scale of the drivetrain throttle-on strip, every car.
inline constexpr double kPixelsPerKmh = 1.46;

enum class Strip { On, Off, OnDt, OffDt };

// Engine-speed scale of the engine strips and the drivetrain throttle-off
// strip: 34.35 rpm per pixel (as a 32-bit float) for BF1, 24 for any other
// car.
float rpmPerPixel(int car);

// Highest crossover point of a car (and highest drivetrain split engine
// speed): 20000 for BF1, 14000 otherwise. Taken from the field table.
int32_t highestCrossover(int car);

struct Bar {
    int band = 0;  // 1..4 on the engine strips, 1 (LOW) and 2 (HIGH) on the drivetrain strips
    Rgb colour;
    PixelBox border;
    std::optional<PixelBox> fill;
    bool operator==(const Bar&) const = default;
};

struct StripPicture {
    Rgb background = kStripBackground;
    std::vector<Bar> bars;  // left to right, in drawing order
    bool operator==(const StripPicture&) const = default;
};

StripPicture drawStrip(Strip strip, const soundset::SoundSetRecord& record, const soundset::SlotBuffers& slots,
                       int car);

// The slot (index into soundset::kSlots) of a strip's band (1..4 on the
// engine strips, 1..2 on the drivetrain strips).
int stripBandSlot(Strip strip, int band);

// The engine-speed axis under the engine strips: the numbers 0, 2000, ...,
// 20000 at pixel x = rpm / rpmPerPixel(car) from the strip's left edge (to
// the nearest pixel). For cars other than BF1 the last few lie beyond the
// strip's 588 pixels and are clipped away by the painter.
struct ScaleTick {
    int32_t rpm = 0;
    int x = 0;
    bool operator==(const ScaleTick&) const = default;
};
std::array<ScaleTick, 11> rpmScaleTicks(int car);

}  // namespace ronka::ui::editor
