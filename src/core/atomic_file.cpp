/*
 * Three public functions share one path through placeWith: it names a temporary file beside the
 * target, runs a write step and then a place step on it, and on any failure removes the temporary
 * file and hands back the reason. Replacing and copying place the file with platform::replaceFile;
 * creating uses platform::placeNewFile, so an existing target makes it fail.
 */
#include "core/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/file_platform.h"

namespace ronka {

namespace {

std::string temporaryName(const std::string& path) {
    // One generator per thread, seeded once, so callers on different threads share no state and
    // need no lock.
    static thread_local std::mt19937 gen{std::random_device{}()};
    char suffix[16];
    // For example, "a.conf" becomes "a.conf.1f03c2ab.tmp"; the 13-character suffix and its
    // terminator fit the 16-byte buffer.
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
    return path + suffix;
}

// Writes the temporary file with `write` and puts it in place of `path`; a
// temporary file that could not take its place is removed.
template <class Write, class Place>
bool placeWith(const std::string& path, std::string* error, Write&& write, Place&& place) {
    const std::string tmp = temporaryName(path);
    std::string why;
    // The place step runs only after a successful write, and both steps report into the same why.
    const bool ok = write(tmp, why) && place(tmp, path, why);
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        if (error) *error = why;
        return false;
    }
    // The folder is flushed only after the rename succeeded, so the new name survives a crash.
    platform::syncFolderOf(path);
    return true;
}

template <class Write>
bool replaceWith(const std::string& path, std::string* error, Write&& write) {
    return placeWith(path, error, write, platform::replaceFile);
}

}  // namespace

bool replaceFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
    return replaceWith(path, error, [&](const std::string& tmp, std::string& why) {
        // The target is passed as the permission source, so the new file takes the permissions of
        // the file it replaces.
        return platform::writeNewFile(tmp, contents, path, why);
    });
}

bool createFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
    // With no permission source, the new file gets the usual permissions of a new file.
    return placeWith(
        path, error,
        [&](const std::string& tmp, std::string& why) { return platform::writeNewFile(tmp, contents, "", why); },
        platform::placeNewFile);
}

bool copyFileAtomically(const std::string& source, const std::string& path, std::string* error) {
    return replaceWith(path, error, [&](const std::string& tmp, std::string& why) {
        return platform::copyToNewFile(source, tmp, path, why);
    });
}

}  // namespace ronka
