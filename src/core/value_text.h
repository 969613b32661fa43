#pragma once
// Reading and writing the plain comma- and line-separated number files the
// program keeps (ronka.dat and the per-car set files).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ronka {

// One item of a value file: the number it holds, or nothing when the item is
// not a number (a word, an empty item between two commas, junk bytes).
using ValueItem = std::optional<double>;

// Splits text into items. Items are separated by commas or line ends (CR, LF
// or CR LF); blanks and tabs around an item are ignored; a line that holds
// nothing at all is skipped, and a line ending in a comma does not add an
// empty item. Stops after maxItems items.
std::vector<ValueItem> splitValueItems(std::string_view text, std::size_t maxItems);

// Parses one item: decimal number with optional sign, with or without a
// zero before the point (".5", "0.5", "-.5", "5."), optional exponent.
// Anything else, including "inf" and "nan", gives nothing.
ValueItem parseValueItem(std::string_view item);

// Shortest text that reads back as the same float, with a period whatever
// the locale; whole values without a point ("4", "1000").
std::string formatFloat32(float v);

// Reads at most the first maxBytes of a file. The value files are small;
// the limit keeps a huge or endless file from being read whole. Returns
// nothing when the file cannot be opened or read.
std::optional<std::string> readFilePrefix(const std::string& path, std::size_t maxBytes);

}  // namespace ronka
