#pragma once
// Where everything sits in the main window, in twips (15 per pixel at 100%).
// The window logic hit-tests and moves controls with these numbers, the
// widget places its pictures with them, and the background picture draws its
// recesses around them, so this table is the one place to change the layout.
//
//  +------------------------------------------------+  0
//  | [ status display: Label3 / Label2            ] |
//  |  .----.     (o) [ USER / BUILT-IN          ]   |
//  | ( knob )        [ PORT                     ]   |
//  |  '-##-'         [ EDIT                     ]   |
//  | (i)          RONKAVOX         [ LAYERS  v  ]   |
//  +------------------------------------------------+  2175 (collapsed)
//  | [Engine] [Drive Train] [Shift]  [Back Fire]    |
//  | [Turbo]  [Fuel Warn.]  [Brakes] [Road Noise]   |
//  +------------------------------------------------+  3750 (expanded)
//
// The credits picture About_Image1 lies over the upper part when shown and
// leaves the bottom row (About_2, ADV) free, so both stay usable.
// Qt-free on purpose: the window's plain logic includes it, and its
// pictures (bitmaps.h) are drawn around it.

#include <cstddef>
#include <string_view>

namespace ronka::res {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kMainWidth = 3030;            // 202 px
inline constexpr int kMainCollapsedHeight = 2175;  // 145 px
inline constexpr int kMainExpandedHeight = 3750;   // 250 px

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr bool contains(int x, int y) const {
        return x >= left && x < right() && y >= top && y < bottom();
    }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const TwipRect&) const = default;
};

// Rectangles are written in pixels at 100% and stored in twips, so every
// edge falls on a whole pixel.
constexpr TwipRect fromPixels(int x, int y, int w, int h) {
    return {x * kTwipsPerPixel, y * kTwipsPerPixel, w * kTwipsPerPixel, h * kTwipsPerPixel};
}

enum class MainControl {
    VolPic,
    vol_no,
    ADV,
    About_2,
    About_Image1,
    Image_USER,
    Lump_green,
    Image_port,
    Image_edit,
    Image_mute,  // index 0..7, one per sound layer
    Label2,
    Label3,
};

struct MainControlPlace {
    MainControl control;
    int index;  // 0 except for Image_mute
    std::string_view name;
    TwipRect rect;
};

// Mute switches: four columns, two rows, in layer order.
inline constexpr int kMuteColumns = 4;
inline constexpr int kMuteWidthPx = 44;
inline constexpr int kMuteHeightPx = 42;
inline constexpr int kMuteLeftPx = 7;
inline constexpr int kMuteTopPx = 153;
inline constexpr int kMuteStepXPx = 48;
inline constexpr int kMuteStepYPx = 48;

constexpr TwipRect mutePlace(int k) {
    return fromPixels(kMuteLeftPx + (k % kMuteColumns) * kMuteStepXPx,
                      kMuteTopPx + (k / kMuteColumns) * kMuteStepYPx, kMuteWidthPx, kMuteHeightPx);
}

inline constexpr MainControlPlace kMainControls[] = {
    {MainControl::Label3, 0, "Label3", fromPixels(12, 8, 178, 14)},
    {MainControl::Label2, 0, "Label2", fromPixels(12, 22, 178, 14)},
    {MainControl::VolPic, 0, "VolPic", fromPixels(8, 43, 78, 78)},
    {MainControl::vol_no, 0, "vol_no", fromPixels(35, 106, 24, 14)},
    {MainControl::Lump_green, 0, "Lump_green", fromPixels(97, 47, 14, 14)},
    {MainControl::Image_USER, 0, "Image_USER", fromPixels(116, 43, 80, 22)},
    {MainControl::Image_port, 0, "Image_port", fromPixels(96, 71, 100, 22)},
    {MainControl::Image_edit, 0, "Image_edit", fromPixels(96, 99, 100, 22)},
    {MainControl::About_2, 0, "About_2", fromPixels(8, 125, 16, 16)},
    {MainControl::ADV, 0, "ADV", fromPixels(118, 125, 78, 16)},
    {MainControl::About_Image1, 0, "About_Image1", fromPixels(6, 6, 190, 115)},
    {MainControl::Image_mute, 0, "Image_mute", mutePlace(0)},
    {MainControl::Image_mute, 1, "Image_mute", mutePlace(1)},
    {MainControl::Image_mute, 2, "Image_mute", mutePlace(2)},
    {MainControl::Image_mute, 3, "Image_mute", mutePlace(3)},
    {MainControl::Image_mute, 4, "Image_mute", mutePlace(4)},
    {MainControl::Image_mute, 5, "Image_mute", mutePlace(5)},
    {MainControl::Image_mute, 6, "Image_mute", mutePlace(6)},
    {MainControl::Image_mute, 7, "Image_mute", mutePlace(7)},
};

// The rectangle of a control; an empty rectangle for an index that does not exist.
constexpr TwipRect mainPlace(MainControl control, int index = 0) {
    for (const auto& p : kMainControls)
        if (p.control == control && p.index == index) return p.rect;
    return {};
}

// Painted parts of the background (not controls).
inline constexpr TwipRect kStatusDisplay = fromPixels(6, 6, 190, 32);
inline constexpr TwipRect kBrandPlate = fromPixels(28, 125, 86, 16);
inline constexpr TwipRect kMutePanel = fromPixels(3, 149, 196, 98);

// Every control of the collapsed window lies within its 2175 twips, the mute
// switches lie below it, and nothing leaves the 3030-twip width.
namespace detail {
constexpr bool layoutFits() {
    for (const auto& p : kMainControls) {
        if (p.rect.empty() || p.rect.left < 0 || p.rect.right() > kMainWidth) return false;
        if (p.rect.left % kTwipsPerPixel || p.rect.top % kTwipsPerPixel) return false;
        const bool lower = p.control == MainControl::Image_mute;
        if (lower && (p.rect.top < kMainCollapsedHeight || p.rect.bottom() > kMainExpandedHeight))
            return false;
        if (!lower && p.rect.bottom() > kMainCollapsedHeight) return false;
    }
    const TwipRect credits = mainPlace(MainControl::About_Image1);
    for (MainControl c : {MainControl::About_2, MainControl::ADV})
        if (mainPlace(c).top < credits.bottom()) return false;
    return true;
}
}  // namespace detail
static_assert(detail::layoutFits());

}  // namespace ronka::res
