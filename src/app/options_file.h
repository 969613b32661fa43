#pragma once
// ronkavox.conf, the options beside ronka.dat: a few settings that are
// changed by editing the file, one "key = value" per line. Lines starting
// with # are comments; there are no comments after a value, since device
// names may hold a # ("Speakers #2"). A missing file is written with
// comments that explain every key. Keys:
//   output_device = NAME     the sound output, as --list-devices names it;
//                            empty: the system's default
//   forward = HOST:PORT      send every datagram on to HOST:PORT as well;
//                            one line per receiver
// Unknown keys and lines that are not "key = value" are reported with the
// file and line and otherwise ignored; ronka.dat is not touched.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ronka::app {

inline constexpr const char* kOptionsFileName = "ronkavox.conf";

struct Options {
    std::string output_device;         // empty: the default output
    std::vector<std::string> forward;  // HOST:PORT texts, as written (checked where they are used)
    bool operator==(const Options&) const = default;
};

struct ParsedOptions {
    Options options;
    std::vector<std::string> problems;  // "<file>:<line>: <what>", in line order
};

// Reads the text of an options file; fileName only names it in problems.
ParsedOptions parseOptions(std::string_view text, std::string_view fileName);

// What a missing file is written with: every key explained, the defaults.
std::string defaultOptionsText();

// Start-up: writes the commented default file when there is none (quietly
// leaving it out where the folder cannot be written: the defaults hold),
// reads it, and reports each problem once on `errors`.
Options loadOrCreateOptions(const std::string& path, std::ostream& errors);

}  // namespace ronka::app
