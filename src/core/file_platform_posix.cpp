#include "core/file_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

bool placeNewFile(const std::string& from, const std::string& to, std::string& error) {
    // A second name for the new file, made only where there is none: the
    // file appears whole or not at all.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    const int err = errno;
    if (err != EPERM && err != ENOTSUP && err != ENOSYS && err != EMLINK) {
        error = reason(err);
        return false;
    }
    // File systems without links (FAT, some network shares): the name is
    // claimed exclusively, then the new file takes its place in one rename.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    ::close(fd);
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = reason(errno);
    ::unlink(to.c_str());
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
