// The import window's rules: destination of a slot, its label, the "wav"
// test and the indicator a finished import lights.
#include "ui/import/import_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "telemetry/outgauge.h"

namespace ronka::ui::importer {
namespace {

constexpr int kXRT = 7;
// The platform's one separator, and the other one: a backslash on POSIX
// systems (where it would be part of a name), "/" on Windows.
constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
constexpr char kOtherSeparator = kSeparator == '/' ? '\\' : '/';

TEST(ImportDestination, TheSlotsFileInTheCarsFolder) {
    namespace fs = std::filesystem;
    const std::string root = (fs::path("root") / "prog").string();
    struct Row {
        int car, code;
        const char* file;
    };
    const Row rows[] = {
        {kXRT, 6, "XRT_off_low.wav"},    {kXRT, 30, "XRT_shift_r.wav"},   {kXRT, 23, "XRT_shift_up3.wav"},
        {kXRT, 51, "XRT_BlowOffValve.wav"}, {kXRT, 81, "XRT_FuelWarning.wav"}, {16, 13, "BF1_dt_off_low.wav"},
        {19, 61, "FZR_BrakeSqueal.wav"},
    };
    for (const Row& r : rows) {
        const auto path = destinationPath(root, r.car, r.code);
        ASSERT_TRUE(path) << r.code;
        const std::string code(telemetry::carCode(r.car));
        EXPECT_EQ(*path, (fs::path(root) / "User Files" / code / r.file).make_preferred().string());
        EXPECT_EQ(path->find(kOtherSeparator), std::string::npos);
        EXPECT_EQ(path->find(std::string(2, kSeparator)), std::string::npos);
    }
    // A root given with a trailing separator still gives one separator.
    EXPECT_EQ(destinationPath("/tmp/prog/", kXRT, 1),
              fs::path("/tmp/prog/User Files/XRT/XRT_on_verylow.wav").make_preferred().string());
    EXPECT_FALSE(destinationPath(root, 0, 6));     // no car
    EXPECT_FALSE(destinationPath(root, kXRT, 0));  // no such slot
    EXPECT_FALSE(destinationPath(root, kXRT, 37));
}

TEST(ImportLabel, DisplayNameOrTheInitialText) {
    EXPECT_EQ(slotLabel(1), "Throttle-ON VERYLOW");
    EXPECT_EQ(slotLabel(30), "DOWN Shift - R");
    EXPECT_EQ(slotLabel(81), "Fuel Warning");
    EXPECT_EQ(slotLabel(0), "Throttle ON VERYLOW");
    EXPECT_EQ(slotLabel(99), "Throttle ON VERYLOW");
}

TEST(ImportWavTest, LooksAtTheLastThreeCharacters) {
    struct Row {
        const char* path;
        bool passes;
    };
    const Row rows[] = {
        {"/home/a/engine.wav", true}, {"C:\\X\\ENGINE.WAV", true}, {"x.Wav", true}, {"", true},
        {"av", true},                 {"w", true},                 {"wa", true},     {"x.mp3", false},
        {"x.wa", false},              {"x.wave", false},           {"x.flac", false}, {"v", true},
    };
    for (const Row& r : rows) EXPECT_EQ(passesWavTest(r.path), r.passes) << '"' << r.path << '"';
}

TEST(ImportIndicator, OnlyARecordingThatLoadedIsClaimed) {
    struct Row {
        int code;
        const char* path;
        audio::SoundBuffer reloaded;
        std::optional<editor::Indicator> lit;
    };
    const Row rows[] = {
        {6, "/a/b/NEW.WAV", 12, editor::Indicator{false, 6}},
        {13, "/a/b/x.wav", 3, editor::Indicator{true, 3}},
        // The copy or the load failed: the slot is empty, nothing lights.
        {6, "/a/b/new.wav", 0, std::nullopt},
        // Not named .wav: nothing lights even though it loaded.
        {6, "/a/b/new.mp3", 12, std::nullopt},
        // An empty path reloads the slot's own file and passes the test.
        {2, "", 4, editor::Indicator{false, 2}},
        // Slots without an indicator.
        {30, "/a/b/r.wav", 5, std::nullopt},
        {81, "/a/b/f.wav", 5, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.code << " " << r.path << " " << r.reloaded);
        EXPECT_EQ(indicatorAfterImport(r.code, r.path, r.reloaded), r.lit);
    }
}

TEST(ImportTexts, AsWritten) {
    EXPECT_EQ(kWindowTitle, "Auto Copy & Rename");
    EXPECT_EQ(kNoCarSelect, "     No car select!");
}

}  // namespace
}  // namespace ronka::ui::importer
