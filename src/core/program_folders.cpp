/*
 * Chooses the data and user folders. --root decides outright. A program folder that holds Sounds/,
 * or a missing install layout or user data home, keeps both folders beside the program. The two
 * folders part only when the installed data folder also holds Sounds/. The argv0 overload finds
 * the program folder and supplies this build's layout.
 */
#include "core/program_folders.h"

#include <filesystem>
#include <system_error>

#include "core/user_folders.h"

namespace ronka {

namespace {

namespace fs = std::filesystem;

bool holdsRecordings(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder / "Sounds", ec);
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    // A path that cannot be made absolute is still normalised as given: "a/./b/../c" becomes
    // "a/c".
    return (ec ? fs::path(path) : p).lexically_normal().string();
}

}  // namespace

ProgramFolders locateProgramFolders(const std::optional<std::string>& root, const std::string& programFolder,
                                    const std::string& installedData, const std::string& userDataHome) {
    if (root) {
        const std::string dir = absolute(*root);
        return {dir, dir};
    }
    const std::string here = absolute(programFolder);
    if (holdsRecordings(here) || installedData.empty() || userDataHome.empty()) return {here, here};
    // For example, here /opt/x/bin with installedData ../share/ronkavox gives
    // /opt/x/share/ronkavox.
    const std::string data = (fs::path(here) / installedData).lexically_normal().string();
    if (!holdsRecordings(data)) return {here, here};
    return {data, (fs::path(userDataHome) / kUserFolderName).lexically_normal().string()};
}

ProgramFolders locateProgramFolders(const std::optional<std::string>& root, const char* argv0) {
    // Where the system cannot tell, the folder the program was started as.
    std::string here = platform::programFolder();
    if (here.empty()) {
        std::error_code ec;
        const fs::path started = fs::absolute(argv0 && *argv0 ? argv0 : ".", ec);
        // argv0's parent, or "." when even that cannot be made absolute.
        here = ec ? std::string(".") : started.parent_path().string();
    }
    return locateProgramFolders(root, here, RONKA_INSTALLED_DATA_DIR, platform::userDataHome());
}

}  // namespace ronka
