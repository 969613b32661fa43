#include "core/file_platform.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ronka::platform {

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

// Creates `path` exclusively; when `permissionsOf` exists, *old gets its
// status. -1 with errno set when it cannot be created.
int createNew(const std::string& path, const std::string& permissionsOf, struct stat* old, bool& replacing) {
    replacing = ::stat(permissionsOf.c_str(), old) == 0;
    // A file that replaces another is private until it has that one's
    // permissions, so its contents are never readable by more people than
    // could read the old ones.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0644);
}

// 0 or the errno of the first failing write.
int writeAll(int fd, const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0 ? EIO : errno;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Gives the new file the old one's permissions, flushes and closes it.
bool finishNew(int fd, int err, bool replacing, const struct stat& old, std::string& error) {
    if (err == 0 && replacing && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) error = reason(err);
    return err == 0;
}

}  // namespace

bool writeNewFile(const std::string& path, std::string_view contents, const std::string& permissionsOf,
                  std::string& error) {
    struct stat old {};
    bool replacing = false;
    const int fd = createNew(path, permissionsOf, &old, replacing);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    return finishNew(fd, writeAll(fd, contents.data(), contents.size()), replacing, old, error);
}

bool copyToNewFile(const std::string& source, const std::string& path, const std::string& permissionsOf,
                   std::string& error) {
    // Opened without waiting: a FIFO with no writer would block the open.
    const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        error = reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(in);
        return false;
    }
    struct stat old {};
    bool replacing = false;
    const int fd = createNew(path, permissionsOf, &old, replacing);
    if (fd < 0) {
        error = reason(errno);
        ::close(in);
        return false;
    }
    int err = 0;
    std::vector<char> chunk(1u << 16);
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        err = writeAll(fd, chunk.data(), static_cast<std::size_t>(n));
        if (err != 0) break;
    }
    ::close(in);
    return finishNew(fd, err, replacing, old, error);
}

bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = reason(errno);
    return false;
}

void syncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string programFolder(const char* argv0) {
    std::error_code ec;
    // Linux names the program's file here; elsewhere argv0 has to do.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self.parent_path().string();
    const auto p = std::filesystem::absolute(argv0 && *argv0 ? argv0 : ".", ec);
    return ec ? std::string(".") : p.parent_path().string();
}

std::string userDataHome() {
    // The XDG rule: a relative $XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    }
    return home.empty() ? std::string() : (std::filesystem::path(home) / ".local" / "share").string();
}

}  // namespace ronka::platform
