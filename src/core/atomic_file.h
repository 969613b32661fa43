#pragma once
// Replacing a file so that a crash, a full disk or a failing write never
// leaves it half written: the new contents go to a temporary file in the
// same folder, flushed to the disk, which then takes the old file's place in
// one rename; the folder is flushed after it. The file keeps the
// permissions of the one it replaces.

#include <string>
#include <string_view>

namespace ronka {

// Returns false (and leaves any existing file untouched) when the folder does
// not exist or the write fails; the reason goes to `error` when given. Never
// creates folders.
bool replaceFileAtomically(const std::string& path, std::string_view contents, std::string* error = nullptr);

// Creates `path` with `contents` in one step, only when no file of that name
// exists: an existing file is never replaced (false, "File exists"). Like
// replaceFileAtomically otherwise.
bool createFileAtomically(const std::string& path, std::string_view contents, std::string* error = nullptr);

// The same with a copy of the file `source`, which must be a regular file (a
// folder, a FIFO or a device is refused at once). A link at `path` is
// replaced by the copy, never written through.
bool copyFileAtomically(const std::string& source, const std::string& path, std::string* error = nullptr);

}  // namespace ronka
