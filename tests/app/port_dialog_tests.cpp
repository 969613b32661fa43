/*
 * Exercises the port dialog's logic without any window. It checks which key codes the port field
 * accepts, how typed text becomes a port within 0 to 65535, and how the dialog reads and writes
 * the settings file. A TempDir gives each file test a folder of its own.
 */
#include <gtest/gtest.h>

#include "app/port_dialog_logic.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::app;

TEST(PortDialog, KeyFilter) {
    // Accepted codes are listed next to rejected ones directly on either side, such as 47 and 58,
    // so the test pins the exact edges of the accepted set.
    for (int k : {8, 13, 45, 46, 48, 53, 57}) EXPECT_TRUE(portKeyAccepted(k)) << k;
    for (int k : {0, 32, 43, 44, 47, 58, 65, 97, 127, 1000}) EXPECT_FALSE(portKeyAccepted(k)) << k;
}

TEST(PortDialog, TextBecomesAPortWithinRange) {
    // A value out of range is clamped and the text replaced, e.g. "70000" becomes 65535, shown as
    // "65535". Text that is in range, or unreadable, or rounds into range ("-0.4") leaves the
    // field as typed. Halves round to even: "12.5" gives 12 and "13.5" gives 14. A readable prefix
    // is used, so "1-2" gives 1.
    struct Case { const char* text; int32_t port; const char* shown; } cases[] = {
        {"35555", 35555, nullptr}, {"70000", 65535, "65535"}, {"-5", 0, "0"}, {"", 0, nullptr},
        {"-", 0, nullptr}, {".", 0, nullptr}, {"12.5", 12, nullptr}, {"13.5", 14, nullptr},
        {"65535", 65535, nullptr}, {"65536", 65535, "65535"}, {"1-2", 1, nullptr}, {"  80", 80, nullptr},
        {"abc", 0, nullptr}, {"99999999999999", 65535, "65535"}, {"1e3", 1000, nullptr}, {"-0.4", 0, nullptr},
    };
    for (const auto& c : cases) {
        const auto r = portFromText(c.text);
        EXPECT_EQ(r.port, c.port) << '"' << c.text << '"';
        EXPECT_EQ(r.replaceText, c.shown != nullptr) << c.text;
        if (c.shown) {
            EXPECT_EQ(r.text, c.shown);
        }
    }
}

TEST(PortDialog, LoadsKnobsAndPortAndWritesTheWholeFile) {
    test::TempDir dir;
    const std::string path = (dir / kSettingsFileName).string();
    Settings s = defaultSettings();

    // No settings file: the text stays, nothing changes.
    const auto none = loadPortDialog(path, s, kPortDialogInitialText);
    EXPECT_FALSE(none.settingsFound);
    EXPECT_EQ(none.text, "35555");

    Settings onDisk = defaultSettings();
    onDisk.vol_knob[7][1] = 3;
    onDisk.outgauge_port = 40000;
    writeSettingsFile(path, onDisk);
    s.vol_knob[7][1] = 20;
    s.user_mode = 1;
    s.layer_table[2][1][7] = 0;
    // Only the volume knob and the port are read from the file. user_mode and layer_table keep the
    // values held in memory.
    const auto loaded = loadPortDialog(path, s, kPortDialogInitialText);
    EXPECT_TRUE(loaded.settingsFound);
    EXPECT_EQ(loaded.text, "40000");
    EXPECT_EQ(s.vol_knob[7][1], 3);       // the file's knob replaces the one in memory
    EXPECT_EQ(s.user_mode, 1);            // the rest is not read
    EXPECT_EQ(s.layer_table[2][1][7], 0);

    // Accepting writes every setting in memory plus the new port, so the fields the dialog never
    // read are saved as they stand.
    ASSERT_TRUE(acceptPortDialog(path, s, "41000"));
    Settings back;
    readSettingsFile(path, back);
    EXPECT_EQ(back.outgauge_port, 41000);
    EXPECT_EQ(back.vol_knob[7][1], 3);
    EXPECT_EQ(back.user_mode, 1);
    EXPECT_EQ(back.layer_table[2][1][7], 0);
}

TEST(PortDialog, AFileBehindTheSettingsInMemoryIsNotReadBack) {
    // The program could not write its changes: the file is older than what
    // memory holds, and reading it would throw the changes away.
    test::TempDir dir;
    const std::string path = (dir / kSettingsFileName).string();
    ASSERT_TRUE(writeSettingsFile(path, defaultSettings()));
    Settings s = defaultSettings();
    s.vol_knob[7][1] = 20;
    s.outgauge_port = 30000;
    // The fourth argument false skips reading the file. The port text then comes from memory
    // (30000), even though a file exists with other values.
    const auto loaded = loadPortDialog(path, s, kPortDialogInitialText, false);
    EXPECT_TRUE(loaded.settingsFound);
    EXPECT_EQ(loaded.text, "30000");
    EXPECT_EQ(s.vol_knob[7][1], 20);
}
