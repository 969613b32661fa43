/*
 * Turns the text of the options file into Options and reports what it cannot use. parseOptions
 * splits the text into lines, skips blanks and comments, and splits each remaining line at its
 * first '='. The key is looked up in the kKeys table, whose setter stores the value.
 * loadOrCreateOptions first writes the default text when no file exists, reads an existing file
 * only up to a size limit, and prints each parse problem to the errors stream.
 */
#include "app/options_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/atomic_file.h"

namespace ronka::app {

namespace {

// A file this big is not one the program wrote or a person edited.
constexpr std::uintmax_t kMaxFileSize = 1u << 20;

// One known key: its exact, case-sensitive name and the function that stores a value for it.
struct Key {
    std::string_view name;
    void (*set)(Options&, std::string_view value);
};

constexpr std::array<Key, 2> kKeys{{
    {"output_device", [](Options& o, std::string_view v) { o.output_device = std::string(v); }},
    {"forward",
     [](Options& o, std::string_view v) {
         // An empty value adds no receiver. Each forward line adds one, even a repeat, while a
         // later output_device line replaces an earlier one.
         if (!v.empty()) o.forward.emplace_back(v);
     }},
}};

std::string_view trim(std::string_view s) {
    // '\n' is not needed here because the lines are already split on it; '\r' drops the end of a
    // CRLF line.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Control characters (a NUL, an escape) would reach the terminal when the
// line is reported; they are shown as '?'.
std::string printable(std::string_view s) {
    std::string out;
    // At most the first 80 characters are kept; a 100-character key shows as 80 characters
    // followed by "...".
    for (char c : s.substr(0, 80)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (s.size() > 80) out += "...";
    return out;
}

}  // namespace

ParsedOptions parseOptions(std::string_view text, std::string_view fileName) {
    ParsedOptions out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark an editor may add
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        // A last line with no newline has nl at npos, so it takes the rest of the text and the
        // loop ends.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        const std::string_view line = trim(raw);
        // A '#' only marks a comment as the first non-blank character, so "a = b # c" keeps "b #
        // c" as the value.
        if (line.empty() || line.front() == '#') continue;
        const auto problem = [&](const std::string& what) {
            out.problems.push_back(std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what);
        };
        // Only the first '=' splits, so "forward = h=1" gives the key "forward" and the value
        // "h=1".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            problem("not key = value: " + printable(line));
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        const auto known = std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& k) { return k.name == key; });
        if (known == kKeys.end()) {
            problem("unknown key '" + printable(key) + "'");
            continue;
        }
        known->set(out.options, value);
    }
    return out;
}

std::string defaultOptionsText() {
    return "# Ronkavox options, read at every start. One setting per line: key = value.\n"
           "# Lines starting with # are comments.\n"
           "\n"
           "# The sound output to play on, as `ronkavox --list-devices` names it.\n"
           "# Empty: the system's default. `ronkavox --device NAME` chooses for one run.\n"
           "output_device =\n"
           "\n"
           "# Send every OutGauge datagram on, unchanged, to another program that\n"
           "# reads it (a dashboard, a telemetry logger), as the simulator sends to one\n"
           "# address only. One line per receiver, HOST:PORT; `--forward HOST:PORT`\n"
           "# adds one for a run. Remove the # to use it:\n"
           "#forward = 127.0.0.1:30000\n";
}

Options loadOrCreateOptions(const std::string& path, std::ostream& errors) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) {
        // The result of the write is not checked: either way the returned options are the defaults
        // parsed from that same text.
        replaceFileAtomically(path, defaultOptionsText());
        return parseOptions(defaultOptionsText(), path).options;
    }
    std::string why;
    std::string text;
    // When exists() itself failed, ec is set and file_size usually fails too, so the problem is
    // reported as a read error.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = ec.message();
    } else if (size > kMaxFileSize) {
        why = "too big for an options file";
    } else {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A stream that failed to open reads as empty text, so is_open is checked after the read.
        if (!in.is_open() || in.bad()) why = "cannot be read";
    }
    if (!why.empty()) {
        errors << "ronkavox: " << path << ": " << why << "; using the default options\n";
        // Empty Options: no device named and no receivers.
        return {};
    }
    ParsedOptions parsed = parseOptions(text, path);
    for (const std::string& p : parsed.problems) errors << "ronkavox: " << p << " (ignored)\n";
    return std::move(parsed.options);
}

}  // namespace ronka::app
