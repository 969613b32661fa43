#pragma once
// The few file-system calls that differ between platforms, one file per
// platform behind this header (file_platform_posix.cpp, file_platform_win.cpp).

#include <cstdint>
#include <string>
#include <string_view>

namespace ronka::platform {

// Creates the file `path`, which must not exist yet, with `contents`, and
// flushes it to the disk. When the file `permissionsOf` exists, the new file
// gets its permissions; otherwise the usual ones of a new file. On failure
// returns false with the reason in `error` (a file it created may remain).
bool writeNewFile(const std::string& path, std::string_view contents, const std::string& permissionsOf,
                  std::string& error);

// As writeNewFile, with the contents of the file `source`. Only a regular
// file is read: a folder, a FIFO or a device is refused at once (without
// waiting for a writer or reading without end).
bool copyToNewFile(const std::string& source, const std::string& path, const std::string& permissionsOf,
                   std::string& error);

// Puts `from` in the place of `to` in one step, replacing `to` if it exists.
bool replaceFile(const std::string& from, const std::string& to, std::string& error);

// Puts `from` in the place of `to` in one step, only when nothing of that
// name exists yet: an existing `to` is left as it is and the call fails
// ("File exists"). `from` is gone afterwards when it succeeds.
bool placeNewFile(const std::string& from, const std::string& to, std::string& error);

// Flushes the folder that holds `path` to the disk, so that a rename in it
// survives a crash. Best effort: where folders cannot be flushed (or need
// not be), nothing happens.
void syncFolderOf(const std::string& path);

// A lock held through a file for as long as this process keeps it: the
// system drops it when the process ends, however it ends, so a lock file
// left behind (empty, junk, the number of a process that is gone) never
// keeps the next one from taking it.
enum class LockResult {
    Taken,     // `handle` holds it
    Held,      // another process (or another handle of this one) holds it
    Failed,    // no lock could be taken; the reason is in `error`
};

// Takes the lock of the file `path`, created where it is missing (private
// to the user where files have modes); never through a link. On POSIX
// systems something in its place that cannot be opened (a file without
// permissions, a link) holds no lock and is replaced.
LockResult lockFile(const std::string& path, intptr_t& handle, std::string& error);

// Gives up a lock that lockFile took. The file stays: removing it could let
// a process that opened it just before lock a file no one else will ever
// see.
void unlockFile(intptr_t handle);

}  // namespace ronka::platform
