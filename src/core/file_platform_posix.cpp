#include "core/file_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ronka::platform {

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

}  // namespace

bool writeNewFile(const std::string& path, std::string_view contents, const std::string& permissionsOf,
                  std::string& error) {
    struct stat old {};
    const bool replacing = ::stat(permissionsOf.c_str(), &old) == 0;
    // A file that replaces another is private until it has that one's
    // permissions, so its contents are never readable by more people than
    // could read the old ones.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0644);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    int err = 0;
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            if (n == 0 || errno != EINTR) err = n == 0 ? EIO : errno;
            continue;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (err == 0 && replacing && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) error = reason(err);
    return err == 0;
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

namespace {

int openLockFile(const std::string& path) {
    // Never through a link; created private.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

LockResult lockFile(const std::string& path, intptr_t& handle, std::string& error) {
    int fd = openLockFile(path);
    if (fd < 0) {
        ::unlink(path.c_str());
        fd = openLockFile(path);
    }
    if (fd < 0) {
        error = reason(errno);
        return LockResult::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return LockResult::Held;
        error = reason(err);
        return LockResult::Failed;
    }
    // The number of the process that holds the lock, for whoever looks; it
    // decides nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto n = ::write(fd, pid.data(), pid.size());
    }
    handle = fd;
    return LockResult::Taken;
}

void unlockFile(intptr_t handle) {
    if (handle >= 0) ::close(static_cast<int>(handle));
}

}  // namespace ronka::platform
