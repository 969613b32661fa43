/*
 * Makes a user folder ready when the program and user folders are apart: it creates "User Files",
 * then gives each car in the car table its own folder. That folder is either a copy of the data
 * folder's example set for the car or, without one, empty. Example sets are copied into a
 * dot-named staging folder and renamed into place, so a set appears whole or not at all. The first
 * failure is written to errors and ends the run.
 */
#include "app/user_folder_setup.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/atomic_file.h"
#include "telemetry/outgauge.h"

namespace ronka::app {

namespace {

namespace fs = std::filesystem;

bool present(const fs::path& p) {
    std::error_code ec;
    // symlink_status counts a dangling link as present, and any other error gives type none, also
    // counted as present, so such a path is skipped, never overwritten.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Copies the example set into a folder of its own first and renames that
// into place, so a start that is cut short never leaves half a set that
// the next start would take for the user's.
bool copyExampleSet(const fs::path& example, const fs::path& dest, std::string& why) {
    const fs::path staging = dest.parent_path() / ("." + dest.filename().string() + ".new");
    std::error_code ec;
    // Clears a staging folder left by a run that was cut short.
    fs::remove_all(staging, ec);
    // create_directory can return false with no error code, hence the fallback reason.
    if (!fs::create_directory(staging, ec)) {
        why = staging.string() + ": " + (ec ? ec.message() : "cannot be created");
        return false;
    }
    bool ok = true;
    // Stops at the first copy failure or iteration error; subfolders and entries whose type cannot
    // be read are skipped.
    for (fs::directory_iterator it(example, ec), end; ok && !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const fs::path to = staging / it->path().filename();
        std::string reason;
        if (!copyFileAtomically(it->path().string(), to.string(), &reason)) {
            why = to.string() + ": " + reason;
            ok = false;
        }
    }
    // ec set here means listing the example folder failed, not a copy, which has already set why.
    if (ok && ec) {
        why = example.string() + ": " + ec.message();
        ok = false;
    }
    if (ok) {
        fs::rename(staging, dest, ec);
        if (ec) {
            why = dest.string() + ": " + ec.message();
            ok = false;
        }
    }
    // Any failure removes the partial staging folder, so dest never receives half a set.
    if (!ok) fs::remove_all(staging, ec);
    return ok;
}

}  // namespace

void prepareUserFolder(const ProgramFolders& folders, std::ostream& errors) {
    if (!folders.apart()) return;
    const fs::path userFiles = fs::path(folders.user) / "User Files";
    const fs::path examples = fs::path(folders.data) / "User Files";
    const auto fail = [&](const std::string& what) {
        errors << "ronkavox: cannot make the folder for your sets ready: " << what << '\n';
    };
    std::error_code ec;
    fs::create_directories(userFiles, ec);
    // is_directory catches a path that exists but is not a folder.
    if (ec || !fs::is_directory(userFiles, ec)) {
        fail(userFiles.string() + ": " + (ec ? ec.message() : "not a folder"));
        return;
    }
    for (const telemetry::CarInfo& car : telemetry::kCarTable) {
        const fs::path dest = userFiles / std::string(car.code);
        if (present(dest)) continue;
        const fs::path example = examples / std::string(car.code);
        std::string why;
        if (fs::is_directory(example, ec)) {
            if (!copyExampleSet(example, dest, why)) {
                fail(why);
                return;
            }
        } else if (!fs::create_directory(dest, ec)) {
            fail(dest.string() + ": " + (ec ? ec.message() : "cannot be created"));
            return;
        }
    }
}

}  // namespace ronka::app
