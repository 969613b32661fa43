#include "core/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ronka::platform {

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

// A folder only the user can write to: the user's own, a real folder (not a
// link to one), with no write permission for anyone else.
bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the folder `path` in `parent` (made too where it is missing) and
// leaves it a folder of the user's own with mode 0700. False with the reason
// when it cannot.
bool makePrivateFolder(const std::string& parent, const std::string& path, std::string& why) {
    for (const std::string& folder : {parent, path}) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            why = folder + ": " + reason(errno);
            return false;
        }
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        why = path + ": not a folder of the user's own";
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        why = path + ": " + reason(errno);
        return false;
    }
    return true;
}

// An absolute path from the environment; empty otherwise.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

// The user's home: $HOME, else the one the user database names; empty
// when there is none.
std::string homeFolder() {
    std::string home = environment("HOME");
    const passwd* pw = home.empty() ? ::getpwuid(::geteuid()) : nullptr;
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
    return home;
}

}  // namespace

std::string sessionFolder(std::string& why) {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && isPrivateFolder(runtime)) return runtime;
    std::string cache = environment("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = homeFolder();
        if (home.empty()) {
            why = "no runtime, cache or home folder";
            return {};
        }
        cache = home + "/.cache";
    }
    const std::string folder = cache + "/ronkavox";
    return makePrivateFolder(cache, folder, why) ? folder : std::string();
}

std::string programFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

std::string userDataHome() {
    // A relative $XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    const std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty()) return xdg;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

}  // namespace ronka::platform
