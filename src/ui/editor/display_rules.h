#pragma once
// What the editor shows for a car and its loaded slots, apart from the
// values themselves: which gear rows and turbo controls are there, the
// colours of the twelve slot indicators, the engine-speed scale captions and
// the car name label.
//
// In:  selected_car (0 none, 1..19) and the slot buffers.
// Out: plain values (counts, flags, colours, texts) for the window logic.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/status_view.h"
#include "soundset/slots.h"
#include "ui/paint_shapes.h"

namespace ronka::ui::editor {

// ---- gear rows and turbo controls --------------------------------------------

// Forward gears of a car: 4 for UF1; 5 for XFG, XRG, RB4, FXO, XRT, RAC and
// UFR; 7 for BF1 and for no car (nothing is hidden); 6 for the others.
int forwardGears(int car);
// The up-shift row of gear n (1..7) and the down-shift row n (0 reverse,
// 1..6) are shown for a car with G gears when n <= G and n <= G - 1. (A
// loaded slot shows its own play button even in a hidden row.)
bool upShiftRowShown(int car, int gear);
bool downShiftRowShown(int car, int gear);

// The cars with turbo and blow-off valve controls: RB4, FXO, XRT, RAC, MRT,
// FXR and XRR. For the others the controls are hidden and "Turbo Car Only"
// is shown instead.
bool isTurboCar(int car);
inline constexpr std::string_view kTurboCarOnly = "Turbo Car Only";

// ---- slot indicators -----------------------------------------------------------

inline constexpr Rgb kIndicatorGrey{150, 150, 150};

// Shape 1..8 beside Cmd_CR 1..8 (engine bands, slot codes 1..8) and
// Shape_dt 1..4 beside Cmd_dt 1..4 (drivetrain, slot codes 11..14).
struct Indicator {
    bool drivetrain = false;
    int index = 0;
    constexpr bool operator==(const Indicator&) const = default;
};

struct IndicatorInfo {
    Indicator indicator;
    int slotCode;
    Rgb colour;  // while its slot holds a buffer
};
inline constexpr int kIndicatorCount = 12;
// Shape 1..8, then Shape_dt 1..4. The colours are also the bar colours of the
// band strips.
extern const std::array<IndicatorInfo, kIndicatorCount> kIndicators;

// The indicator a slot code lights; none for the other slots.
std::optional<Indicator> indicatorOfCode(int code);
const IndicatorInfo& indicatorInfo(Indicator indicator);
// Position of an indicator in kIndicators.
int indicatorPosition(Indicator indicator);

// Every indicator's colour: its own while its slot holds a buffer, grey
// otherwise. In kIndicators order.
std::array<Rgb, kIndicatorCount> indicatorColours(const soundset::SlotBuffers& slots);

// ---- engine-speed scale captions -----------------------------------------------

// The caption of rpm_meter and Label11: the numbers 0, 2000, ..., 20000
// spaced for the car's scale, with " [RPM]" after them except for BF1. The
// window draws the numbers of rpmScaleTicks (band_graph.h) at their pixel
// positions instead where it can.
std::string_view rpmScaleCaption(int car);

// ---- car name label --------------------------------------------------------------

inline constexpr std::string_view kNoCarCode = engine::kNoCarCode;  // as the caution notice names no car
inline constexpr Rgb kCarNameBack{214, 211, 206};
inline constexpr Rgb kCarNameNoCarBack{255, 130, 0};  // also the background during a test run
inline constexpr Rgb kCarNameText{60, 60, 49};

struct CarNameLabel {
    std::string text;  // the car code, "-----" for none
    Rgb back;
    Rgb fore = kCarNameText;
    bool operator==(const CarNameLabel&) const = default;
};
CarNameLabel carNameLabel(int car);

}  // namespace ronka::ui::editor
