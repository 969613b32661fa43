#pragma once
// The few file-system calls that differ between platforms, one file per
// platform behind this header (file_platform_posix.cpp, file_platform_win.cpp).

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

// Flushes the folder that holds `path` to the disk, so that a rename in it
// survives a crash. Best effort: where folders cannot be flushed (or need
// not be), nothing happens.
void syncFolderOf(const std::string& path);

// The folder the running program lies in, as the system tells it; from
// argv0 where it cannot (argv0 may be empty: the current folder then).
std::string programFolder(const char* argv0);

// The user's own folder for the data of programs: $XDG_DATA_HOME when it is
// an absolute path, else ~/.local/share (POSIX); %LOCALAPPDATA% (Windows).
// Empty when the user has no home folder at all.
std::string userDataHome();

}  // namespace ronka::platform
