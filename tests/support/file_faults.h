#pragma once
// File system faults for tests, in the test process itself: writes that
// fail as on a full disk, and a folder that cannot be written to.

#include <cstdint>
#include <filesystem>

namespace ronka::test {

// While it lives, no file of this process can grow beyond `bytes`: a write
// past the limit fails as it would on a full disk (EFBIG rather than
// ENOSPC, through the same calls). Threads started meanwhile share it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uintmax_t previous_ = 0;
    bool set_ = false;
};

// While it lives, the folder cannot be written to by this thread: its write
// permission is taken away and, when the process runs as root, the
// capabilities that would override it are set aside for the thread.
// writable() tells whether that worked (a creation in the folder was
// refused), so a test can skip where the system does not allow it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool writable() const;

private:
    std::filesystem::path folder_;
    std::filesystem::perms perms_{};
    bool capsDropped_ = false;
};

// For a child process about to run another program as root: removes the
// capabilities that override file permissions from what that program will
// get. Returns false when the system refuses.
bool dropFileOverridesForExec();

}  // namespace ronka::test
