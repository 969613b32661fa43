/*
 * Tests the drive text format and its link to the simulator's datagram. `parseDriveText` and
 * `parseDriveFile` read a comma-separated table into `DriveRow`s, and `encodeOutGauge` packs each
 * row's frame into a 92-byte datagram, or 96 bytes when the row has an id. Most checks compare
 * encoded bytes, which covers every field at once. The tests cover column order and defaults,
 * comments and line endings, the line number and message of each parse error, and that rows
 * written by `writeDriveFile` parse back to the same bytes. `Bytes` builds expected datagrams by
 * hand, and `only` unwraps a result that should hold exactly one row.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "telemetry/drive_file.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"

using namespace ronka::telemetry;

namespace {

// Builds a datagram by hand, field by field, little-endian.
struct Bytes {
    // Zero-filled, so any field the test never sets is expected to be zero in the encoded
    // datagram.
    std::vector<uint8_t> b;
    explicit Bytes(std::size_t n) : b(n, 0) {}
    // Stores the lowest byte first; for example, 123456 (0x0001E240) becomes 40 E2 01 00 at
    // offsets at..at+3.
    void u32(std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // Stores the float's raw IEEE bit pattern, so the comparison is exact and does not depend on
    // float equality.
    void f32(std::size_t at, float v) { u32(at, std::bit_cast<uint32_t>(v)); }
    // Copies without a terminator; the zero bytes already in the buffer pad the rest of the text
    // field. The caller must keep at + length within the buffer.
    void text(std::size_t at, const char* s) { std::memcpy(&b[at], s, std::strlen(s)); }
};

// On a failed parse, prints the formatted error under the name "text". Returns a default row when
// there are no rows, so the test's later checks fail instead of indexing past the end.
DriveRow only(const DriveParseResult& r) {
    EXPECT_TRUE(r.ok()) << (r.error ? describeDriveError("text", *r.error) : "");
    EXPECT_EQ(r.drive.rows.size(), 1u);
    return r.drive.rows.empty() ? DriveRow{} : r.drive.rows[0];
}

}  // namespace

TEST(DriveFile, ColumnsInAnyOrderAndMissingOnesAreZero) {
    // Only t_ms is required. Columns not in the header come out as zero or empty text, and without
    // an id column the frame has no id.
    const auto r = parseDriveText("rpm,gear,t_ms,car\n6500.5,3,250,XRT\n");
    const DriveRow row = only(r);
    EXPECT_EQ(row.tMs, 250u);
    EXPECT_EQ(row.frame.time, 250u);  // no time column: the row's t_ms
    EXPECT_EQ(row.frame.rpm, 6500.5f);
    EXPECT_EQ(row.frame.gear, 3);
    EXPECT_EQ(row.frame.car, "XRT");
    EXPECT_EQ(row.frame.speed, 0.0f);
    EXPECT_EQ(row.frame.flags, 0);
    EXPECT_EQ(row.frame.display1, "");
    EXPECT_FALSE(row.frame.hasId);
    // The column list keeps the header's order, not a fixed order.
    EXPECT_EQ(r.drive.columns, (std::vector<std::string>{"rpm", "gear", "t_ms", "car"}));

    // Shuffling the columns changes nothing.
    const auto a = parseDriveText("t_ms,time,car,flags,gear,speed,throttle\n10,77,FZR,72,4,21.5,0.5\n");
    // Same values as `a` with the columns reversed; equal datagrams show that only the header
    // decides which cell fills which field.
    const auto b = parseDriveText("throttle,speed,gear,flags,car,time,t_ms\n0.5,21.5,4,72,FZR,77,10\n");
    EXPECT_EQ(encodeOutGauge(only(a).frame), encodeOutGauge(only(b).frame));
    EXPECT_EQ(only(a).frame.time, 77u);  // an explicit time wins over t_ms
}

// The values include hex flags and a quoted display1 that contains a comma, which must not split
// the cell.
TEST(DriveFile, RowEncodesByteForByteLikeTheSimulator) {
    const std::string header =
        "t_ms,time,car,flags,gear,plid,speed,rpm,turbo,engtemp,fuel,oilpressure,oiltemp,"
        "dashlights,showlights,throttle,brake,clutch,display1,display2";
    const std::string values =
        "40,123456,XRT,0x8148,4,9,27.5,6543.25,1.25,90,0.04,3.5,101,65535,16,0.75,0.125,0.5,\"Fuel 4%, low\",Lap 3";

    // Layout being checked: time at 0, car at 4, flags at 8–9, gear at 10, plid at 11, floats from
    // 12 to 36, dashlights at 40, showlights at 44, throttle, brake and clutch at 48–56, then 16
    // bytes each for display1 at 60 and display2 at 76.
    Bytes want(92);
    want.u32(0, 123456);
    want.text(4, "XRT");
    // Flags 0x8148 is written little-endian: 0x48 first, then 0x81.
    want.b[8] = 0x48;
    want.b[9] = 0x81;
    want.b[10] = 4;
    want.b[11] = 9;
    want.f32(12, 27.5f);
    want.f32(16, 6543.25f);
    want.f32(20, 1.25f);
    want.f32(24, 90.0f);
    want.f32(28, 0.04f);
    want.f32(32, 3.5f);
    want.f32(36, 101.0f);
    want.u32(40, 65535);
    want.u32(44, 16);
    want.f32(48, 0.75f);
    want.f32(52, 0.125f);
    want.f32(56, 0.5f);
    want.text(60, "Fuel 4%, low");
    want.text(76, "Lap 3");

    const DriveRow row = only(parseDriveText(header + "\n" + values + "\n"));
    EXPECT_EQ(encodeOutGauge(row.frame), want.b);

    // With the id column: the same 92 bytes and the identifier after them.
    const DriveRow withId = only(parseDriveText(header + ",id\n" + values + ",-2\n"));
    // An id of -2 is appended as its two's-complement bits, 0xFFFFFFFE, after the unchanged first
    // 92 bytes.
    Bytes want96(96);
    std::memcpy(want96.b.data(), want.b.data(), 92);
    want96.u32(92, 0xFFFFFFFEu);
    EXPECT_EQ(encodeOutGauge(withId.frame), want96.b);
}

TEST(DriveFile, EmptyIdCellMeansNoIdentifier) {
    // The id is decided per row: row 0 has id 7 and encodes to 96 bytes, while row 1's empty cell
    // gives a 92-byte datagram in the same file.
    const auto r = parseDriveText("t_ms,id\n0,7\n10,\n");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.drive.rows.size(), 2u);
    EXPECT_EQ(encodeOutGauge(r.drive.rows[0].frame).size(), 96u);
    EXPECT_EQ(encodeOutGauge(r.drive.rows[1].frame).size(), 92u);
}

TEST(DriveFile, CommentsBlankLinesAndLineEndings) {
    // Checks that a UTF-8 byte order mark, comment lines (indented ones too), blank and tab-only
    // lines, spaces around cells, and CRLF endings are all skipped or stripped.
    const std::string text =
        "\xEF\xBB\xBF# a drive\n"
        "\n"
        "   # indented comment\n"
        "t_ms , rpm\r\n"
        "0, 1000\r\n"
        "\t\n"
        "# between rows\n"
        "10 ,2000\n"
        "20,3000";  // no line break at the end
    const auto r = parseDriveText(text);
    // The message is only streamed when the assertion fails, which is when an error exists.
    ASSERT_TRUE(r.ok()) << r.error->message;
    ASSERT_EQ(r.drive.rows.size(), 3u);
    EXPECT_EQ(r.drive.rows[1].tMs, 10u);
    EXPECT_EQ(r.drive.rows[2].frame.rpm, 3000.0f);

    // A header and nothing else is a drive without rows.
    const auto empty = parseDriveText("# nothing yet\nt_ms,rpm\n");
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.drive.rows.empty());
}

TEST(DriveFile, MalformedLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        std::size_t line;
        const char* message;
    } cases[] = {
        {"", 1, "no header line"},
        {"# only a comment\n\n", 2, "no header line"},
        {"t_ms,rmp\n0,1\n", 1, "unknown column 'rmp'"},
        {"# c\nt_ms,rpm,rpm\n", 2, "duplicate column 'rpm'"},
        {"t_ms,,rpm\n", 1, "empty column name in field 2"},
        {"rpm,gear\n1,2\n", 1, "no t_ms column"},
        {"t_ms,rpm\n0,1\n10,1,2\n", 3, "expected 2 fields as in the header, found 3"},
        {"t_ms,rpm\n0\n", 2, "expected 2 fields as in the header, found 1"},
        {"t_ms,rpm\n0,fast\n", 2, "rpm: 'fast' is not a number"},
        {"t_ms,rpm\n0,12abc\n", 2, "rpm: '12abc' is not a number"},
        {"t_ms,rpm\n0,\n", 2, "rpm: value is empty"},
        {"t_ms,rpm\n0,1e39\n", 2, "rpm: '1e39' is out of range for a 32-bit float"},
        {"t_ms,gear\n\n# x\n0,300\n", 4, "gear: 300 is out of range 0..255"},
        {"t_ms,gear\n0,-1\n", 2, "gear: -1 is out of range 0..255"},
        {"t_ms,gear\n0,2.5\n", 2, "gear: '2.5' is not a whole number"},
        {"t_ms,flags\n0,65536\n", 2, "flags: 65536 is out of range 0..65535"},
        {"t_ms,time\n0,-1\n", 2, "time: -1 is out of range 0..4294967295"},
        {"t_ms,id\n0,2147483648\n", 2, "id: 2147483648 is out of range -2147483648..2147483647"},
        {"t_ms,car\n0,ABCD\n", 2, "car: text 'ABCD' is longer than 3 characters"},
        {"t_ms,display1\n0,abcdefghijklmnop\n", 2, "display1: text 'abcdefghijklmnop' is longer than 15 characters"},
        {"t_ms,display2\n0,\"open\n", 2, "quoted value in field 2 is not closed"},
        {"t_ms,display2\n0,\"a\"b\n", 2, "unexpected text after the quoted value in field 2"},
        {"t_ms\n0\n10\n10\n", 4, "t_ms: 10 does not increase (previous row at 10)"},
        {"t_ms\n5\n# c\n3\n", 4, "t_ms: 3 does not increase (previous row at 5)"},
        {"t_ms\n-1\n", 2, "t_ms: -1 is negative"},
        {"t_ms\n4294967296\n", 2, "t_ms: 4294967296 is out of range 0..4294967295"},
        {"t_ms\nsoon\n", 2, "t_ms: 'soon' is not a number"},
    };
    // `ASSERT_FALSE` ends the test before `r.error` is dereferenced if a case unexpectedly parses.
    for (const auto& c : cases) {
        const auto r = parseDriveText(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error->line, c.line) << c.text;
        // Only checks that the expected text appears somewhere in the message, not that the
        // message matches exactly.
        EXPECT_NE(r.error->message.find(c.message), std::string::npos)
            << c.text << "\n  got: " << r.error->message << "\n  want: " << c.message;
    }
}

TEST(DriveFile, ErrorsReadAsFileAndLine) {
    ronka::test::TempDir dir;
    dir.write("bad.csv", "t_ms,gear\n0,2\n10,300\n");
    const auto path = dir / "bad.csv";
    const auto r = parseDriveFile(path);
    ASSERT_FALSE(r.ok());
    // The error is formatted as name:line: message when it has a line. An unopenable file gives
    // name: message with no line.
    EXPECT_EQ(describeDriveError("bad.csv", *r.error), "bad.csv:3: gear: 300 is out of range 0..255");

    const auto missing = parseDriveFile(dir / "missing.csv");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(describeDriveError("missing.csv", *missing.error), "missing.csv: cannot open the file");
}

TEST(DriveFile, NumbersIgnoreTheLocale) {
    // Decimal commas would split the cell; these forms all parse the same.
    const auto r = parseDriveText("t_ms,speed,fuel,dashlights\n0,2.5e1,.5,0xFF\n");
    const DriveRow row = only(r);
    // Covers an exponent (2.5e1), a value with no leading digit (.5), and hex (0xFF) in an integer
    // field.
    EXPECT_EQ(row.frame.speed, 25.0f);
    EXPECT_EQ(row.frame.fuel, 0.5f);
    EXPECT_EQ(row.frame.dashlights, 255u);
}

TEST(DriveFile, WrittenRowsParseBackToTheSameDatagrams) {
    std::vector<DriveRow> rows;
    // Each row starts from a default-constructed frame, with t as its t_ms; `fill` then sets only
    // the fields it cares about.
    auto add = [&](uint32_t t, auto&& fill) {
        DriveRow r;
        r.tMs = t;
        fill(r.frame);
        rows.push_back(r);
    };
    // Row 0 pushes each field to an extreme: the largest unsigned values, -0.0, the largest float,
    // the smallest denormal, NaN, infinity, and 1/3, which needs full precision. The text has a
    // leading space, a comma and quotes, and one display starts with '#', which must not be read
    // back as a comment.
    add(0, [](OutGaugeFrame& f) {
        f.time = 4000000000u;
        f.car = "BF1";
        f.flags = 65535;
        f.gear = 255;
        f.plid = 200;
        f.speed = 0.1f;
        f.rpm = 18999.99f;
        f.turbo = -0.0f;
        f.engtemp = std::numeric_limits<float>::max();
        f.fuel = 0.0449999f;
        f.oilpressure = std::numeric_limits<float>::denorm_min();
        f.oiltemp = -273.15f;
        f.dashlights = 0xFFFFFFFFu;
        f.throttle = 1.0f / 3.0f;
        f.brake = std::numeric_limits<float>::quiet_NaN();
        f.clutch = std::numeric_limits<float>::infinity();
        f.display1 = " lead, \"quoted\"";
        f.display2 = "#not a comment";
        f.hasId = true;
        f.id = std::numeric_limits<int32_t>::min();
    });
    add(7, [](OutGaugeFrame& f) {
        f.car = "XRT";
        f.rpm = -1.5f;
        f.display1 = "trailing ";
        f.hasId = false;  // a 92-byte datagram: empty id cell
    });
    add(8, [](OutGaugeFrame&) {});

    ronka::test::TempDir dir;
    const auto columns = allDriveColumns();
    std::string error;
    const std::vector<std::string> comments{"written by a test", ""};
    // On failure, `writeDriveFile` returns false and puts the reason in `error`.
    ASSERT_TRUE(writeDriveFile(dir / "out.csv", rows, columns, comments, &error)) << error;
    const auto back = parseDriveFile(dir / "out.csv");
    ASSERT_TRUE(back.ok()) << describeDriveError("out.csv", *back.error);
    ASSERT_EQ(back.drive.rows.size(), rows.size());
    // Compares encoded bytes, not field values, because NaN never equals itself and -0.0 equals
    // 0.0 as a float.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back.drive.rows[i].tMs, rows[i].tMs);
        EXPECT_EQ(encodeOutGauge(back.drive.rows[i].frame), encodeOutGauge(rows[i].frame)) << "row " << i;
    }
    // Each comment becomes a line starting with "#"; the empty comment gives a bare "#". The
    // header line follows the comments.
    EXPECT_TRUE(dir.read("out.csv").starts_with("# written by a test\n#\nt_ms,time,car,"));

    // Text the datagram cannot carry is written as it would be sent.
    DriveRow longText;
    // The car is four characters and display2 is sixteen. The expected output cuts them to 3 and
    // 15, what the datagram carries; t_ms is 0 by default.
    longText.frame.car = "ABCD";
    longText.frame.display2 = "sixteen chars!!!";
    const std::vector<std::string_view> few{"t_ms", "car", "display2"};
    EXPECT_EQ(formatDriveRow(longText, few), "0,ABC,sixteen chars!!");

    // The writer checks its columns the same way the parser does: an unknown name and a missing
    // t_ms are both rejected.
    EXPECT_FALSE(writeDriveFile(dir / "x.csv", rows, std::vector<std::string_view>{"t_ms", "rmp"}, {}, &error));
    EXPECT_NE(error.find("unknown column 'rmp'"), std::string::npos);
    EXPECT_FALSE(writeDriveFile(dir / "x.csv", rows, std::vector<std::string_view>{"rpm"}, {}, &error));
    EXPECT_NE(error.find("no t_ms column"), std::string::npos);
}
