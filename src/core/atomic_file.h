#pragma once
// Replacing a file so that a crash, a full disk or a failing write never
// leaves it half written: the new contents go to a temporary file in the
// same folder, which then takes the old file's place in one rename.

#include <string>
#include <string_view>

namespace ronka {

// Returns false (and leaves any existing file untouched) when the folder does
// not exist or the write fails. Never creates folders.
bool replaceFileAtomically(const std::string& path, std::string_view contents);

}  // namespace ronka
