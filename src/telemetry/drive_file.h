#pragma once
// Drive files: recorded or scripted OutGauge telemetry as CSV text, one row
// per datagram. The replay tool sends the rows, the recorder writes them and
// the tests feed them to the engine. The format is described in
// docs/drive-format.md.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/outgauge_frame.h"

namespace ronka::telemetry {

// One row: the datagram and when to send it.
struct DriveRow {
    uint32_t tMs = 0;       // milliseconds from the start of the drive
    OutGaugeFrame frame;    // frame.hasId is set when the file has an id column
};

struct DriveError {
    std::size_t line = 0;   // 1-based line of the file; 0 when the file could not be read
    std::string message;
};

struct DriveFile {
    std::vector<std::string> columns;  // as named in the header, in file order
    std::vector<DriveRow> rows;
};

struct DriveParseResult {
    DriveFile drive;
    std::optional<DriveError> error;   // set when the text is malformed; rows then incomplete
    bool ok() const { return !error.has_value(); }
};

// The column every file needs, and every datagram field a file may give.
inline constexpr std::string_view kDriveTimeColumn = "t_ms";
inline constexpr std::string_view kDriveFieldColumns[] = {
    "time",  "car",        "flags",   "gear",       "plid",       "speed",    "rpm",
    "turbo", "engtemp",    "fuel",    "oilpressure", "oiltemp",   "dashlights", "showlights",
    "throttle", "brake",   "clutch",  "display1",   "display2",   "id",
};

// All columns in the order the recorder writes them: t_ms, then every field.
std::vector<std::string_view> allDriveColumns();

DriveParseResult parseDriveText(std::string_view text);
DriveParseResult parseDriveFile(const std::filesystem::path& path);

// "drives/x.csv:12: message", or "drives/x.csv: message" without a line.
std::string describeDriveError(std::string_view source, const DriveError& error);

// Writing. Numbers are written so that parsing gives back the same values
// bit for bit (shortest round-trip form, '.' as the decimal point). Text
// that the datagram cannot carry is shortened as encodeOutGauge would send
// it (car code to 3 bytes, display texts to 15); line breaks in text become
// spaces. An id cell is left empty for a frame without an identifier.
// Both return the line without its line break.
std::string formatDriveHeader(std::span<const std::string_view> columns);
std::string formatDriveRow(const DriveRow& row, std::span<const std::string_view> columns);

// Writes the header, the rows and a line break after each. Comment lines
// (without the leading '#') go first. False with a message in *error when
// the file cannot be written or a column name is not known.
bool writeDriveFile(const std::filesystem::path& path, std::span<const DriveRow> rows,
                    std::span<const std::string_view> columns, std::span<const std::string> comments = {},
                    std::string* error = nullptr);

}  // namespace ronka::telemetry
