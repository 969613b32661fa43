#include "core/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ronka {

namespace {

std::string temporaryName(const std::string& path) {
    static thread_local std::mt19937 gen{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
    return path + suffix;
}

bool writeAndSync(const std::string& tmp, std::string_view contents) {
#ifdef _WIN32
    std::FILE* f = std::fopen(tmp.c_str(), "wbx");
    if (!f) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
#else
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
#endif
}

}  // namespace

bool replaceFileAtomically(const std::string& path, std::string_view contents) {
    const std::string tmp = temporaryName(path);
    std::error_code ec;
    if (!writeAndSync(tmp, contents)) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
#ifdef _WIN32
    const bool renamed = MoveFileExA(tmp.c_str(), path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    const bool renamed = std::rename(tmp.c_str(), path.c_str()) == 0;
#endif
    if (!renamed) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace ronka
