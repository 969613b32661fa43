// The port dialog's rules without a window, over a real settings file.

#include <gtest/gtest.h>

#include "fake_messages.h"
#include "temp_dir.h"
#include "ui/port/port_dialog_logic.h"
#include "ui/port/settings_file_port_host.h"

using namespace ronka;
using namespace ronka::app;
using namespace ronka::ui;

TEST(PortDialog, KeyFilter) {
    // Accepted: backspace 8, Enter 13, '-' 45, '.' 46 and the digits 48 to 57. The neighbours 47
    // and 58, space, letters, DEL and out-of-range codes are refused.
    for (int k : {8, 13, 45, 46, 48, 53, 57}) EXPECT_TRUE(portKeyAccepted(k)) << k;
    for (int k : {0, 32, 43, 44, 47, 58, 65, 97, 127, 1000}) EXPECT_FALSE(portKeyAccepted(k)) << k;
}

TEST(PortDialog, TextBecomesAPortWithinRange) {
    // Out-of-range values clamp to 0..65535 and replace the text with the clamped number. Text
    // that is in range, partly parsed or unparseable keeps what the user typed: "1-2" gives 1 and
    // "abc" gives 0. Half-way values go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
    struct Case { const char* text; int32_t port; const char* shown; } cases[] = {
        {"35555", 35555, nullptr}, {"70000", 65535, "65535"}, {"-5", 0, "0"}, {"", 0, nullptr},
        {"-", 0, nullptr}, {".", 0, nullptr}, {"12.5", 12, nullptr}, {"13.5", 14, nullptr},
        {"65535", 65535, nullptr}, {"65536", 65535, "65535"}, {"1-2", 1, nullptr}, {"  80", 80, nullptr},
        {"abc", 0, nullptr}, {"99999999999999", 65535, "65535"}, {"1e3", 1000, nullptr}, {"-0.4", 0, nullptr},
    };
    for (const auto& c : cases) {
        const auto r = portFromText(c.text);
        EXPECT_EQ(r.port, c.port) << '"' << c.text << '"';
        // replaceText is set exactly when a replacement text is expected.
        EXPECT_EQ(r.replaceText, c.shown != nullptr) << c.text;
        if (c.shown) {
            EXPECT_EQ(r.text, c.shown);
        }
    }
}

TEST(PortDialog, LoadsKnobsAndPortAndWritesTheWholeFile) {
    test::TempDir dir;
    const std::string path = (dir / kSettingsFileName).string();
    test::FakeMessages messages;
    int changes = 0;
    // The callback counts each change the dialog makes to the settings.
    SettingsFilePortHost host(path, messages, [&] { ++changes; });
    Settings s = defaultSettings();

    // No settings file: the text stays, nothing changes, the user is told.
    PortDialogLogic none(s, host);
    // With no file, open() shows one message and leaves the text at the default port.
    none.open();
    EXPECT_EQ(messages.infos, std::vector<std::string>{"Not found ronka.dat file!"});
    EXPECT_EQ(none.view().text, "35555");
    EXPECT_EQ(s, defaultSettings());

    Settings onDisk = defaultSettings();
    // The file holds knob 3 and port 40000, while memory holds knob 20 and other changes of its
    // own.
    onDisk.vol_knob[7][1] = 3;
    onDisk.outgauge_port = 40000;
    writeSettingsFile(path, onDisk);
    s.vol_knob[7][1] = 20;
    s.user_mode = 1;
    s.layer_table[2][1][7] = 0;
    PortDialogLogic loaded(s, host);
    loaded.open();
    // Still one message in total, so a successful open adds none.
    EXPECT_EQ(messages.infos.size(), 1u);
    EXPECT_EQ(loaded.view().text, "40000");
    // Only the knobs and the port come from the file.
    EXPECT_EQ(s.vol_knob[7][1], 3);       // the file's knob replaces the one in memory
    EXPECT_EQ(s.user_mode, 1);            // the rest is not read
    EXPECT_EQ(s.layer_table[2][1][7], 0);

    // Each text change stores the port in the settings at once and fires the change callback.
    loaded.textChanged("41000");
    EXPECT_EQ(s.outgauge_port, 41000);
    EXPECT_EQ(changes, 1);
    // accept() writes every setting from memory, so memory-only changes such as user_mode and the
    // layer table reach the file too.
    ASSERT_TRUE(loaded.accept());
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
    test::FakeMessages messages;
    SettingsFilePortHost host(path, messages);
    PortDialogLogic loaded(s, host);
    // With `false`, open() skips the file: no message, and the view shows memory's port 30000.
    loaded.open(false);
    EXPECT_TRUE(messages.infos.empty());
    EXPECT_EQ(loaded.view().text, "30000");
    EXPECT_EQ(s.vol_knob[7][1], 20);
}
