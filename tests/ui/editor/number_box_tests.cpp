// The four text boxes with their scroll bars: reading a typed number, the
// limits written back, the loop between box and bar, the key filter and
// the display refresh.
#include "ui/editor/number_box.h"

#include <gtest/gtest.h>

#include <limits>

namespace ronka::ui::editor {
namespace {

namespace pos = soundset::pos;
using soundset::SoundSetRecord;

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    struct Row {
        const char* text;
        double value;
    };
    const Row rows[] = {
        {"4", 4},          {"4.55", 4.55},     {"  -12.5x", -12.5}, {"4.0 ", 4},      {"1.2.3", 1.2},
        {".5", 0.5},       {"-.5", -0.5},      {"5.", 5},           {"", 0},          {"-", 0},
        {".", 0},          {"abc", 0},         {"--1", 0},          {"1e3", 1},       {"+5", 0},
        {"4,5", 4},        {"007", 7},         {"-0", 0},           {"\t3", 3},       {"12 34", 12},
    };
    for (const Row& r : rows) EXPECT_EQ(leadingNumber(r.text), r.value) << '"' << r.text << '"';
    // Far too many digits for a double: the largest one, which any limit catches.
    EXPECT_EQ(leadingNumber(std::string(400, '9')), std::numeric_limits<double>::max());
    EXPECT_EQ(leadingNumber("-" + std::string(400, '9')), -std::numeric_limits<double>::max());
    EXPECT_EQ(leadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(KeyFilter, PassesDigitsMinusPointBackspaceAndEnter) {
    for (int key = 0; key < 256; ++key) {
        const bool pass = key == 8 || key == 13 || key == 45 || key == 46 || (key >= '0' && key <= '9');
        EXPECT_EQ(numberBoxAcceptsKey(key), pass) << key;
    }
}

TEST(NumberBoxTable, BarsAndTips) {
    const NumberBox range(BoxId::gbl_range_label);
    EXPECT_EQ(range.barMinimum(), 10);
    EXPECT_EQ(range.barMaximum(), 200);
    EXPECT_EQ(range.info().largeChange, 50);
    EXPECT_EQ(range.info().toolTip, "1 to 20");
    const NumberBox offset(BoxId::gbl_freq_offset_label);
    EXPECT_EQ(offset.barMinimum(), -4410);
    EXPECT_EQ(offset.barMaximum(), 4410);
    EXPECT_EQ(offset.info().largeChange, 10);
    EXPECT_EQ(offset.info().toolTip, "-44100 to 44100");
    EXPECT_EQ(NumberBox(BoxId::gbl_range_dt_on_label).info().bar, "HScroll_dt_on");
    EXPECT_EQ(NumberBox(BoxId::gbl_range_dt_off_label).barMaximum(), 200);
}

// A box shown from a new set (gbl_range 4, bar 40).
class Box : public ::testing::Test {
protected:
    Box() { box.refresh(record); }
    SoundSetRecord record = SoundSetRecord::defaults();
    NumberBox box{BoxId::gbl_range_label};
};

TEST_F(Box, TheCasesOfTheValuePage) {
    ASSERT_EQ(box.barPosition(), 40);
    // Emptied: 1 is stored, the bar goes to 10, the box shows "1.0 ".
    EXPECT_TRUE(box.textEdited("", record));
    EXPECT_EQ(record.gbl_range(), 1.0f);
    EXPECT_EQ(box.barPosition(), 10);
    EXPECT_EQ(box.text(), "1.0 ");

    // 4.55 in one step: 4.6 on the bar's grid, position 46.
    EXPECT_TRUE(box.textEdited("4.55", record));
    EXPECT_EQ(record.gbl_range(), 4.6f);
    EXPECT_EQ(box.barPosition(), 46);
    EXPECT_EQ(box.text(), "4.6 ");

    // 4.04 while the bar stands at 40: stored as typed, the text stays.
    box.barMoved(40, record);
    EXPECT_EQ(box.text(), "4.0 ");
    EXPECT_TRUE(box.textEdited("4.04", record));
    EXPECT_EQ(record.gbl_range(), 4.04f);
    EXPECT_EQ(box.barPosition(), 40);
    EXPECT_EQ(box.text(), "4.04");

    // Above the limit: 20, on the bar's grid.
    box.textEdited("25", record);
    EXPECT_EQ(record.gbl_range(), 20.0f);
    EXPECT_EQ(box.barPosition(), 200);
    EXPECT_EQ(box.text(), "20.0 ");
}

TEST_F(Box, TheBarWritesItsValueIntoTheBox) {
    EXPECT_TRUE(box.barMoved(123, record));
    EXPECT_EQ(record.gbl_range(), 12.3f);
    EXPECT_EQ(box.text(), "12.3 ");
    // A bar cannot stand outside its range.
    box.barMoved(5000, record);
    EXPECT_EQ(box.barPosition(), 200);
    EXPECT_EQ(record.gbl_range(), 20.0f);
    EXPECT_FALSE(box.barMoved(200, record));  // no change, no handler
}

TEST(NumberBoxes, FrequencyOffsetsAreLimitedAndOnTheirGrid) {
    SoundSetRecord rec = SoundSetRecord::defaults();
    NumberBox offset(BoxId::gbl_freq_offset_label);
    offset.refresh(rec);
    offset.textEdited("50000", rec);
    EXPECT_EQ(rec.gbl_freq_offset(), 44100);
    EXPECT_EQ(offset.text(), "44100");
    EXPECT_EQ(offset.barPosition(), 4410);
    offset.textEdited("-99999999999999999999", rec);
    EXPECT_EQ(rec.gbl_freq_offset(), -44100);
    EXPECT_EQ(offset.text(), "-44100");
    // An integer field takes the nearest integer; a new bar position
    // rewrites the text to the bar's grid of 10.
    offset.textEdited("123.5", rec);
    EXPECT_EQ(rec.gbl_freq_offset(), 120);
    EXPECT_EQ(offset.text(), "120");
    offset.textEdited("124", rec);  // same bar position 12: kept as typed
    EXPECT_EQ(rec.gbl_freq_offset(), 124);
    EXPECT_EQ(offset.text(), "124");

    NumberBox dtOn(BoxId::gbl_range_dt_on_label);
    dtOn.refresh(rec);
    EXPECT_EQ(dtOn.text(), "1000");
    EXPECT_EQ(dtOn.barPosition(), 100);
    dtOn.barMoved(-4410, rec);
    EXPECT_EQ(rec.gbl_range_dt_on(), -44100.0f);
    EXPECT_EQ(dtOn.text(), "-44100");
    dtOn.textEdited("-", rec);  // a minus alone reads 0
    EXPECT_EQ(rec.gbl_range_dt_on(), 0.0f);
    EXPECT_EQ(dtOn.barPosition(), 0);
}

TEST(NumberBoxes, RefreshBringsAFileValueIntoTheControlsRange) {
    // A set loaded with gbl_range_dt_off 0 shows 1 and holds 1 after the refresh.
    SoundSetRecord rec = SoundSetRecord::defaults();
    rec.set(pos::gbl_range_dt_off, 0);
    NumberBox dtOff(BoxId::gbl_range_dt_off_label);
    EXPECT_TRUE(dtOff.refresh(rec));
    EXPECT_EQ(rec.gbl_range_dt_off(), 1.0f);
    EXPECT_EQ(dtOff.barPosition(), 10);
    EXPECT_EQ(dtOff.text(), "1.0 ");

    // Off the bar's grid: brought onto it.
    rec.set(pos::gbl_range, 4.55);
    NumberBox range(BoxId::gbl_range_label);
    range.refresh(rec);
    EXPECT_EQ(rec.gbl_range(), 4.6f);
    EXPECT_EQ(range.text(), "4.6 ");

    // A value the controls already show runs no handler.
    SoundSetRecord same = SoundSetRecord::defaults();
    NumberBox fresh(BoxId::gbl_range_label);
    EXPECT_FALSE(fresh.refresh(same));
    EXPECT_EQ(fresh.text(), "4");
}

TEST(NumberBoxes, RefreshShowsEachSetsDrivetrainFactors) {
    // Two sets one after the other whose factors sit on the same bar
    // position: the boxes show the second set's values, not the first's.
    SoundSetRecord first = SoundSetRecord::defaults();
    SoundSetRecord second = SoundSetRecord::defaults();
    second.set(pos::gbl_range_dt_on, 1004);
    second.set(pos::gbl_range_dt_off, 4.04);
    NumberBox dtOn(BoxId::gbl_range_dt_on_label), dtOff(BoxId::gbl_range_dt_off_label);
    dtOn.refresh(first);
    dtOff.refresh(first);
    dtOn.refresh(second);
    dtOff.refresh(second);
    EXPECT_EQ(dtOn.text(), "1004");
    EXPECT_EQ(dtOn.barPosition(), 100);
    EXPECT_EQ(dtOff.text(), "4.04");
    EXPECT_EQ(dtOff.barPosition(), 40);
    EXPECT_EQ(second.gbl_range_dt_on(), 1004.0f);
    EXPECT_EQ(second.gbl_range_dt_off(), 4.04f);

    // Values on another bar position are brought onto the bar's grid.
    SoundSetRecord third = SoundSetRecord::defaults();
    third.set(pos::gbl_range_dt_on, 2500);
    third.set(pos::gbl_range_dt_off, 7.5);
    dtOn.refresh(third);
    dtOff.refresh(third);
    EXPECT_EQ(dtOn.text(), "2500");
    EXPECT_EQ(dtOn.barPosition(), 250);
    EXPECT_EQ(dtOff.text(), "7.5 ");
    EXPECT_EQ(dtOff.barPosition(), 75);
}

}  // namespace
}  // namespace ronka::ui::editor
