/*
 * Reads and writes drive files: comma-separated text whose first non-comment line names the
 * columns, each later line giving a send time t_ms and values for members of an OutGaugeFrame.
 * parseDriveText maps header names to kColumns indices through findColumn, splits each row with
 * splitCells and stores each cell through assignCell, whose member type sets the accepted range;
 * it stops at the first error with its file line number. Writing runs the other way:
 * formatDriveRow asks appendCell for each named column, which formats the member and quotes text a
 * reader would otherwise split or trim. Members without a column keep a default-constructed
 * DriveRow's values.
 */
#include "telemetry/drive_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <variant>

namespace ronka::telemetry {

namespace {

// Each column names one member of OutGaugeFrame; its type gives the range of
// values the column accepts and how it is written.
using FieldRef = std::variant<uint32_t OutGaugeFrame::*, uint16_t OutGaugeFrame::*, uint8_t OutGaugeFrame::*,
                              int32_t OutGaugeFrame::*, float OutGaugeFrame::*, std::string OutGaugeFrame::*>;

// The text columns set maxText, which both parsing and writing use as the limit in bytes; numeric
// columns leave it 0.
struct Column {
    std::string_view name;
    FieldRef field;
    std::size_t maxText = 0;  // text columns: longest text the datagram carries
};

// This order is the one allDriveColumns returns after t_ms and the one the unknown-column message
// lists; a header field stores its index here.
const std::array<Column, 20> kColumns{{
    {"time", &OutGaugeFrame::time},
    {"car", &OutGaugeFrame::car, 3},
    {"flags", &OutGaugeFrame::flags},
    {"gear", &OutGaugeFrame::gear},
    {"plid", &OutGaugeFrame::plid},
    {"speed", &OutGaugeFrame::speed},
    {"rpm", &OutGaugeFrame::rpm},
    {"turbo", &OutGaugeFrame::turbo},
    {"engtemp", &OutGaugeFrame::engtemp},
    {"fuel", &OutGaugeFrame::fuel},
    {"oilpressure", &OutGaugeFrame::oilpressure},
    {"oiltemp", &OutGaugeFrame::oiltemp},
    {"dashlights", &OutGaugeFrame::dashlights},
    {"showlights", &OutGaugeFrame::showlights},
    {"throttle", &OutGaugeFrame::throttle},
    {"brake", &OutGaugeFrame::brake},
    {"clutch", &OutGaugeFrame::clutch},
    {"display1", &OutGaugeFrame::display1, 15},
    {"display2", &OutGaugeFrame::display2, 15},
    {"id", &OutGaugeFrame::id},
}};

// Both are negative so they never collide with an index into kColumns.
constexpr int kTimeColumn = -1;   // t_ms in a header's column list
constexpr int kNoColumn = -2;

int findColumn(std::string_view name) {
    if (name == kDriveTimeColumn) return kTimeColumn;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (kColumns[i].name == name) return static_cast<int>(i);
    return kNoColumn;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits one line into cells. A cell is either plain text, trimmed of blanks,
// or quoted with double quotes ("" stands for one quote) and kept as is.
std::optional<std::string> splitCells(std::string_view line, std::vector<std::string>& cells) {
    cells.clear();
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && isBlank(line[i])) ++i;
        std::string cell;
        if (i < line.size() && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                cell += line[i++];
            }
            if (!closed) return "quoted value in field " + std::to_string(cells.size() + 1) + " is not closed";
            while (i < line.size() && isBlank(line[i])) ++i;
            // Only blanks may follow a closing quote before the comma, so `"a"b` is refused rather
            // than joined.
            if (i < line.size() && line[i] != ',')
                return "unexpected text after the quoted value in field " + std::to_string(cells.size() + 1);
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != ',') ++i;
            cell = std::string(trim(line.substr(start, i - start)));
        }
        cells.push_back(std::move(cell));
        // The last cell ends the line; otherwise the comma is stepped over and another cell,
        // possibly empty, follows.
        if (i >= line.size()) return std::nullopt;
        ++i;  // the comma
    }
}

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Used only to word an error: a cell that parses as a floating number but not as an integer is
// reported as not whole.
bool looksLikeNumber(std::string_view s) {
    double d = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    return ec == std::errc() && p == s.data() + s.size();
}

// Whole numbers: decimal with an optional minus sign, or hexadecimal after
// "0x" (handy for flag masks). The range check is the caller's.
std::optional<std::string> parseInteger(std::string_view s, int64_t& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    int base = 10;
    // The size check needs at least one digit after the prefix, so "0x" alone fails as a decimal.
    // "0xFF" gives 255; from_chars takes no sign in either base, so "+5" and "0x-1" are refused.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        first += 2;
        base = 16;
    }
    const auto [p, ec] = std::from_chars(first, last, out, base);
    // Out of range of int64_t itself; narrower targets are checked by parseRanged.
    if (ec == std::errc::result_out_of_range) return inQuotes(s) + " is out of range";
    if (ec != std::errc() || p != last) {
        // For example "2.5" is "not a whole number", while "abc" or "12kg" is "not a number".
        if (base == 10 && looksLikeNumber(s)) return inQuotes(s) + " is not a whole number";
        return inQuotes(s) + " is not a number";
    }
    return std::nullopt;
}

std::optional<std::string> parseFloat(std::string_view s, float& out) {
    // A value too large for a float, such as "1e39", comes back as result_out_of_range and is
    // refused rather than stored as infinity.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc::result_out_of_range) return inQuotes(s) + " is out of range for a 32-bit float";
    if (ec != std::errc() || p != s.data() + s.size()) return inQuotes(s) + " is not a number";
    return std::nullopt;
}

template <typename T>
std::optional<std::string> parseRanged(std::string_view s, T& out) {
    int64_t v = 0;
    if (auto err = parseInteger(s, v)) return err;
    constexpr int64_t lo = std::numeric_limits<T>::min();
    constexpr int64_t hi = std::numeric_limits<T>::max();
    // Widening to int64_t first lets one check serve every integer member: "256" into a uint8_t
    // fails with range 0..255, "-1" into a uint32_t with 0..4294967295.
    if (v < lo || v > hi)
        return std::string(s) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi);
    out = static_cast<T>(v);
    return std::nullopt;
}

// Stores one cell in its field; an error message when it does not fit.
std::optional<std::string> assignCell(const Column& column, std::string_view cell, OutGaugeFrame& f) {
    return std::visit(
        [&](auto member) -> std::optional<std::string> {
            // Applies the column's member pointer to this frame, so the lambda is instantiated
            // once per member type.
            auto& target = f.*member;
            using T = std::remove_reference_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // The limit counts bytes, so multi-byte UTF-8 text reaches it with fewer letters
                // than it has bytes.
                if (cell.size() > column.maxText)
                    return "text " + inQuotes(cell) + " is longer than " + std::to_string(column.maxText) +
                           " characters";
                if (cell.find('\0') != std::string_view::npos) return "text holds a NUL character";
                target = std::string(cell);
                return std::nullopt;
            } else {
                // Text columns accept an empty cell; a numeric member has no empty value.
                if (cell.empty()) return std::string("value is empty");
                if constexpr (std::is_same_v<T, float>)
                    return parseFloat(cell, target);
                else
                    return parseRanged(cell, target);
            }
        },
        column.field);
}

// to_chars without a format writes the shortest text that reads back to the same value, so floats
// round-trip through a file; on failure nothing is appended.
void appendNumber(std::string& out, auto value) {
    char buf[64];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ec == std::errc() ? p : buf);
}

// Cuts to maxBytes, then at the first NUL, and turns line breaks into spaces so a row stays on one
// line. It quotes text with a comma or quote, with blanks at either end that splitCells would
// trim, or starting with '#', which could read as a comment line. For example `a,b` becomes
// `"a,b"` and `say "hi"` becomes `"say ""hi"""`.
void appendText(std::string& out, std::string_view text, std::size_t maxBytes) {
    std::string s(text.substr(0, std::min(text.size(), maxBytes)));
    if (const auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    const bool needQuotes = !s.empty() && (s.find_first_of(",\"") != std::string::npos || isBlank(s.front()) ||
                                           isBlank(s.back()) || s.front() == '#');
    if (!needQuotes) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendCell(std::string& out, const DriveRow& row, std::string_view name) {
    const int index = findColumn(name);
    if (index == kTimeColumn) {
        appendNumber(out, row.tMs);
        return;
    }
    if (index == kNoColumn) return;
    const Column& column = kColumns[static_cast<std::size_t>(index)];
    // An empty id cell is how a row without an identifier is written; parseDriveText reads it back
    // as hasId false.
    if (column.name == "id" && !row.frame.hasId) return;
    std::visit(
        [&](auto member) {
            const auto& value = row.frame.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                appendText(out, value, column.maxText);
            else if constexpr (std::is_same_v<T, uint8_t>)
                appendNumber(out, static_cast<unsigned>(value));
            else
                appendNumber(out, value);
        },
        column.field);
}

}  // namespace

// t_ms comes first, then every frame column in table order.
std::vector<std::string_view> allDriveColumns() {
    std::vector<std::string_view> names{kDriveTimeColumn};
    for (const auto& c : kColumns) names.push_back(c.name);
    return names;
}

// Returns at the first error, and the error then comes with whatever drive fields had been filled.
// The first error found is the one reported.
DriveParseResult parseDriveText(std::string_view text) {
    DriveParseResult result;
    auto fail = [&](std::size_t line, std::string message) {
        result.error = DriveError{line, std::move(message)};
        return result;
    };

    // A byte order mark, as spreadsheet programs like to write.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    std::vector<int> columns;  // per header field: kTimeColumn or an index into kColumns
    int timeField = -1;
    bool haveHeader = false, hasTimeStamp = false, hasId = false;
    std::vector<std::string> cells;
    std::optional<uint32_t> previousT;

    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = trim(line);
        // Blank and '#' lines are skipped anywhere, even before the header, yet still counted, so
        // error lines match the file.
        if (content.empty() || content.front() == '#') continue;

        // The untrimmed line is split, since splitCells trims plain cells itself and must see
        // blanks around quoted ones.
        if (auto err = splitCells(line, cells)) return fail(lineNo, *err);

        if (!haveHeader) {
            haveHeader = true;
            result.drive.columns = cells;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const std::string& name = cells[i];
                if (name.empty()) return fail(lineNo, "empty column name in field " + std::to_string(i + 1));
                const int index = findColumn(name);
                if (index == kNoColumn) {
                    std::string known(kDriveTimeColumn);
                    for (const auto& c : kColumns) known += ", " + std::string(c.name);
                    return fail(lineNo, "unknown column " + inQuotes(name) + " (known columns: " + known + ")");
                }
                // Duplicates are found by index, so a repeated t_ms, stored as kTimeColumn, is
                // caught too.
                if (std::find(columns.begin(), columns.end(), index) != columns.end())
                    return fail(lineNo, "duplicate column " + inQuotes(name));
                if (index == kTimeColumn) timeField = static_cast<int>(i);
                // Whether the frame's own time member has a column; without one each row's time is
                // set from t_ms below.
                if (index >= 0 && kColumns[static_cast<std::size_t>(index)].name == "time") hasTimeStamp = true;
                // The header decides whether rows carry an identifier; an empty id cell can still
                // turn it off for a single row.
                if (index >= 0 && kColumns[static_cast<std::size_t>(index)].name == "id") hasId = true;
                columns.push_back(index);
            }
            if (timeField < 0)
                return fail(lineNo, "no t_ms column: every row needs the time it is sent at, in milliseconds");
            continue;
        }

        // Each row must have exactly the header's count, so a missing trailing value is an error,
        // not a default.
        if (cells.size() != columns.size())
            return fail(lineNo, "expected " + std::to_string(columns.size()) + " fields as in the header, found " +
                                    std::to_string(cells.size()));

        DriveRow row;
        row.frame.hasId = hasId;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& cell = cells[i];
            const int index = columns[i];
            if (index == kTimeColumn) {
                int64_t t = 0;
                if (cell.empty()) return fail(lineNo, "t_ms: value is empty");
                if (auto err = parseInteger(cell, t)) return fail(lineNo, "t_ms: " + *err);
                if (t < 0) return fail(lineNo, "t_ms: " + cell + " is negative");
                // A uint32_t holds the time, so values above 4294967295 are refused instead of
                // wrapping.
                if (t > std::numeric_limits<uint32_t>::max())
                    return fail(lineNo, "t_ms: " + cell + " is out of range 0..4294967295");
                row.tMs = static_cast<uint32_t>(t);
                continue;
            }
            const Column& column = kColumns[static_cast<std::size_t>(index)];
            if (column.name == "id" && cell.empty()) {
                row.frame.hasId = false;  // this datagram has no identifier: 92 bytes
                continue;
            }
            if (auto err = assignCell(column, cell, row.frame))
                return fail(lineNo, std::string(column.name) + ": " + *err);
        }
        // Times must rise strictly: a row at 100 after a row at 100 fails, which keeps the send
        // order unambiguous.
        if (previousT && row.tMs <= *previousT)
            return fail(lineNo, "t_ms: " + std::to_string(row.tMs) + " does not increase (previous row at " +
                                    std::to_string(*previousT) + ")");
        previousT = row.tMs;
        if (!hasTimeStamp) row.frame.time = row.tMs;
        result.drive.rows.push_back(std::move(row));
    }

    if (!haveHeader) return fail(std::max<std::size_t>(lineNo, 1), "no header line with the column names");
    return result;
}

DriveParseResult parseDriveFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are; the parser drops a CR before each LF itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DriveParseResult result;
        result.error = DriveError{0, "cannot open the file"};
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only bad() counts as a read failure; an empty file reads as empty text and fails later for
    // lacking a header.
    if (in.bad()) {
        DriveParseResult result;
        result.error = DriveError{0, "cannot read the file"};
        return result;
    }
    return parseDriveText(text.str());
}

std::string describeDriveError(std::string_view source, const DriveError& error) {
    std::string s(source);
    if (error.line > 0) s += ":" + std::to_string(error.line);
    return s + ": " + error.message;
}

// Names are written unquoted; they come from the column table, whose names need no quoting.
std::string formatDriveHeader(std::span<const std::string_view> columns) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ',';
        out += columns[i];
    }
    return out;
}

// A name findColumn does not know yields an empty cell; writeDriveFile checks the names before
// calling this.
std::string formatDriveRow(const DriveRow& row, std::span<const std::string_view> columns) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ',';
        appendCell(out, row, columns[i]);
    }
    return out;
}

// The column list is checked in full before the file is opened, so an unknown name, a duplicate or
// a missing t_ms leaves an existing file untouched. Each comment becomes a "# " line above the
// header, an empty one a bare "#".
bool writeDriveFile(const std::filesystem::path& path, std::span<const DriveRow> rows,
                    std::span<const std::string_view> columns, std::span<const std::string> comments,
                    std::string* error) {
    auto failWith = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    bool haveTime = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (findColumn(columns[i]) == kNoColumn) return failWith("unknown column " + inQuotes(columns[i]));
        if (std::find(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(i), columns[i]) !=
            columns.begin() + static_cast<std::ptrdiff_t>(i))
            return failWith("duplicate column " + inQuotes(columns[i]));
        haveTime = haveTime || columns[i] == kDriveTimeColumn;
    }
    if (!haveTime) return failWith("no t_ms column");

    // trunc empties an existing file as soon as it opens; a failure after this point leaves the
    // file with what was written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return failWith("cannot create " + path.string());
    for (const auto& c : comments) out << (c.empty() ? "#" : "# " + c) << '\n';
    out << formatDriveHeader(columns) << '\n';
    for (const auto& row : rows) out << formatDriveRow(row, columns) << '\n';
    // Flushing before the final check makes errors in buffered writes show up in the stream state
    // and reach the caller.
    out.flush();
    if (!out) return failWith("cannot write " + path.string());
    return true;
}

}  // namespace ronka::telemetry
