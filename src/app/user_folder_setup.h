#pragma once
// The user folder of an installed program (see core/program_folders.h),
// made ready at every start: the folder itself, "User Files" and one folder
// per car of the car table. A car folder made here gets a copy of the
// example set the data folder holds for that car, if any (the XRT set), so
// the first start has a set to hear and to edit. Nothing that is there is
// ever replaced: a set the user changed, or emptied, stays as it is.

#include <ostream>

#include "core/program_folders.h"

namespace ronka::app {

// Nothing when the folders are one (a build or an unpacked copy, --root).
// The first thing that cannot be made is reported on `errors`, with the
// path and the reason, and ends the preparation; the program runs on.
void prepareUserFolder(const ProgramFolders& folders, std::ostream& errors);

}  // namespace ronka::app
