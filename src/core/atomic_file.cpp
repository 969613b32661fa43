#include "core/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/file_platform.h"

namespace ronka {

namespace {

std::string temporaryName(const std::string& path) {
    static thread_local std::mt19937 gen{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
    return path + suffix;
}

}  // namespace

bool replaceFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
    const std::string tmp = temporaryName(path);
    std::string why;
    const bool ok = platform::writeNewFile(tmp, contents, path, why) && platform::replaceFile(tmp, path, why);
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        if (error) *error = why;
        return false;
    }
    platform::syncFolderOf(path);
    return true;
}

}  // namespace ronka
