/*
 * Checks reading and writing of the settings text. A first start creates the file with the
 * defaults, and an existing file is only read. The shutdown layout parses back whatever separators
 * stand between values. parseSettings fills the settings in a fixed order and returns how many
 * values it took. A short or garbled text leaves the later settings as they were, and a limit on
 * the count stops reading early.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/settings_file.h"
#include "settings_samples.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::app;
using test::distinctSettings;

namespace {

// Gives every value the same separator by dropping '\r' and turning each newline and comma into
// sep, so the trailing "\r\n" also leaves a trailing sep; "10,10\r\n" with " , " becomes "10 , 10
// , ".
std::string joinValues(const Settings& s, const char* sep) {
    std::string text = formatSettings(s);
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n' || c == ',') out += sep;
        else out += c;
    }
    return out;
}

}  // namespace

TEST(SettingsFile, FirstStartWritesTheDefaultsAndReadsThemBack) {
    test::TempDir dir;
    const std::string path = (dir / kSettingsFileName).string();
    Settings s;
    loadOrCreateSettings(path, s);
    EXPECT_EQ(s, defaultSettings());
    EXPECT_EQ(s.vol_knob[7][0], 10);
    EXPECT_EQ(s.outgauge_port, 35555);
    EXPECT_EQ(s.user_mode, 0);
    EXPECT_EQ(s.layer_table[5][1][19], 1);
    EXPECT_EQ(s.win_top, 6420);
    EXPECT_EQ(s.win_left, 11415);
    // The default layout: 41 values on the first line, 304 single ones, then the position.
    const std::string text = dir.read(kSettingsFileName);
    EXPECT_EQ(text.substr(0, 6), "10,10,");
    EXPECT_NE(text.find(",10,35555,0,-500\r\n1\r\n1\r\n"), std::string::npos);
    // The first line, then one line per layer value (8 layers times 38 knob positions), then the
    // position line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 304 + 1);
    EXPECT_TRUE(text.ends_with("1\r\n6420,11415\r\n"));
}

TEST(SettingsFile, AnExistingFileIsReadNotReplaced) {
    test::TempDir dir;
    const std::string path = (dir / kSettingsFileName).string();
    ASSERT_TRUE(writeSettingsFile(path, distinctSettings()));
    Settings s;
    loadOrCreateSettings(path, s);
    EXPECT_EQ(s, distinctSettings());
}

TEST(SettingsFile, ShutdownLayoutRoundTripsAndSpreadDoesNotMatter) {
    const Settings s = distinctSettings();
    const std::string text = formatSettings(s);
    // 38 knob lines, one line of three, 38 lines of eight, one line of two.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 38 + 1 + 38 + 1);
    EXPECT_NE(text.find("\r\n40001,1,-1234\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n-15,22222\r\n"));

    for (const char* sep : {",", "\r\n", "\n", " , "}) {
        Settings back;
        // A whole text takes exactly kSettingsValueCount values, whatever stands between them.
        EXPECT_EQ(parseSettings(joinValues(s, sep), back), kSettingsValueCount);
        EXPECT_EQ(back, s) << "separator " << sep;
    }
}

TEST(SettingsFile, ShortOrDamagedFilesKeepWhatWasNotRead) {
    const Settings before = defaultSettings();
    // Ends after group 2: the layers and position keep their contents.
    {
        const std::string all = joinValues(distinctSettings(), ",");
        std::size_t cut = 0;
        // Advances past the 41st comma, so the text holds the 38 knobs plus port, mode and preview
        // volume; the layers of the default-constructed Settings stay 0.
        for (int commas = 0; commas < 41; ++commas) cut = all.find(',', cut) + 1;
        Settings s;
        EXPECT_EQ(parseSettings(all.substr(0, cut), s), 41);
        const Settings full = distinctSettings();
        EXPECT_EQ(s.vol_knob, full.vol_knob);
        EXPECT_EQ(s.import_preview_vol, -1234);
        for (const auto& layer : s.layer_table)
            for (const auto& mode : layer)
                for (int v : mode) EXPECT_EQ(v, 0);
    }
    {
        Settings s = before;
        // Car 0 is never stored, so the first three values go to cars 1 to 3 of mode 0 and car 4
        // keeps its default of 10.
        parseSettings("5,6,7", s);
        EXPECT_EQ(s.vol_knob[1][0], 5);
        EXPECT_EQ(s.vol_knob[3][0], 7);
        EXPECT_EQ(s.vol_knob[4][0], 10);
        EXPECT_EQ(s.outgauge_port, 35555);
    }
    // A word is skipped: that setting keeps its value, the next ones are read.
    {
        Settings s = before;
        // The word still takes its position, so the 3 lands on car 3, not car 2.
        parseSettings("1,oops,3", s);
        EXPECT_EQ(s.vol_knob[1][0], 1);
        EXPECT_EQ(s.vol_knob[2][0], 10);
        EXPECT_EQ(s.vol_knob[3][0], 3);
    }
    // Garbage of every kind never crashes and never reaches past the tables.
    std::mt19937 gen(11);
    for (int round = 0; round < 100; ++round) {
        std::string junk(static_cast<std::size_t>(gen() % 5000), '\0');
        // Odd rounds draw only from 17 characters that look like settings text; even rounds use
        // raw bytes, and the fixed seed repeats the same inputs each run.
        for (char& c : junk) c = static_cast<char>(round % 2 ? "0123456789,-.\r\n e"[gen() % 17] : gen());
        Settings s = before;
        parseSettings(junk, s);
        // If the parse stored nothing out of range, formatting and parsing again gives the same
        // settings.
        const std::string again = formatSettings(s);
        Settings back;
        parseSettings(again, back);
        EXPECT_EQ(back, s);
    }
}

TEST(SettingsFile, PartialReadTakesOnlyTheKnobsAndPort) {
    Settings s = defaultSettings();
    const Settings d = distinctSettings();
    // A limit of 39 takes the 38 knobs and the port and stops before the mode.
    parseSettings(formatSettings(d), s, 39);
    EXPECT_EQ(s.vol_knob, d.vol_knob);
    EXPECT_EQ(s.outgauge_port, 40001);
    EXPECT_EQ(s.user_mode, 0);
    EXPECT_EQ(s.win_top, 6420);
}
