/*
 * Checks the sound set record's field table and how a set's one-line, comma-separated file is
 * created, written and read. Each test gets a fresh temporary root from SetDir and calls
 * createSetFile, writeSetFile or readSetFile with that root and the set name. It then compares
 * either the file's text or the record read back. distinctRecord gives every position its own
 * value, so a swapped, dropped or misread field shows up in a round trip. The reading cases pin
 * down blanks, words, fractions, huge numbers, short, long, empty and binary input.
 */
#include <gtest/gtest.h>

#include <locale>
#include <random>

#include "soundset/sound_set_record.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::soundset;

namespace {

// The text a new set is written as: seventy comma-separated values ending in CRLF. Several tests
// also edit it in place to get a valid file with one value changed.
const char* kDefaultLine =
    "2000,5000,8000,2000,5000,8000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
    "5,5,1000,4,0,0,0,0,0,0,0,0,7000,200,-500,-500,-500,5,5,5,-500,0,-500,0,-1000,0,5,5,0,0\r\n";

// A set folder for XRT under a temporary root.
struct SetDir {
    test::TempDir root;
    // Only the folder is made here; the file exists only once a test or the call under test writes
    // it.
    SetDir() { std::filesystem::create_directories(root / "User Files/XRT"); }
    void write(std::string_view text) const { root.write("User Files/XRT/XRT.dat", text); }
    std::string read() const { return root.read("User Files/XRT/XRT.dat"); }
    std::string str() const { return root.str(); }
};

// Every field set to a distinct value: proves the order of the table.
SoundSetRecord distinctRecord() {
    SoundSetRecord r;
    // Float fields get pos + 0.25 and integer fields -3 × pos. For example, position 23 holds
    // 23.25 and position 5 holds -15, so no two positions share a value.
    for (const FieldInfo& f : kFields) r.set(f.pos, f.type == FieldType::Float32 ? f.pos + 0.25 : -f.pos * 3);
    return r;
}

}  // namespace

TEST(SoundSetTable, FieldsHaveTheirTypesAndPlaces) {
    // Counting floats this way works because the bool comparison adds 1 or 0.
    EXPECT_EQ(kFields.size(), 70u);
    int floats = 0;
    for (const FieldInfo& f : kFields) floats += f.type == FieldType::Float32;
    EXPECT_EQ(floats, 6);
    EXPECT_EQ(fieldInfo(23).name, "gbl_range");
    EXPECT_EQ(fieldInfo(32).name, "shift_down_vol");
    // Element numbers are checked per group: the first shift_down_vol position has element 0,
    // while the third valve_spring position, 60, has element 3.
    EXPECT_EQ(fieldInfo(32).element, 0);
    EXPECT_EQ(fieldInfo(60).name, "valve_spring");
    EXPECT_EQ(fieldInfo(60).element, 3);
    EXPECT_EQ(fieldInfo(67).name, "fuel_interval");
    // editorRange's second argument changes some maxima: rpm_on2 and dt_split_rpm rise from 14000
    // at 7 to 20000 at 16, while band_vol stays at 0.
    EXPECT_EQ(editorRange(pos::rpm_on2, 7).max, 14000);
    EXPECT_EQ(editorRange(pos::rpm_on2, 16).max, 20000);
    EXPECT_EQ(editorRange(pos::dt_split_rpm, 16).max, 20000);
    EXPECT_EQ(editorRange(pos::band_vol, 16).max, 0);
}

TEST(SoundSetTable, EveryFieldHasItsDefaultRangeAndEditorStep) {
    // The record as the editor knows it, row by row: first position, count,
    // type, new-set default, range and the step of the editor's control.
    constexpr auto I = FieldType::Int32;
    constexpr auto F = FieldType::Float32;
    // Each row stands for count consecutive positions starting at first. The loop expands the
    // rows, and covered must reach kFieldCount for the rows to account for the whole record.
    struct Row { int first, count; FieldType type; double def, min, max, step; } rows[] = {
        {1, 6, I, -1, 0, 14000, 10},          // rpm crossovers (defaults below)
        {7, 8, I, 0, -2000, 0, 10},           // band_vol
        {15, 8, I, 0, -44100, 44100, 10},     // band_freq
        {23, 1, F, 4, 1, 20, 0.1},            // gbl_range
        {24, 1, I, 0, -44100, 44100, 10},     // gbl_freq_offset
        {25, 7, I, 0, -2000, 0, 10},          // shift_up_vol
        {32, 7, I, 0, -2000, 0, 10},          // shift_down_vol
        {39, 2, I, 0, -2000, 0, 10},          // backfire_vol
        {41, 2, I, 5, 0, 10, 1},              // backfire_timing
        {43, 1, F, 1000, -44100, 44100, 10},  // gbl_range_dt_on
        {44, 1, F, 4, 1, 20, 0.1},            // gbl_range_dt_off
        {45, 4, I, 0, -2000, 0, 10},          // dt_vol
        {49, 4, I, 0, -44100, 44100, 10},     // dt_freq
        {53, 1, I, 7000, 0, 14000, 10},       // dt_split_rpm
        {54, 1, I, 200, 0, 400, 1},           // dt_split_speed
        {55, 3, I, -500, -2000, 0, 10},       // valve_vol
        {58, 3, F, 5, 1, 8, 1},               // valve_spring
        {61, 1, I, -500, -2000, 0, 10},       // turbo_vol
        {62, 1, I, 0, -44100, 44100, 10},     // turbo_freq
        {63, 1, I, -500, -2000, 0, 10},       // brakes_vol
        {64, 1, I, 0, -44100, 44100, 10},     // brakes_freq
        {65, 1, I, -1000, -2000, 0, 10},      // road_noise_vol
        {66, 1, I, 0, -2000, 0, 10},          // fuel_vol
        {67, 1, I, 5, 100, 60000, 100},       // fuel_interval
        {68, 1, I, 5, 1, 100, 1},             // fuel_limit
        {69, 2, I, 0, 0, 0, 0},               // reserved
    };
    const double rpmDefaults[] = {2000, 5000, 8000, 2000, 5000, 8000};
    int covered = 0;
    for (const Row& row : rows) {
        for (int p = row.first; p < row.first + row.count; ++p, ++covered) {
            const FieldInfo& f = fieldInfo(p);
            // Names the field and position in any failure, since one loop checks all seventy.
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(p));
            EXPECT_EQ(f.pos, p);
            EXPECT_EQ(f.type, row.type);
            // A negative default in a row marks the rpm group: positions 1 to 6 take theirs from
            // rpmDefaults instead. For example, position 4 expects rpmDefaults[3], which is 2000.
            EXPECT_EQ(f.def, row.def < 0 && p <= 6 ? rpmDefaults[p - 1] : row.def);
            EXPECT_EQ(f.min, row.min);
            EXPECT_EQ(f.max, row.max);
            EXPECT_EQ(f.step, row.step);
        }
    }
    EXPECT_EQ(covered, kFieldCount);
}

TEST(SoundSetFile, NewSetWritesTheDefaultsAndReadsThemBack) {
    SetDir dir;
    ASSERT_TRUE(createSetFile(dir.str(), "XRT"));
    // The new file must match kDefaultLine byte for byte, and reading it must give exactly
    // SoundSetRecord::defaults().
    EXPECT_EQ(dir.read(), kDefaultLine);
    SoundSetRecord r;
    EXPECT_EQ(readSetFile(dir.str(), "XRT", r), ReadResult::Found);
    EXPECT_EQ(r, SoundSetRecord::defaults());
    EXPECT_EQ(r.fuel_interval(), 5);
    EXPECT_EQ(r.gbl_range(), 4.0f);
    EXPECT_EQ(r.valve_vol(3), -500);
}

TEST(SoundSetFile, WriteThenReadRestoresEveryField) {
    SetDir dir;
    const SoundSetRecord r = distinctRecord();
    ASSERT_TRUE(writeSetFile(dir.str(), "XRT", r));
    const std::string line = dir.read();
    // The only carriage return is the second-to-last character, so the line ends in CRLF with
    // nothing after. Its 69 commas separate 70 values, and position 23's 23.25 appears in full.
    EXPECT_EQ(line.find('\r'), line.size() - 2);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 69);
    EXPECT_NE(line.find(",23.25,"), std::string::npos);
    SoundSetRecord back;
    readSetFile(dir.str(), "XRT", back);
    EXPECT_EQ(back, r);
}

TEST(SoundSetFile, ReadingRules) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const SoundSetRecord& before, const SoundSetRecord& after)> check;
    };
    const SoundSetRecord before = distinctRecord();
    std::string sixtySixThenZero;
    // 66 ones, then 0 at position 67 (fuel_interval), then ones at 68 to 70.
    for (int i = 1; i <= 66; ++i) sixtySixThenZero += "1,";
    sixtySixThenZero += "0,1,1,1\r\n";
    std::string wordFifth = kDefaultLine;
    // The search finds positions 2 to 5 (19 characters), so only position 5, the second rpm_off,
    // becomes a word.
    wordFifth.replace(wordFifth.find("5000,8000,2000,5000"), 19, "5000,8000,2000,hello");

    const Case cases[] = {
        {"fuel interval 0 becomes 5000", sixtySixThenZero,
         [](auto&, auto& a) { EXPECT_EQ(a.fuel_interval(), 5000); EXPECT_EQ(a.fuel_limit(), 1); }},
        {"ten values leave the rest alone", "1,2,3,4,5,6,7,8,9,10\r\n",
         [](auto& b, auto& a) {
             // Only ten values are present, so positions 11 to 70 must keep the values the record
             // had before reading.
             for (int p = 1; p <= 10; ++p) EXPECT_EQ(a.i(p), p);
             for (int p = 11; p <= 70; ++p) EXPECT_EQ(a.f(p), b.f(p)) << p;
         }},
        {"a word reads 0 and the rest go on", wordFifth,
         [](auto&, auto& a) {
             // The word reads as 0, and reading still goes on: rpm_off(3) and dt_split_rpm at
             // position 53 keep the file's values.
             EXPECT_EQ(a.rpm_off(2), 0);
             EXPECT_EQ(a.rpm_off(3), 8000);
             EXPECT_EQ(a.dt_split_rpm(), 7000);
         }},
        {"line ends instead of commas", "2000\n5000\r\n8000\r\n1\r\n2\r\n3",
         [](auto&, auto& a) { EXPECT_EQ(a.rpm_on(3), 8000); EXPECT_EQ(a.rpm_off(3), 3); }},
        {"blanks, .5 and fractions", " 12 , 2.5 , 3.5 ,.5,-0.5,1e3",
         [](auto&, auto& a) {
             // Blanks around a value are skipped. Integer fields round a fraction to the nearest
             // whole number, with ties going to the even one: 2.5 gives 2, 3.5 gives 4, and both
             // .5 and -0.5 give 0. An exponent is accepted, so 1e3 gives 1000.
             EXPECT_EQ(a.rpm_on(1), 12);
             EXPECT_EQ(a.rpm_on(2), 2);
             EXPECT_EQ(a.rpm_on(3), 4);
             EXPECT_EQ(a.rpm_off(1), 0);
             EXPECT_EQ(a.rpm_off(2), 0);
             EXPECT_EQ(a.rpm_off(3), 1000);
         }},
        {"out of range values stay as read", std::string(kDefaultLine).replace(0, 4, "-3000"),
         [](auto&, auto& a) { EXPECT_EQ(a.rpm_on(1), -3000); }},
        {"huge numbers saturate", "1e30,-1e30,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1e60",
         [](auto&, auto& a) {
             // Values past a type's limits clamp to them. 1e30 becomes INT32_MAX, -1e30 becomes
             // INT32_MIN, and 1e60 at position 23, a float field, becomes the largest float.
             EXPECT_EQ(a.rpm_on(1), INT32_MAX);
             EXPECT_EQ(a.rpm_on(2), INT32_MIN);
             EXPECT_EQ(a.gbl_range(), std::numeric_limits<float>::max());
         }},
        {"empty file changes nothing", "", [](auto& b, auto& a) { EXPECT_EQ(a, b); }},
    };
    // Each case gets its own folder and starts from distinctRecord, so an untouched field shows as
    // that record's value. Every case, even the empty file, must report Found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDir dir;
        dir.write(c.text);
        SoundSetRecord r = before;
        EXPECT_EQ(readSetFile(dir.str(), "XRT", r), ReadResult::Found);
        c.check(before, r);
    }
}

// The fuel warning never repeats faster than the editor's lowest interval,
// whatever a set holds (a new set holds 5 ms).
TEST(SoundSetFile, FuelWarningRepeatsNoFasterThanATenthOfASecond) {
    // Held intervals below 100, including zero and negatives, give 100; anything from 100 up is
    // kept. For example, 5 gives 100 and 101 stays 101.
    const std::pair<int32_t, int32_t> cases[] = {{5, 100},       {99, 100},       {100, 100},  {101, 101},
                                                 {3000, 3000},   {-7, 100},       {0, 100},
                                                 {INT32_MAX, INT32_MAX}, {INT32_MIN, 100}};
    for (const auto& [held, interval] : cases) EXPECT_EQ(fuelRepeatInterval(held), interval) << held;
}

TEST(SoundSetFile, ReservedAndOutOfRangeValuesSurviveASave) {
    SetDir dir;
    std::string text = kDefaultLine;
    // Sets the reserved positions 69 and 70 to 3 and 7. The next line sets band_vol(1), position
    // 7, to -3000, below its range minimum of -2000.
    text.replace(text.rfind("0,0\r\n"), 5, "3,7\r\n");
    text.replace(text.find("8000,0,"), 7, "8000,-3000,");
    dir.write(text);
    SoundSetRecord r;
    readSetFile(dir.str(), "XRT", r);
    EXPECT_EQ(r.i(69), 3);
    EXPECT_EQ(r.i(70), 7);
    EXPECT_EQ(r.band_vol(1), -3000);
    writeSetFile(dir.str(), "XRT", r);
    // Writing back reproduces the edited text byte for byte, so neither reading nor writing clamps
    // or drops these values.
    EXPECT_EQ(dir.read(), text);
}

TEST(SoundSetFile, FloatsRoundTripExactly) {
    SetDir dir;
    // Each float must come back identical, including 4.3 and 0.1, which have no exact binary form.
    // The check after the loop shows 4.5 is written in its short form.
    for (float g : {4.5f, 4.3f, 0.1f, 19.9f, 1e-8f, 123456.79f}) {
        SoundSetRecord r = SoundSetRecord::defaults();
        r.set(pos::gbl_range, g);
        writeSetFile(dir.str(), "XRT", r);
        SoundSetRecord back;
        readSetFile(dir.str(), "XRT", back);
        EXPECT_EQ(back.gbl_range(), g);
    }
    SoundSetRecord r = SoundSetRecord::defaults();
    r.set(pos::gbl_range, 4.5);
    writeSetFile(dir.str(), "XRT", r);
    EXPECT_NE(dir.read().find(",4.5,"), std::string::npos);
}

TEST(SoundSetFile, TheLineIsTheSameWhateverTheLocale) {
    // A locale with a decimal comma and thousands grouping, as a German
    // desktop has: the file still holds periods and plain digits.
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The facet is owned by the new locale. The previous global locale is restored before any
    // ASSERT, so a failing test cannot leave later tests running with decimal commas.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    SetDir dir;
    SoundSetRecord r = SoundSetRecord::defaults();
    r.set(pos::gbl_range, 4.5);
    r.set(pos::band_freq, -12000);
    const bool wrote = writeSetFile(dir.str(), "XRT", r);
    SoundSetRecord back;
    readSetFile(dir.str(), "XRT", back);
    std::locale::global(previous);
    ASSERT_TRUE(wrote);
    const std::string line = dir.read();
    // ",4.5,0," is gbl_range followed by gbl_freq_offset, and ",1000,4," is positions 43 and 44
    // unchanged. "-12000" shows that no thousands separator is written.
    EXPECT_NE(line.find(",4.5,0,"), std::string::npos) << line;
    EXPECT_NE(line.find(",-12000,"), std::string::npos) << line;
    EXPECT_NE(line.find(",1000,4,"), std::string::npos) << line;
    EXPECT_EQ(back, r);
}

TEST(SoundSetFile, MissingFileOrFolderLeavesEverythingAlone) {
    test::TempDir root;
    SoundSetRecord r = distinctRecord();
    // Without the folder or file, reading reports Missing and leaves the record exactly as it was.
    EXPECT_EQ(readSetFile(root.str(), "XRT", r), ReadResult::Missing);
    EXPECT_EQ(r, distinctRecord());
    // No folder: nothing is created and the write reports failure.
    EXPECT_FALSE(writeSetFile(root.str(), "XRT", r));
    EXPECT_FALSE(createSetFile(root.str(), "XRT"));
    EXPECT_FALSE(std::filesystem::exists(root / "User Files"));
}

TEST(SoundSetFile, ANewSetNeverReplacesAFileAndAFailureSaysWhy) {
    SetDir dir;
    dir.write("3000,6000\r\n");
    std::string error;
    // createSetFile refuses when the file exists, fills the optional error text and leaves the
    // file's content untouched.
    EXPECT_FALSE(createSetFile(dir.str(), "XRT", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.read(), "3000,6000\r\n");

    test::TempDir noFolder;
    EXPECT_FALSE(writeSetFile(noFolder.str(), "XRT", SoundSetRecord::defaults(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(SoundSetFile, ASetCopiedFromASystemThatIgnoresCaseIsReadAndSavedInTheTablesCase) {
    test::TempDir root;
    // Folder and file name differ from "XRT" and ".dat" only in case, and reading still finds
    // them.
    root.write("User Files/xrt/xrt.DAT", "3000,6000\r\n");
    SoundSetRecord r;
    ASSERT_EQ(readSetFile(root.str(), "XRT", r), ReadResult::Found);
    EXPECT_EQ(r.rpm_on(1), 3000);
    EXPECT_EQ(r.rpm_on(2), 6000);
    // Written in the folder that is there, under the table's name; that
    // file is read from then on.
    r.set(pos::rpm_on1, 2500);
    ASSERT_TRUE(writeSetFile(root.str(), "XRT", r));
    // The write lands in the existing lowercase folder under the name as given, XRT.dat, with the
    // same text as formatSetLine.
    EXPECT_EQ(root.read("User Files/xrt/XRT.dat"), formatSetLine(r));
    SoundSetRecord back;
    readSetFile(root.str(), "XRT", back);
    EXPECT_EQ(back.rpm_on(1), 2500);
    // A different name is not a case variant.
    root.write("User Files/xrt/FXR.dat.old", kDefaultLine);
    // "FXR.dat.old" differs by more than case, so FXR reads as Missing.
    EXPECT_EQ(readSetFile(root.str(), "FXR", back), ReadResult::Missing);
}

TEST(SoundSetFile, ThousandValuesAndBinaryJunkAreHarmless) {
    SetDir dir;
    std::string many;
    for (int i = 0; i < 1000; ++i) many += std::to_string(i + 1) + ",";
    dir.write(many);
    SoundSetRecord r;
    readSetFile(dir.str(), "XRT", r);
    // Of a thousand values only the first seventy are used, so position 70 holds 70.
    EXPECT_EQ(r.i(70), 70);

    // A fixed seed makes the junk identical on every run. Odd rounds put the start of a valid line
    // in front of the junk.
    std::mt19937 gen(7);
    for (int round = 0; round < 50; ++round) {
        std::string junk(static_cast<std::size_t>(gen() % 4000), '\0');
        for (char& c : junk) c = static_cast<char>(gen());
        if (round % 2) junk = std::string(kDefaultLine).substr(0, gen() % 200) + junk;
        dir.write(junk);
        SoundSetRecord j = SoundSetRecord::defaults();
        readSetFile(dir.str(), "XRT", j);
        // Whatever was read, it writes back as one clean line that reads the same.
        ASSERT_TRUE(writeSetFile(dir.str(), "XRT", j));
        SoundSetRecord again;
        readSetFile(dir.str(), "XRT", again);
        EXPECT_EQ(again, j);
    }
}
