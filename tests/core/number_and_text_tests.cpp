/*
 * Checks number conversions, parsing and splitting of value text, float formatting, atomic file
 * writes, reading a file prefix and finding the program folder. Each test calls the library
 * functions directly, either over a table of inputs with expected outputs or on files in a TempDir
 * made by that test. The file-writing tests count the entries left in their own folder, so any
 * temporary file a write leaves behind is caught.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <limits>

#include "core/atomic_file.h"
#include "core/number.h"
#include "core/user_folders.h"
#include "core/value_text.h"
#include "temp_dir.h"

using namespace ronka;

// The cases expect toInt32 to round exact halves to even (2.5 gives 2, 3.5 gives 4), to clamp
// values outside int32 range to INT32_MAX or INT32_MIN, and to map NaN and both infinities to 0.
TEST(Number, HalvesToEvenSaturatesAndZeroesNonFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double in; int32_t out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3},
        {-0.4, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {2147483647.4, INT32_MAX},
        {std::nan(""), 0}, {inf, 0}, {-inf, 0}, {-1200.0 * 0.5, -600},
    };
    for (const auto& c : cases) EXPECT_EQ(toInt32(c.in), c.out) << c.in;
    // floorInt32 rounds toward negative infinity, so -0.5 gives -1 and not 0.
    EXPECT_EQ(floorInt32(-0.5), -1);
    EXPECT_EQ(floorInt32(9.99), 9);
    // Values beyond float range are expected to clamp to the largest finite float, and NaN to
    // become 0.
    EXPECT_EQ(toFloat32(1e300), std::numeric_limits<float>::max());
    EXPECT_EQ(toFloat32(std::nan("")), 0.0f);
}

// Accepted: surrounding spaces, a plus or minus sign, a bare leading or trailing point and
// exponents. Rejected: words, hex, inf, nan, a lone point, a dangling exponent, a doubled sign, a
// comma decimal and trailing text. Overflow is expected to give HUGE_VAL and underflow 0 rather
// than no value.
TEST(ValueText, ParsesNumbersAndRejectsWords) {
    struct Case { const char* in; std::optional<double> out; } cases[] = {
        {"12", 12}, {" -7 ", -7}, {".5", 0.5}, {"0.5", 0.5}, {"-.5", -0.5}, {"5.", 5}, {"+3", 3},
        {"1e3", 1000}, {"2.5E-1", 0.25}, {"1e999", HUGE_VAL}, {"1e-999", 0},
        {"abc", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"12abc", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt}, {".", std::nullopt},
        {"1e", std::nullopt}, {"--1", std::nullopt}, {"4,5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseValueItem(c.in), c.out) << '"' << c.in << '"';
}

TEST(ValueText, SplitsOnCommasAndLineEndsWhateverTheSpread) {
    // An item with no value is shown as -999 so that whole results compare as plain vectors.
    auto values = [](std::string_view text, std::size_t max = 100) {
        std::vector<double> out;
        for (const auto& v : splitValueItems(text, max)) out.push_back(v.value_or(-999));
        return out;
    };
    const std::vector<double> expected{1, 2, 3, 4};
    EXPECT_EQ(values("1,2,3,4\r\n"), expected);
    EXPECT_EQ(values("1\r\n2\r\n3\r\n4"), expected);
    EXPECT_EQ(values("1\n2,3\r4"), expected);
    // Blank lines and trailing separators add no items, yet an empty item between two commas does,
    // as the next case shows.
    EXPECT_EQ(values("1,2,\r\n\r\n3 , 4\r\n\r\n"), expected);
    EXPECT_EQ(values("1,,3"), (std::vector<double>{1, -999, 3}));
    // max caps the number of items returned: six items with max 3 give the first three.
    EXPECT_EQ(values("1,2,3,4,5,6", 3), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(values("").empty());
}

TEST(ValueText, FloatsWriteShortestRoundTripWithAPeriod) {
    EXPECT_EQ(formatFloat32(4.0f), "4");
    EXPECT_EQ(formatFloat32(1000.0f), "1000");
    EXPECT_EQ(formatFloat32(4.5f), "4.5");
    EXPECT_EQ(formatFloat32(0.1f), "0.1");
    EXPECT_EQ(formatFloat32(-2.25f), "-2.25");
    // Formatting and then parsing again must give back the same float, from tiny values up to the
    // largest finite float.
    for (float f : {0.1f, 4.3f, 1e-7f, 3.4028235e38f, 1234567.9f, -0.0001f}) {
        const auto back = parseValueItem(formatFloat32(f));
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<float>(*back), f) << formatFloat32(f);
    }
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll) {
    test::TempDir dir;
    const std::string path = (dir / "a.dat").string();
    ASSERT_TRUE(replaceFileAtomically(path, "first"));
    ASSERT_TRUE(replaceFileAtomically(path, "second"));
    EXPECT_EQ(dir.read("a.dat"), "second");
    // A missing folder is never created and the write reports failure.
    EXPECT_FALSE(replaceFileAtomically((dir / "missing/a.dat").string(), "x"));
    // The failed write must not have made the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // No temporary files are left behind.
    int files = 0;
    // Only a.dat should remain, so a leftover temporary file from any of the writes above would
    // push the count above 1.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) { (void)e; ++files; }
    EXPECT_EQ(files, 1);
}

TEST(AtomicFile, ACreatedFileNeverReplacesOne) {
    test::TempDir dir;
    const std::string path = (dir / "a.dat").string();
    std::string error;
    ASSERT_TRUE(createFileAtomically(path, "first", &error)) << error;
    EXPECT_EQ(dir.read("a.dat"), "first");
    // A second creation finds the file there and leaves it as it was.
    EXPECT_FALSE(createFileAtomically(path, "second", &error));
    EXPECT_NE(error.find("exist"), std::string::npos) << error;  // "File exists", "File already exists"
    EXPECT_EQ(dir.read("a.dat"), "first");
    // Creating a file in a missing folder fails in the same way and does not make the folder.
    EXPECT_FALSE(createFileAtomically((dir / "missing/a.dat").string(), "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // No temporary files are left behind, whatever happened.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) { (void)e; ++files; }
    EXPECT_EQ(files, 1);
}

TEST(ValueText, ReadsOnlyAPrefixOfAHugeFile) {
    test::TempDir dir;
    dir.write("big", std::string(100000, '7'));
    // Only the requested number of bytes comes back from a larger file, and a missing file gives
    // no value.
    EXPECT_EQ(readFilePrefix((dir / "big").string(), 1000)->size(), 1000u);
    EXPECT_FALSE(readFilePrefix((dir / "none").string(), 1000));
}

TEST(UserFolders, TheProgramFolderHoldsTheRunningProgram) {
    const std::string folder = platform::programFolder();
    ASSERT_FALSE(folder.empty());
    std::error_code ec;
    // equivalent compares the folders themselves rather than their spelling, and the error code
    // keeps a failure from throwing so that its message can be printed.
    EXPECT_TRUE(std::filesystem::equivalent(folder, RONKA_TEST_PROGRAM_DIR, ec)) << folder << " " << ec.message();
}
