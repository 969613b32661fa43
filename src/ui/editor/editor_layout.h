#pragma once
// Where everything sits in the editor window "Ronkatune v1.21", in twips
// (15 per pixel at 100%): the four tab pages with every control of each
// (value labels, sliders, scroll bars, text boxes, WAV buttons, slot
// indicators, play buttons, group buttons, band strips, level meters,
// cursor lines, readouts, fixed captions and the frames that hold them),
// and the window's own controls (tabs, buttons, car name).
//
// The window logic hit-tests pointer events with this table and keeps one
// ControlView per entry (editor_logic.h); the widget places and paints each
// entry by its kind. Each entry names what it stands for with the ids of
// the editor's rule tables (DragLabelId, BoxId, SliderId, PlayButton,
// GroupButton, Strip, slot codes), so the rules and the layout meet without
// a second list of names. Qt-free.
//
//  +----------------------------------------------------------------------+
//  | [ENGINE][DRIVE TRAIN][SHIFT / BACKFIRE][EFFECTS]          [^]        |  tabs
//  | .------------------------------------------------------------------. |
//  | | the page of the chosen tab (the others lie out of sight)          | |  pages
//  | '------------------------------------------------------------------' |
//  | [ XRT ] (i)                     [Test Run] [Save] [Cancel] [OK]      |
//  +----------------------------------------------------------------------+

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/main_layout.h"

namespace ronka::ui::editor {

using res::TwipRect;

inline constexpr int kEditorWidth = 11340;   // 756 px
inline constexpr int kEditorHeight = 7440;   // 496 px
inline constexpr int kPageCount = 4;
// The pages' place in the window; a page out of sight has its left here.
inline constexpr TwipRect kPageArea = res::fromPixels(0, 32, 756, 412);
inline constexpr int kPageHiddenLeft = -20000;
inline constexpr std::string_view kEditorCaption = "Ronkatune v1.21";

enum class Kind : uint8_t {
    Frame,        // a recessed group box; `caption` is its heading; meters are clipped to it
    Caption,      // a fixed caption
    ValueLabel,   // a drag label: id DragLabelId
    TextBox,      // id BoxId
    ScrollBar,    // id BoxId (the bar of that box)
    Slider,       // id SliderId
    WavButton,    // id the slot code; `caption` "F", "1".."7", "R"
    PlayButton,   // id PlayButton, or kPlayFuel for play_fuel
    GroupButton,  // id GroupButton; index 0 up, 1 down
    Indicator,    // index 1..8 Shape, 11..14 Shape_dt 1..4 (the slot code it shows)
    Meter,        // level meters: index 1..8 Shape1..Shape8, 11..14 Shape1_dt..Shape4_dt; rect is
                  // the column it moves in, top at the frame's top (the view gives its top)
    Strip,        // id Strip
    CursorLine,   // Line1..Line4 (index); rect is its strip's
    Scale,        // rpm_meter (index 0) and Label11 (index 1): engine-speed numbers
    Readout,      // id Readout
    Notice,       // Label9 "Turbo Car Only", Label44 (the acknowledgements)
    Tab,          // tab_Image 1..4
    Button,       // id WindowButton
    CarName,      // car_name_Label
    Picture,      // Image1 1..4 (index), Picture2 (index 0)
};

// play_fuel among the PlayButton ids.
inline constexpr int kPlayFuel = 100;

enum class Readout : int { rpm_label, speed_label_dt, Label37, rpm_label_dt };
enum class WindowButton : int { cmdTestRun, cmdApply, cmdCancel, cmdOK, UP_DOWN };

// Entries hidden together by the car's rules.
enum PlaceFlags : uint8_t {
    kTurboOnly = 1,  // shown for turbo cars only (the turbo and blow-off valve controls)
};

inline constexpr int kWindowPage = -1;

struct EditorPlace {
    Kind kind;
    int id;
    int index;
    int page;                  // 0..3, or kWindowPage
    TwipRect rect;             // twips of its page, or of the window for kWindowPage
    std::string_view caption;  // of captions, frames, buttons, notices
    uint8_t flags = 0;
};

// Every entry: the window's controls, then the pages in order.
std::span<const EditorPlace> editorPlaces();

// Position of the entry of a kind, id and index in editorPlaces(); -1 when
// there is none.
int placeIndex(Kind kind, int id, int index = 0);
const EditorPlace& place(int position);

// An entry's rectangle in window twips, its page shown (at left 0).
TwipRect windowRect(const EditorPlace& place);

// The name of the control an entry stands for, as the rule tables spell it
// ("vol_Label(3)", "HScroll1", "Cmd_CR(2)", "Throttle_on_field"); captions,
// frames and pictures are named by kind and position.
std::string placeName(const EditorPlace& place);

// The fixed captions of a page (0..3), in table order.
std::vector<std::string_view> captionsOfPage(int page);

}  // namespace ronka::ui::editor
