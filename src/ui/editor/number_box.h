#pragma once
// The editor's four text boxes with their scroll bars, each pair standing
// for one field of the set:
//
//   gbl_range_label         HScroll1        gbl_range         1..20, bar 10..200 (value x 10), text "0.0 "
//   gbl_freq_offset_label   HScroll2        gbl_freq_offset   -44100..44100, bar -4410..4410 (value / 10)
//   gbl_range_dt_on_label   HScroll_dt_on   gbl_range_dt_on   -44100..44100, bar -4410..4410 (value / 10)
//   gbl_range_dt_off_label  HScroll_dt_off  gbl_range_dt_off  1..20, bar 10..200 (value x 10), text "0.0 "
//
// The box and the bar keep each other in step the way two controls with
// change handlers do: a typed text is read at once (the number at its start,
// the full stop being the decimal point whatever the locale), stored,
// limited to the field's range with the limit written back into the box, and
// moves the bar to the value on the bar's grid; a bar that moves stores its
// position's value and writes it into the box in the bar's format. A handler
// runs only when a control's value really changes. The outcome: a typed
// value is taken at once, limited, and rewritten to the bar's grid whenever
// it moves the bar (emptying gbl_range_label that holds 4 stores 1 and shows
// "1.0 "; "4.55" stores 4.6 at position 46; "4.04" while the bar stands at 40
// stores 4.04 and keeps the text as typed).
//
// In:  textEdited (whatever the user's edit left in the box), barMoved (the
//      bar's new position from a drag, click, key or wheel), refresh (the
//      display refresh writing the record into both controls).
// Out: text() and barPosition() to show; the record's field; a true return
//      when a handler ran, which marks the set changed (modified_flag := 1).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "soundset/sound_set_record.h"

namespace ronka::ui::editor {

enum class BoxId { gbl_range_label, gbl_freq_offset_label, gbl_range_dt_on_label, gbl_range_dt_off_label };

struct NumberBoxInfo {
    BoxId id;
    std::string_view box;      // text box
    std::string_view bar;      // its scroll bar
    std::string_view toolTip;
    int field;                 // set position
    bool tenths;               // bar = value x 10 and text "0.0 " (else bar = value / 10, text the number)
    int largeChange;           // of the bar; the small change is 1
};
extern const std::array<NumberBoxInfo, 4> kNumberBoxes;
const NumberBoxInfo& numberBoxInfo(BoxId id);

// The number at the start of a text: blanks skipped, an optional minus sign,
// digits and an optional decimal point with digits; reading stops at the
// first other character. Empty or unreadable text gives 0.
double leadingNumber(std::string_view text);

// The key filter of the four boxes: backspace (8), enter (13), minus (45),
// full stop (46) and the digits (48..57) pass; any other key is refused and
// the window beeps.
bool numberBoxAcceptsKey(int keyCode);

class NumberBox {
public:
    // Shows the field's default until the first refresh.
    explicit NumberBox(BoxId id);

    bool textEdited(std::string text, soundset::SoundSetRecord& record);
    bool barMoved(int position, soundset::SoundSetRecord& record);
    // Writes the field into the box (as a plain number) and then into the
    // bar, each running its handler only when it shows something else.
    bool refresh(soundset::SoundSetRecord& record);

    const std::string& text() const { return text_; }
    int barPosition() const { return bar_; }
    int barMinimum() const { return barMin_; }
    int barMaximum() const { return barMax_; }
    const NumberBoxInfo& info() const { return info_; }

private:
    void textChanged(soundset::SoundSetRecord& record, int depth);
    void barChanged(soundset::SoundSetRecord& record, int depth);
    void writeText(std::string text, soundset::SoundSetRecord& record, int depth);
    void writeBar(int position, soundset::SoundSetRecord& record, int depth);
    int barFor(double value) const;
    std::string fieldText(const soundset::SoundSetRecord& record) const;

    const NumberBoxInfo& info_;
    int barMin_, barMax_;
    std::string text_;
    int bar_;
    bool ran_ = false;
};

}  // namespace ronka::ui::editor
