#pragma once
// Where the program's files are. There are two folders:
//  - the data folder holds what comes with the program and is only read:
//    the recordings (Sounds/), the interface sounds (resources/), the example
//    sets under "User Files" and alsoft.conf;
//  - the user folder holds what the user's runs write: ronka.dat,
//    ronkavox.conf and the user's sets under "User Files/<car>/".
// Run from a folder that holds the recordings beside the program (the build
// folder, an unpacked copy) both are that folder, and with --root DIR both
// are DIR. Installed, the data folder is share/ronkavox beside the programs'
// bin folder and the user folder is "ronkavox" in the user's data folder
// ($XDG_DATA_HOME, by default ~/.local/share).

#include <optional>
#include <string>

namespace ronka {

// The user folder's name inside the user's data folder.
inline constexpr const char* kUserFolderName = "ronkavox";

struct ProgramFolders {
    std::string data;  // read only: Sounds/, resources/, example sets, alsoft.conf
    std::string user;  // written: ronka.dat, ronkavox.conf, User Files/
    // Installed: the two are apart, and the user folder is made ready at
    // start (see app/user_folder_setup.h).
    bool apart() const { return data != user; }
};

// The folders for a program lying in programFolder. root is --root DIR;
// installedData is the data folder of an installed copy relative to the
// programs' folder (the build's install layout); userDataHome is the user's
// data folder (platform::userDataHome()). A program that finds neither its
// recordings beside it nor an installed data folder keeps everything beside
// itself, as an unpacked copy does; so does one whose user has no home.
ProgramFolders locateProgramFolders(const std::optional<std::string>& root, const std::string& programFolder,
                                    const std::string& installedData, const std::string& userDataHome);

// The same for the running program, with the install layout of this build.
ProgramFolders locateProgramFolders(const std::optional<std::string>& root, const char* argv0);

}  // namespace ronka
