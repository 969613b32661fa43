/*
 * Keeps each of four text boxes in step with its scroll bar over one field of a sound-set record.
 * textEdited, barMoved and refresh clear ran_ and hand the new value to writeText or writeBar,
 * which run a change handler only when the shown value differs. Each handler stores into the
 * record and writes the other control at depth + 1. The two handlers can call each other back and
 * forth until a write changes nothing or the depth passes kMaxDepth. ran_ tells the caller whether
 * any handler ran during that call.
 */
#include "ui/editor/number_box.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/number.h"
#include "core/value_text.h"

namespace ronka::ui::editor {

namespace {

namespace pos = soundset::pos;

// Entries must stand in BoxId order, since numberBoxInfo indexes this table by the enum's value;
// the static_assert below rejects any other order at compile time.
constexpr std::array<NumberBoxInfo, 4> kBoxTable{{
    {BoxId::gbl_range_label, "gbl_range_label", "HScroll1", "1 to 20", pos::gbl_range, true, 50},
    {BoxId::gbl_freq_offset_label, "gbl_freq_offset_label", "HScroll2", "-44100 to 44100", pos::gbl_freq_offset,
     false, 10},
    {BoxId::gbl_range_dt_on_label, "gbl_range_dt_on_label", "HScroll_dt_on", "-44100 to 44100",
     pos::gbl_range_dt_on, false, 10},
    {BoxId::gbl_range_dt_off_label, "gbl_range_dt_off_label", "HScroll_dt_off", "1 to 20", pos::gbl_range_dt_off,
     true, 50},
}};

constexpr bool boxesInOrder() {
    for (std::size_t i = 0; i < kBoxTable.size(); ++i)
        if (static_cast<std::size_t>(kBoxTable[i].id) != i) return false;
    return true;
}
static_assert(boxesInOrder());

// Each handler can raise the other's at most a few times before both
// controls agree; the bound only guards against a rule that never settles.
constexpr int kMaxDepth = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isInteger(int field) { return soundset::fieldInfo(field).type == soundset::FieldType::Int32; }

// A value as the box shows a plain number: "4", "4.5", "-44100".
std::string plainNumber(double v, int field) {
    // Int32 fields go through toInt32 before printing, so they show no decimals; other fields are
    // printed by formatFloat32.
    return isInteger(field) ? std::to_string(toInt32(v)) : formatFloat32(toFloat32(v));
}

}  // namespace

constinit const std::array<NumberBoxInfo, 4> kNumberBoxes = kBoxTable;

const NumberBoxInfo& numberBoxInfo(BoxId id) { return kNumberBoxes.at(static_cast<std::size_t>(id)); }

// Example: "  -4.5x" skips the blanks, sees the minus, takes whole "4" and fraction "5", parses
// "4.5" and returns -4.5. ".5" reads as 0.5, while "-" or "abc" gives 0.
double leadingNumber(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    const bool negative = i < t.size() && t[i] == '-';
    if (negative) ++i;
    const std::size_t intStart = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    const std::string_view whole = t.substr(intStart, i - intStart);
    std::string_view fraction;
    if (i < t.size() && t[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < t.size() && isDigit(t[i])) ++i;
        fraction = t.substr(fracStart, i - fracStart);
    }
    if (whole.empty() && fraction.empty()) return 0.0;

    // A "0" is put in front of a missing whole part, so ".5" parses as "0.5"; the point is added
    // even when no fraction follows.
    const std::string digits = std::string(whole.empty() ? "0" : whole) + "." + std::string(fraction);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    (void)end;
    // A whole part with any nonzero digit overflowed, so the result is the largest double;
    // otherwise the digits were too small and the result is 0.
    if (ec == std::errc::result_out_of_range)
        v = whole.find_first_not_of('0') != std::string_view::npos ? std::numeric_limits<double>::max() : 0.0;
    return (negative ? -v : v) + 0.0;  // never -0
}

bool numberBoxAcceptsKey(int keyCode) {
    return keyCode == 8 || keyCode == 13 || keyCode == 45 || keyCode == 46 || (keyCode >= 48 && keyCode <= 57);
}

// Only the members are set here, and no handler runs, so building a box never writes to any
// record.
NumberBox::NumberBox(BoxId id) : info_(numberBoxInfo(id)) {
    const soundset::FieldInfo& f = soundset::fieldInfo(info_.field);
    barMin_ = barFor(f.min);
    barMax_ = barFor(f.max);
    const soundset::SoundSetRecord defaults = soundset::SoundSetRecord::defaults();
    text_ = fieldText(defaults);
    bar_ = std::clamp(barFor(defaults.value(info_.field)), barMin_, barMax_);
}

// With tenths, value 4.6 gives bar 46 and 20 gives 200; without it, 44100 gives 4410.
int NumberBox::barFor(double value) const { return toInt32(info_.tenths ? value * 10.0 : value / 10.0); }

std::string NumberBox::fieldText(const soundset::SoundSetRecord& record) const {
    return plainNumber(record.value(info_.field), info_.field);
}

// ran_ is cleared first so that the return value covers only the handlers this edit set off.
bool NumberBox::textEdited(std::string text, soundset::SoundSetRecord& record) {
    ran_ = false;
    writeText(std::move(text), record, 0);
    return ran_;
}

bool NumberBox::barMoved(int position, soundset::SoundSetRecord& record) {
    ran_ = false;
    writeBar(position, record, 0);
    return ran_;
}

// The text is written before the bar. If the text's handler already moved the bar to match, the
// bar write finds the same position and does nothing.
bool NumberBox::refresh(soundset::SoundSetRecord& record) {
    ran_ = false;
    writeText(fieldText(record), record, 0);
    writeBar(barFor(record.value(info_.field)), record, 0);
    return ran_;
}

void NumberBox::writeText(std::string text, soundset::SoundSetRecord& record, int depth) {
    // Returning on an unchanged text is what ends the back-and-forth between the two handlers.
    if (text == text_) return;
    text_ = std::move(text);
    textChanged(record, depth);
}

void NumberBox::writeBar(int position, soundset::SoundSetRecord& record, int depth) {
    // A bar cannot stand outside its range.
    position = std::clamp(position, barMin_, barMax_);
    if (position == bar_) return;
    bar_ = position;
    barChanged(record, depth);
}

void NumberBox::textChanged(soundset::SoundSetRecord& record, int depth) {
    if (depth > kMaxDepth) return;
    ran_ = true;
    const soundset::FieldInfo& f = soundset::fieldInfo(info_.field);
    double value = leadingNumber(text_);
    // An Int32 field never stores a fraction, even if one was typed.
    if (isInteger(info_.field)) value = toInt32(value);
    record.set(info_.field, value);
    // Out of range: the limit is stored and written back, which runs this
    // handler once more with a valid value.
    if (value < f.min || value > f.max) {
        // Example for gbl_range (1..20): an empty box reads as 0, so 1 is stored. Writing "1" back
        // runs this handler again, and its bar move to 10 rewrites the text as "1.0 ".
        value = value < f.min ? f.min : f.max;
        record.set(info_.field, value);
        writeText(plainNumber(value, info_.field), record, depth + 1);
    }
    // When the bar already stands at this position nothing more runs, so text typed off the bar's
    // grid stays as typed.
    writeBar(barFor(value), record, depth + 1);
}

// Example: tenths bar 46 stores 4.6 and shows "4.6 ". A plain bar at -441 stores -4410 and shows
// "-4410".
void NumberBox::barChanged(soundset::SoundSetRecord& record, int depth) {
    if (depth > kMaxDepth) return;
    ran_ = true;
    std::string text;
    if (info_.tenths) {
        record.set(info_.field, bar_ / 10.0);
        // Format "0.0 ": one decimal and a blank. The bar's range holds no
        // negative positions.
        text = std::to_string(bar_ / 10) + "." + std::to_string(bar_ % 10) + " ";
    } else {
        record.set(info_.field, bar_ * 10.0);
        text = std::to_string(bar_ * 10);
    }
    writeText(std::move(text), record, depth + 1);
}

}  // namespace ronka::ui::editor
