/*
 * Resolves paths to a car's user files, falling back from the exact name to one that differs only
 * in the case of ASCII letters. Each look-up first tests the exact path. Only when that is missing
 * does it list the folder, sort the names and take the first match in any case. CarFolder resolves
 * "User Files" and then the car folder once, at construction. Its find lists the car folder at
 * most once and keeps the names in entries_ for later calls, so files added after that listing are
 * not seen.
 */
#include "soundset/user_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ronka::soundset {

namespace fs = std::filesystem;

namespace {

// Only ASCII A to Z are folded; every other byte, including those of multi-byte UTF-8 letters,
// must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameInAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

// symlink_status does not follow links, so a link whose target is missing still counts as present;
// a status that cannot be read counts as absent.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The names in a folder, sorted; empty when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error while opening gives no names; an error during the walk stops it and keeps the names
    // read so far.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(it->path().filename().string());
    // Sorting makes pick's choice independent of the file system's listing order: of "xrt.dat" and
    // "XRT.dat", "XRT.dat" wins because 'X' sorts before 'x' in byte order.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> pick(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& n : names)
        if (sameInAnyCase(n, name)) return n;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> findNameInAnyCase(const std::string& folder, std::string_view name) {
    const fs::path exact = fs::path(folder) / std::string(name);
    if (present(exact)) return exact.string();
    // Only reached when the exact name is missing, so a folder is listed only for case-variant
    // look-ups.
    if (const auto other = pick(namesIn(folder), name)) return (fs::path(folder) / *other).string();
    return std::nullopt;
}

CarFolder::CarFolder(const std::string& root, std::string_view carCode) {
    const std::string code(carCode);
    // One separator throughout, the root's own included.
    const std::string top = fs::path(root).make_preferred().string();
    // When no variant exists the exact name is kept, giving a path that does not exist; nothing
    // here creates it.
    const std::string userFiles = findNameInAnyCase(top, kUserFilesFolder)
                                      .value_or((fs::path(top) / std::string(kUserFilesFolder)).string());
    path_ = findNameInAnyCase(userFiles, code).value_or((fs::path(userFiles) / code).string());
}

std::string CarFolder::forWriting(std::string_view name) const {
    return (fs::path(path_) / std::string(name)).string();
}

std::string CarFolder::find(std::string_view name) {
    const std::string exact = forWriting(name);
    if (present(exact)) return exact;
    // The first look-up that misses lists the folder; later ones reuse that list.
    if (!entries_) entries_ = namesIn(path_);
    if (const auto other = pick(*entries_, name)) return (fs::path(path_) / *other).string();
    // A missing file still yields a usable path, the one forWriting gives, so callers can report
    // it or write there.
    return exact;
}

}  // namespace ronka::soundset
