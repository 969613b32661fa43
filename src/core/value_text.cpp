/*
 * Turns value-file text into numbers and back: readFilePrefix loads a capped prefix of a file,
 * splitValueItems cuts it at commas and line ends and hands each item to parseValueItem, which
 * checks the shape of a decimal number before from_chars converts it. formatFloat32 writes a float
 * with to_chars. No state is shared between calls.
 */
#include "core/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace ronka {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

ValueItem parseValueItem(std::string_view item) {
    std::string_view s = trim(item);
    if (s.empty()) return std::nullopt;

    // Validate the shape first: from_chars alone would accept "inf", "nan"
    // and hex forms, and stop silently at trailing junk.
    std::size_t i = 0;
    // The sign is stripped here and applied at the end, since from_chars rejects a leading '+';
    // "-0" therefore comes back as negative zero.
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    }
    // digits counts both sides of the point, so ".5" and "5." pass while ".", "-" or "e5" give
    // nothing.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && isDigit(s[j])) { ++j; ++expDigits; }
        if (expDigits == 0) return std::nullopt;
        i = j;
    }
    // Trailing junk such as "1.5x", or the inner blank of "1 2", rejects the item.
    if (i != s.size()) return std::nullopt;

    std::string_view body = s.substr(numberStart);
    double value = 0.0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value,
                                     std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large becomes a huge value (saturated later), too small zero.
        const std::size_t e = body.find_first_of("eE");
        bool huge;
        if (e != std::string_view::npos) {
            // The shape check ensures a sign or digit follows e, so "1e400" becomes HUGE_VAL
            // (negated for "-1e400") and "1e-400" becomes 0.
            huge = body[e + 1] != '-';
        } else {
            const std::string_view whole = body.substr(0, body.find('.'));
            huge = whole.find_first_not_of('0') != std::string_view::npos;
        }
        value = huge ? HUGE_VAL : 0.0;
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::vector<ValueItem> splitValueItems(std::string_view text, std::size_t maxItems) {
    std::vector<ValueItem> items;
    std::size_t pos = 0;
    // maxItems caps both loops, so reading can stop mid-line.
    while (pos < text.size() && items.size() < maxItems) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        // A CR LF pair counts as one line end; a lone CR or LF also ends a line.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;

        if (trim(line).empty()) continue;
        std::size_t start = 0;
        while (items.size() < maxItems) {
            const std::size_t comma = line.find(',', start);
            const std::string_view item =
                line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            const bool last = comma == std::string_view::npos;
            // "1,2," ends the line's items at the comma.
            if (!(last && trim(item).empty() && start > 0)) items.push_back(parseValueItem(item));
            if (last) break;
            start = comma + 1;
        }
    }
    return items;
}

std::string formatFloat32(float v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::optional<std::string> readFilePrefix(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    char chunk[4096];
    while (in && data.size() < maxBytes) {
        in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, maxBytes - data.size())));
        data.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    // A short final read only ends the loop; only a bad stream counts as failure, so a file
    // shorter than maxBytes is returned whole.
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace ronka
