// The atomic write keeps the replaced file's mode and says why it fails
// (POSIX file modes and errno texts).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <ios>
#include <system_error>

#include "core/atomic_file.h"
#include "temp_dir.h"

using namespace ronka;

TEST(AtomicFile, TheReplacedFileKeepsItsPermissions) {
    test::TempDir dir;
    const std::string path = (dir / "a.dat").string();
    for (auto mode : {0600, 0640, 0664, 0444}) {
        ASSERT_TRUE(replaceFileAtomically(path, "old"));
        ::chmod(path.c_str(), static_cast<mode_t>(mode));
        std::string error;
        ASSERT_TRUE(replaceFileAtomically(path, "new", &error)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(mode)) << std::oct << mode;
        EXPECT_EQ(dir.read("a.dat"), "new");
        std::filesystem::remove(path);
    }
    // A failure says why.
    std::string error;
    EXPECT_FALSE(replaceFileAtomically((dir / "missing/a.dat").string(), "x", &error));
    EXPECT_EQ(error, std::generic_category().message(ENOENT));
}
