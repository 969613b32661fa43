/*
 * Holds an exclusive lock on a file for the object's life: take records whether it was taken, held
 * by another copy or failed, and the destructor releases any handle it got.
 */
#include "app/single_instance.h"

#include <filesystem>

#include "core/file_platform.h"
#include "core/user_folders.h"

namespace ronka::app {

SingleInstance::SingleInstance() {
    const std::string folder = platform::sessionFolder(problem_);
    // With no folder, path_ stays empty and first_ stays true.
    if (!folder.empty()) take(folder);
}

SingleInstance::SingleInstance(const std::string& folder) { take(folder); }

SingleInstance::~SingleInstance() {
    if (handle_ != -1) platform::unlockFile(handle_);
}

void SingleInstance::take(const std::string& folder) {
    path_ = (std::filesystem::path(folder) / kLockFileName).string();
    std::string why;
    switch (platform::lockFile(path_, handle_, why)) {
    case platform::LockResult::Taken:
        break;
    case platform::LockResult::Held:
        first_ = false;
        break;
    // Failure keeps first_ true, so the program carries on as the first copy.
    case platform::LockResult::Failed:
        problem_ = path_ + ": " + why;
        break;
    }
}

}  // namespace ronka::app
