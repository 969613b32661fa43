/*
 * Builds, once, a fixed table of every control in the editor window and where it sits, in twips.
 * Each entry records its page, its rectangle, an id from the rule tables and an index. A Builder
 * collects the entries, and one function per page adds that page's frames, captions, labels,
 * strips and buttons. The entries come in a fixed order: the window's own controls first, then
 * pages 0 to 3. The public functions read the table: they find an entry by kind, id and index,
 * turn a page rectangle into window coordinates, give the control name used by the rule tables,
 * and list a page's captions.
 */
#include "ui/editor/editor_layout.h"

#include <vector>

#include "soundset/slots.h"
#include "ui/editor/band_graph.h"
#include "ui/editor/effect_play.h"
#include "ui/editor/number_box.h"
#include "ui/editor/value_controls.h"

namespace ronka::ui::editor {

namespace {

using res::fromPixels;

// Pixel measures of the pages (at 100%).
constexpr int kLeftColumn = 8;  // the captions and numbers left of the strips
// Left edge of the strips and band frames. The widest left-column caption ("Global freq offset",
// 140 px from x 8) ends at 148, so nothing overlaps.
constexpr int kStripLeft = 160;
constexpr int kFrameGap = 4;
// Four band frames and three gaps together span the strip width, so the frames line up with the
// strip beneath them.
constexpr int kBandFrameW = (kStripWidthPx - 3 * kFrameGap) / 4;  // 144
// Two drivetrain frames and one gap span the same width.
constexpr int kDtFrameW = (kStripWidthPx - kFrameGap) / 2;        // 292

// Collects entries in the order they are added. That order becomes each entry's position in the
// table, so reordering calls changes every position.
class Builder {
public:
    std::vector<EditorPlace> places;
    // Starts as the window page. Each page function sets it before adding anything, so every later
    // entry is tagged with that page.
    int page = kWindowPage;

    // The braced list follows EditorPlace's field order: kind, id, index, page, rect, caption,
    // flags.
    void add(Kind kind, int id, int index, TwipRect rect, std::string_view caption = {}, uint8_t flags = 0) {
        places.push_back({kind, id, index, page, rect, caption, flags});
    }
    void caption(std::string_view text, int x, int y, int w, int h = 13, uint8_t flags = 0) {
        add(Kind::Caption, 0, 0, fromPixels(x, y, w, h), text, flags);
    }
    void label(DragLabelId id, int index, int x, int y, int w = 80, int h = 18) {
        add(Kind::ValueLabel, static_cast<int>(id), index, fromPixels(x, y, w, h));
    }
    void box(BoxId id, int x, int y) {
        // A number box is a 56-px text box with a scroll bar 4 px to its right. The bar sits 3 px
        // lower, which centres its 16-px height on the box's 22 px.
        add(Kind::TextBox, static_cast<int>(id), 0, fromPixels(x, y, 56, 22));
        add(Kind::ScrollBar, static_cast<int>(id), 0, fromPixels(x + 60, y + 3, 82, 16));
    }
    void wav(int code, int x, int y, std::string_view caption, uint8_t flags = 0) {
        add(Kind::WavButton, code, 0, fromPixels(x, y, 28, 22), caption, flags);
    }
    void play(int id, int index, int x, int y, uint8_t flags = 0) {
        add(Kind::PlayButton, id, index, fromPixels(x, y, 28, 22), {}, flags);
    }
    void group(GroupButton id, int x, int y) {
        add(Kind::GroupButton, static_cast<int>(id), 0, fromPixels(x, y, 28, 20));
        // The pair sits side by side, 32 px apart: index 0 (up) on the left, index 1 (down) on the
        // right.
        add(Kind::GroupButton, static_cast<int>(id), 1, fromPixels(x + 32, y, 28, 20));
    }
};

// One band's frame: its WAV button and indicator, the level meter at its
// right edge, the volume and frequency labels and the frequency slider.
void bandFrame(Builder& b, int frameId, std::string_view heading, int x, int y, int w, int h, int code,
               DragLabelId vol, DragLabelId freq, SliderId slider, int index, bool wide) {
    b.add(Kind::Frame, frameId, 0, fromPixels(x, y, w, h), heading);
    b.wav(code, x + 6, y + 14, "F");
    // The indicator and the meter carry id 0 and take the slot code as their index, so they are
    // found by code, not by id.
    b.add(Kind::Indicator, 0, code, fromPixels(x + 32, y + 19, 12, 12));
    // The meter's column runs the full frame height at its right edge, from w-16 to w-6. The
    // slider below is w-30 wide so it stops short of the meter.
    b.add(Kind::Meter, 0, code, fromPixels(x + w - 16, y, 10, h));
    // A wide frame has room for the frequency pair beside the volume pair, on the same row at
    // y+40. A narrow frame puts it below, at y+80.
    const int freqX = wide ? x + 100 : x + 6;
    const int freqY = wide ? y + 40 : y + 80;
    b.caption("Vol offset", x + 6, y + 40, 80);
    b.label(vol, index, x + 6, y + 54);
    b.caption("Freq offset", freqX, freqY, 80);
    b.label(freq, index, freqX, freqY + 14);
    b.add(Kind::Slider, static_cast<int>(slider), index, fromPixels(x + 6, y + h - 24, w - 30, 16));
}

void enginePage(Builder& b) {
    b.page = 0;
    // Top to bottom: the on frames at 4–144, the on strip at 150, the rpm scale at 193, the off
    // strip at 213 and the off frames at 260–400. All of it fits inside the 412-px page.
    const int onY = 4, frameH = 140, stripOnY = 150, scaleY = 193, stripOffY = 213, offY = 260;
    for (int i = 1; i <= 8; ++i) {
        static constexpr std::string_view kBands[] = {"VERY LOW", "LOW", "MID", "HIGH"};
        // Bands 1–4 form the throttle-on row and 5–8 the off row. Band 6, for example: column
        // (6-1)%4 = 1, so x = 160 + 1·(144+4) = 308, y = 260, heading "LOW". Its frame id, slot
        // code and label index are all 6.
        const int x = kStripLeft + ((i - 1) % 4) * (kBandFrameW + kFrameGap);
        bandFrame(b, i, kBands[(i - 1) % 4], x, i <= 4 ? onY : offY, kBandFrameW, frameH, i, DragLabelId::vol_Label,
                  DragLabelId::freq_Label, SliderId::freq_Slider, i, false);
    }
    // Left of the throttle-on bands and strip.
    b.caption("Throttle", kLeftColumn, onY + 4, 70);
    b.caption("ON", kLeftColumn, onY + 16, 70, 24);
    b.caption("Master Freq", kLeftColumn, onY + 50, 100);
    b.group(GroupButton::Command2, kLeftColumn, onY + 64);
    b.caption("Global Range", kLeftColumn, onY + 94, 120);
    b.box(BoxId::gbl_range_label, kLeftColumn, onY + 108);
    b.add(Kind::Strip, static_cast<int>(Strip::On), 0, fromPixels(kStripLeft, stripOnY, kStripWidthPx, kStripHeightPx));
    // Each strip has its own cursor line with the same rectangle, numbered 1–4 across both pages.
    b.add(Kind::CursorLine, 0, 1, fromPixels(kStripLeft, stripOnY, kStripWidthPx, kStripHeightPx));
    b.caption("r.p.m.", kLeftColumn, stripOnY, 60);
    // Three rpm labels at 48-px steps (x 8, 56, 104), each 44 px wide. The off strip continues the
    // numbering with indices 4–6, so no index is used twice.
    for (int k = 1; k <= 3; ++k) b.label(DragLabelId::rpm_label_on, k, kLeftColumn + (k - 1) * 48, stripOnY + 15, 44);
    // The engine-speed axis between the strips, and the preview's readout.
    b.caption("rpm", kLeftColumn, scaleY + 2, 30, 14);
    b.add(Kind::Readout, static_cast<int>(Readout::rpm_label), 0, fromPixels(kLeftColumn + 40, scaleY, 64, 18));
    b.add(Kind::Scale, 0, 0, fromPixels(kStripLeft, scaleY, kStripWidthPx, 18));
    b.add(Kind::Strip, static_cast<int>(Strip::Off), 0,
          fromPixels(kStripLeft, stripOffY, kStripWidthPx, kStripHeightPx));
    b.add(Kind::CursorLine, 0, 2, fromPixels(kStripLeft, stripOffY, kStripWidthPx, kStripHeightPx));
    b.caption("r.p.m.", kLeftColumn, stripOffY, 60);
    for (int k = 4; k <= 6; ++k)
        b.label(DragLabelId::rpm_label_off, k, kLeftColumn + (k - 4) * 48, stripOffY + 15, 44);
    // Left of the throttle-off bands.
    b.caption("Throttle", kLeftColumn, offY + 4, 70);
    b.caption("OFF", kLeftColumn, offY + 16, 70, 24);
    b.caption("Master Freq", kLeftColumn, offY + 50, 100);
    b.group(GroupButton::Command3, kLeftColumn, offY + 64);
    b.caption("Global freq offset", kLeftColumn, offY + 94, 140);
    b.box(BoxId::gbl_freq_offset_label, kLeftColumn, offY + 108);
}

void drivetrainPage(Builder& b) {
    b.page = 1;
    // On frames at 4–130, on strip at 136, speed readouts at 179, off strip at 199, rpm readout
    // and scale at 242, off frames at 266–392.
    const int onY = 4, frameH = 126, stripOnY = 136, readY = 179, stripOffY = 199, scaleY = 242, offY = 266;
    static constexpr std::string_view kBands[] = {"LOW", "HIGH"};
    for (int i = 1; i <= 4; ++i) {
        const int x = kStripLeft + ((i - 1) % 2) * (kDtFrameW + kFrameGap);
        // Frame ids 9–12 follow the engine page's 1–8. Slot codes 11–14 are what placeName turns
        // into the "_dt" indicator and meter names.
        bandFrame(b, 8 + i, kBands[(i - 1) % 2], x, i <= 2 ? onY : offY, kDtFrameW, frameH, 10 + i,
                  DragLabelId::vol_Label_dt, DragLabelId::freq_Label_dt, SliderId::freq_Slider_dt, i, true);
    }
    b.caption("Throttle ON", kLeftColumn, onY + 4, 140, 16);
    b.caption("Range", kLeftColumn, onY + 80, 60);
    b.box(BoxId::gbl_range_dt_on_label, kLeftColumn, onY + 94);
    b.add(Kind::Strip, static_cast<int>(Strip::OnDt), 0,
          fromPixels(kStripLeft, stripOnY, kStripWidthPx, kStripHeightPx));
    b.add(Kind::CursorLine, 0, 3, fromPixels(kStripLeft, stripOnY, kStripWidthPx, kStripHeightPx));
    b.caption("Km/h", kLeftColumn, stripOnY, 44);
    // The split speed label appears twice: index 1 under Km/h, index 0 under mph.
    b.label(DragLabelId::Label_dt_split_speed, 1, kLeftColumn, stripOnY + 15, 44);
    b.caption("mph", kLeftColumn + 48, stripOnY, 44);
    b.label(DragLabelId::Label_dt_split_speed, 0, kLeftColumn + 48, stripOnY + 15, 44);
    // The preview's road speed, under the split's two units.
    b.add(Kind::Readout, static_cast<int>(Readout::speed_label_dt), 0, fromPixels(kLeftColumn, readY, 44, 18));
    b.add(Kind::Readout, static_cast<int>(Readout::Label37), 0, fromPixels(kLeftColumn + 48, readY, 44, 18));
    b.add(Kind::Strip, static_cast<int>(Strip::OffDt), 0,
          fromPixels(kStripLeft, stripOffY, kStripWidthPx, kStripHeightPx));
    b.add(Kind::CursorLine, 0, 4, fromPixels(kStripLeft, stripOffY, kStripWidthPx, kStripHeightPx));
    b.caption("r.p.m.", kLeftColumn, stripOffY, 60);
    b.label(DragLabelId::Label_dt_split_rpm, 0, kLeftColumn, stripOffY + 15, 56);
    b.add(Kind::Readout, static_cast<int>(Readout::rpm_label_dt), 0, fromPixels(kLeftColumn, scaleY, 56, 18));
    // Index 1 of the Scale kind, named "Label11" by placeName. Here it sits below the off strip
    // instead of between the strips.
    b.add(Kind::Scale, 0, 1, fromPixels(kStripLeft, scaleY, kStripWidthPx, 18));
    b.caption("Throttle OFF", kLeftColumn, offY + 4, 140, 16);
    b.caption("Range", kLeftColumn, offY + 80, 60);
    b.box(BoxId::gbl_range_dt_off_label, kLeftColumn, offY + 94);
}

void shiftPage(Builder& b) {
    b.page = 2;
    constexpr int kColumn0 = 116, kColumnW = 72;
    static constexpr std::string_view kGears[] = {"Reverse", "First", "2nd", "3rd", "4th", "5th", "6th", "7th"};
    static constexpr std::string_view kDigits[] = {"R", "1", "2", "3", "4", "5", "6", "7"};
    // Frame id 20 spans x 8 to 748.
    b.add(Kind::Frame, 20, 0, fromPixels(kLeftColumn, 4, 740, 170));
    for (int c = 0; c < 8; ++c) b.caption(kGears[c], kColumn0 + c * kColumnW, 10, 68);
    const int upY = 28, downY = 98;
    b.caption("Up Shift", kLeftColumn + 8, upY, 100, 16);
    b.caption("File", kLeftColumn + 8, upY + 22, 90);
    b.caption("Volume", kLeftColumn + 8, upY + 46, 90);
    // Up shifts start at n = 1, so the "Reverse" column (c = 0) stays empty in this row. Slot
    // codes are 21–27, with button captions "1" to "7".
    for (int n = 1; n <= 7; ++n) {
        const int x = kColumn0 + n * kColumnW;
        b.wav(20 + n, x, upY + 18, kDigits[n]);
        b.play(static_cast<int>(PlayButton::shift_play), n, x + 32, upY + 18);
        b.label(DragLabelId::Label2, n, x, upY + 44, 64);
    }
    // x = 116 + 72·8 - 8 = 684, just right of the last gear column.
    b.group(GroupButton::shift_up_lump, kColumn0 + kColumnW * 8 - 8, upY + 18);
    b.caption("Down Shift", kLeftColumn + 8, downY, 100, 16);
    b.caption("File", kLeftColumn + 8, downY + 22, 90);
    b.caption("Volume", kLeftColumn + 8, downY + 46, 90);
    // Down shifts run from n = 0: slot codes 30–36, with "R" under "Reverse" through "6".
    for (int n = 0; n <= 6; ++n) {
        const int x = kColumn0 + n * kColumnW;
        b.wav(30 + n, x, downY + 18, kDigits[n]);
        b.play(static_cast<int>(PlayButton::shift_play_down), n, x + 32, downY + 18);
        b.label(DragLabelId::Label2_dowon, n, x, downY + 44, 64);
    }
    b.group(GroupButton::shift_down_lump, kColumn0 + kColumnW * 8 - 8, downY + 18);

    const int fireY = 182;
    b.add(Kind::Frame, 21, 0, fromPixels(kLeftColumn, fireY, 740, 110));
    b.caption("BackFire", kLeftColumn + 8, fireY + 6, 100, 16);
    b.caption("File", kLeftColumn + 8, fireY + 30, 90);
    b.caption("Volume", kLeftColumn + 8, fireY + 56, 90);
    b.caption("Timing", kLeftColumn + 8, fireY + 80, 90);
    for (int i = 1; i <= 2; ++i) {
        // Two backfire sets 300 px apart, at x 116 and 416, with slot codes 41 and 42.
        const int x = kColumn0 + (i - 1) * 300;
        b.wav(40 + i, x, fireY + 26, kDigits[i]);
        b.play(static_cast<int>(PlayButton::shift_play_backfire), i, x + 32, fireY + 26);
        b.label(DragLabelId::Label2_backfire, i, x, fireY + 54, 64);
        b.add(Kind::Slider, static_cast<int>(SliderId::backfire_Slider), i, fromPixels(x, fireY + 78, 220, 18));
    }
}

void effectsPage(Builder& b) {
    b.page = 3;
    constexpr int kRowH = 78, kFileX = 176, kVolX = 262, kThirdX = 360;
    const auto row = [&](int r, std::string_view title) {
        // Row r starts at 6 + 78r, so row 4 starts at y 318. Each row has a 72-px frame (ids
        // 30–34) that leaves a 6-px gap before the next.
        const int y = 6 + r * kRowH;
        b.add(Kind::Frame, 30 + r, 0, fromPixels(kLeftColumn, y, 740, kRowH - 6));
        b.caption(title, kLeftColumn + 10, y + 26, 150, 16);
        return y;
    };
    const auto fileAndVolume = [&](int y, int code, int playId, int playIndex, DragLabelId vol, int volIndex,
                                   uint8_t flags) {
        b.caption("File", kFileX, y + 8, 60, 13, flags);
        b.wav(code, kFileX, y + 24, "F", flags);
        // The play button gets no flags. Its visibility follows whether its slot holds a recording
        // (check_no_wav_disp), and the logic sets the turbo ones separately.
        b.play(playId, playIndex, kFileX + 32, y + 24);
        b.caption("Volume", kVolX, y + 8, 80, 13, flags);
        b.add(Kind::ValueLabel, static_cast<int>(vol), volIndex, fromPixels(kVolX, y + 26, 72, 18), {}, flags);
    };
    int y = row(0, "Turbo Charger");
    // The turbo and blow-off rows carry kTurboOnly, so a single flag test in the display logic
    // hides or shows them all together.
    fileAndVolume(y, 52, static_cast<int>(PlayButton::play_turbo), 0, DragLabelId::Label2_turbo, 0, kTurboOnly);
    b.caption("Frequency", kThirdX, y + 8, 80, 13, kTurboOnly);
    b.add(Kind::ValueLabel, static_cast<int>(DragLabelId::freq_Label_turbo), 0, fromPixels(kThirdX, y + 26, 72, 18),
          {}, kTurboOnly);
    y = row(1, "Blow Off  Valve");
    fileAndVolume(y, 51, static_cast<int>(PlayButton::shift_play_valve), 1, DragLabelId::Label2_valve, 1, kTurboOnly);
    b.caption("Spring rate", kThirdX, y + 8, 120, 13, kTurboOnly);
    b.add(Kind::Slider, static_cast<int>(SliderId::valve_Slider), 1, fromPixels(kThirdX, y + 26, 220, 18), {},
          kTurboOnly);
    // Where the two rows above stand empty for a car without a turbo.
    b.add(Kind::Notice, 9, 0, fromPixels(kFileX, 30, 420, 100), "Turbo Car Only");
    y = row(2, "Brake Squeal");
    fileAndVolume(y, 61, static_cast<int>(PlayButton::play_brakes), 0, DragLabelId::Label2_brakes, 0, 0);
    b.caption("Frequency", kThirdX, y + 8, 80);
    b.label(DragLabelId::freq_Label_Brakes, 0, kThirdX, y + 26, 72);
    y = row(3, "Road Noise");
    fileAndVolume(y, 71, static_cast<int>(PlayButton::play_road_noise), 0, DragLabelId::Label2_road_noise, 0, 0);
    y = row(4, "Fuel Warning");
    fileAndVolume(y, 81, kPlayFuel, 0, DragLabelId::Label2_fuel, 0, 0);
    b.caption("Interval", kThirdX, y + 8, 80);
    b.label(DragLabelId::fuel_interval_Label, 0, kThirdX, y + 26, 60);
    b.caption("sec.", kThirdX + 64, y + 28, 34, 14);
    b.caption("Limit", kThirdX + 120, y + 8, 60);
    b.label(DragLabelId::fuel_limit_Label, 0, kThirdX + 120, y + 26, 50);
    b.caption("%", kThirdX + 174, y + 28, 20, 14);
}

void windowControls(Builder& b) {
    b.page = kWindowPage;
    // Tabs take id 0 and an index 1–4, which the logic passes to selectTab. They are 120 px wide
    // at 122-px steps.
    for (int j = 1; j <= 4; ++j) b.add(Kind::Tab, 0, j, fromPixels(8 + (j - 1) * 122, 8, 120, 24));
    // Four screw heads at the corners.
    const int screws[4][2] = {{3, 3}, {745, 3}, {3, 485}, {745, 485}};
    for (int i = 1; i <= 4; ++i) b.add(Kind::Picture, 0, i, fromPixels(screws[i - 1][0], screws[i - 1][1], 8, 8));
    b.add(Kind::Button, static_cast<int>(WindowButton::UP_DOWN), 0, fromPixels(716, 8, 32, 22), "5");
    b.add(Kind::CarName, 0, 0, fromPixels(12, 453, 112, 30));
    // Index 0 marks this picture as Picture2. While it is pressed, the logic shows Notice 44.
    b.add(Kind::Picture, 0, 0, fromPixels(134, 457, 22, 22));
    b.add(Kind::Notice, 44, 0, fromPixels(162, 451, 166, 34),
          "Ronkatune, the sound set editor. Thanks to every driver who shared a recording.");
    const struct {
        WindowButton id;
        std::string_view caption;
    } buttons[] = {{WindowButton::cmdTestRun, "Test Run"},
                   {WindowButton::cmdApply, "Save"},
                   {WindowButton::cmdCancel, "Cancel"},
                   {WindowButton::cmdOK, "OK"}};
    // Four 96-px buttons at 104-px steps from x 336. The last one ends at 744.
    for (int i = 0; i < 4; ++i)
        b.add(Kind::Button, static_cast<int>(buttons[i].id), 0, fromPixels(336 + i * 104, 455, 96, 26),
              buttons[i].caption);
}

const std::vector<EditorPlace>& table() {
    // A function-local static, built on first use and only once. Later calls return the same
    // vector, so positions and spans stay valid for the whole program.
    static const std::vector<EditorPlace> places = [] {
        Builder b;
        windowControls(b);
        enginePage(b);
        drivetrainPage(b);
        shiftPage(b);
        effectsPage(b);
        return std::move(b.places);
    }();
    return places;
}

// For example, indexed("vol_Label", 3) gives "vol_Label(3)".
std::string indexed(std::string_view name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }

}  // namespace

std::span<const EditorPlace> editorPlaces() { return table(); }

// A linear scan that returns the first match. If no entry has that kind, id and index, it returns
// -1.
int placeIndex(Kind kind, int id, int index) {
    const auto& t = table();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].kind == kind && t[i].id == id && t[i].index == index) return static_cast<int>(i);
    return -1;
}

// Uses at(), so a position outside the table throws std::out_of_range instead of reading past the
// end.
const EditorPlace& place(int position) { return table().at(static_cast<std::size_t>(position)); }

TwipRect windowRect(const EditorPlace& p) {
    if (p.page == kWindowPage) return p.rect;
    // Page rectangles are relative to the page, so this adds the page area's origin. A page sits
    // at the window's left and 32 px down, so the top grows by 480 twips and the left stays as it
    // is.
    return {p.rect.left + kPageArea.left, p.rect.top + kPageArea.top, p.rect.width, p.rect.height};
}

std::string placeName(const EditorPlace& p) {
    switch (p.kind) {
    case Kind::ValueLabel: {
        const DragLabelInfo& info = dragLabel(static_cast<DragLabelId>(p.id));
        // Labels whose info marks crossover take "rpm_label" plus the bare index, without
        // parentheses. Index 4 gives "rpm_label4".
        if (info.crossover) return "rpm_label" + std::to_string(p.index);
        // The parentheses appear only when the label has several instances or its indices start
        // above 0. A single label at index 0 keeps its plain name.
        return info.count > 1 || info.firstIndex > 0 ? indexed(info.name, p.index) : std::string(info.name);
    }
    case Kind::TextBox: return std::string(numberBoxInfo(static_cast<BoxId>(p.id)).box);
    case Kind::ScrollBar: return std::string(numberBoxInfo(static_cast<BoxId>(p.id)).bar);
    case Kind::Slider: return indexed(sliderInfo(static_cast<SliderId>(p.id)).name, p.index);
    case Kind::WavButton: {
        const soundset::SlotInfo& s = soundset::kSlots[static_cast<std::size_t>(soundset::slotIndexByCode(p.id))];
        return s.buttonIndex < 0 ? std::string(s.button) : indexed(s.button, s.buttonIndex);
    }
    case Kind::PlayButton: {
        if (p.id == kPlayFuel) return "play_fuel";
        const PlayButtonInfo& info = kPlayButtons[static_cast<std::size_t>(p.id)];
        return info.count > 1 || info.firstIndex > 0 ? indexed(info.name, p.index) : std::string(info.name);
    }
    case Kind::GroupButton: {
        static constexpr std::string_view kNames[] = {"Command2", "Command3", "shift_up_lump", "shift_down_lump"};
        // The names array is indexed by the enum's value, so its order must follow the enum. The
        // same holds for Strip, Readout and WindowButton below.
        return indexed(kNames[p.id], p.index);
    }
    case Kind::Indicator:
        // Engine indices 1–8 keep their number. Drivetrain indices 11–14 drop 10, so 12 gives
        // "Shape_dt(2)".
        return p.index > 10 ? indexed("Shape_dt", p.index - 10) : indexed("Shape", p.index);
    case Kind::Meter:
        // Meters put the number before the suffix: 12 gives "Shape2_dt", 3 gives "Shape3".
        return p.index > 10 ? "Shape" + std::to_string(p.index - 10) + "_dt" : "Shape" + std::to_string(p.index);
    case Kind::Strip: {
        static constexpr std::string_view kNames[] = {"Throttle_on_field", "Throttle_off_field",
                                                      "Throttle_on_field_dt", "Throttle_off_field_dt"};
        return std::string(kNames[p.id]);
    }
    case Kind::CursorLine: return "Line" + std::to_string(p.index);
    case Kind::Scale: return p.index == 0 ? "rpm_meter" : "Label11";
    case Kind::Readout: {
        static constexpr std::string_view kNames[] = {"rpm_label", "speed_label_dt", "Label37", "rpm_label_dt"};
        return std::string(kNames[p.id]);
    }
    case Kind::Notice: return "Label" + std::to_string(p.id);
    case Kind::Tab: return indexed("tab_Image", p.index);
    case Kind::Button: {
        static constexpr std::string_view kNames[] = {"cmdTestRun", "cmdApply", "cmdCancel", "cmdOK", "UP_DOWN"};
        return std::string(kNames[p.id]);
    }
    case Kind::CarName: return "car_name_Label";
    case Kind::Picture: return p.index == 0 ? "Picture2" : indexed("Image1", p.index);
    case Kind::Frame: return indexed("Frame", p.id);
    case Kind::Caption: break;
    }
    // Only captions reach this line. They are named by their text, since they have no id.
    return "caption:" + std::string(p.caption);
}

// Returns views into the static table, in table order. Page -1 gives an empty list, because no
// window control is a caption.
std::vector<std::string_view> captionsOfPage(int page) {
    std::vector<std::string_view> out;
    for (const EditorPlace& p : table())
        if (p.page == page && p.kind == Kind::Caption) out.push_back(p.caption);
    return out;
}

}  // namespace ronka::ui::editor
