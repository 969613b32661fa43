#pragma once
// Where the program finds itself and keeps what belongs to the user's
// session, one file per platform behind this header (user_folders_posix.cpp,
// user_folders_win.cpp).

#include <string>

namespace ronka::platform {

// A folder only the user can write to, for small files of the running
// session (the single-instance lock). POSIX systems: the runtime folder the
// session gives the user ($XDG_RUNTIME_DIR, private by definition, emptied at
// logout) when it is the user's own and private; otherwise "ronkavox" in the
// user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made with mode 0700.
// Never the shared temporary folder, where anyone could put a file or a link
// in its place first. Windows: "Ronkavox" in the user's local application
// data folder (%LOCALAPPDATA%, else %TEMP%), made when missing. Empty, with
// the reason in `why`, when there is none.
std::string sessionFolder(std::string& why);

// The folder that holds the running program's file; empty when the system
// cannot tell.
std::string programFolder();

// The user's own folder for the data of programs, where an installed
// program keeps the user's files: $XDG_DATA_HOME when it is an absolute
// path, else ~/.local/share (POSIX); %LOCALAPPDATA% (Windows). Empty when
// the user has no such folder.
std::string userDataHome();

}  // namespace ronka::platform
