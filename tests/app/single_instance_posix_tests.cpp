// Where the single-instance lock lives on POSIX systems, and what a lock
// file left in its place by anyone holds: the lock is taken and refused as
// two copies of the program would see it.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/single_instance.h"
#include "temp_dir.h"

namespace ronka::app {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nothing, removes) an environment variable for the life of
// the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SingleInstance, ALockFileNoCopyHoldsIsTakenOverWhateverItHolds) {
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", dir.str());
    const fs::path lock = dir / "ronkavox.lock";
    struct Case {
        const char* what;
        std::function<void()> leave;
    } cases[] = {
        {"an empty file", [&] { dir.write("ronkavox.lock", ""); }},
        {"junk", [&] { dir.write("ronkavox.lock", std::string("\xff\x00\x13junk", 7)); }},
        {"the number of a process that is gone", [&] { dir.write("ronkavox.lock", "2147483646\nhost\nronkavox\n"); }},
        {"a file nobody may read",
         [&] {
             dir.write("ronkavox.lock", "1\n");
             fs::permissions(lock, fs::perms::none);
         }},
        {"a link to elsewhere", [&] { fs::create_symlink(dir / "elsewhere", lock); }},
    };
    for (const Case& c : cases) {
        fs::remove(lock);
        c.leave();
        {
            SingleInstance first;
            EXPECT_TRUE(first.isFirst()) << c.what;
            EXPECT_EQ(first.problem(), "") << c.what;
            EXPECT_EQ(first.path(), lock.string()) << c.what;
            // ...and now it is held: a second copy ends.
            SingleInstance second;
            EXPECT_FALSE(second.isFirst()) << c.what;
        }
        EXPECT_FALSE(fs::exists(dir / "elsewhere")) << c.what;
        // Given up with its holder: the next copy runs.
        EXPECT_TRUE(SingleInstance().isFirst()) << c.what;
    }
}

TEST(SingleInstance, WithoutAPrivateRuntimeFolderTheLockIsKeptInAFolderOfTheUsersOwn) {
    test::TempDir dir;
    fs::create_directories(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all);  // anyone may write here
    const ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    for (const std::optional<std::string>& runtime : {std::optional<std::string>{}, std::optional((dir / "shared").string())}) {
        const ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        SingleInstance first;
        EXPECT_TRUE(first.isFirst());
        EXPECT_EQ(first.path(), (dir / "cache/ronkavox/ronkavox.lock").string());
        EXPECT_EQ(modeOf(dir / "cache/ronkavox"), 0700u);
        EXPECT_FALSE(SingleInstance().isFirst());
        EXPECT_FALSE(fs::exists(dir / "shared/ronkavox.lock"));
    }
    // A folder of that name that others may write to is made private.
    fs::permissions(dir / "cache/ronkavox", fs::perms::all);
    EXPECT_TRUE(SingleInstance().isFirst());
    EXPECT_EQ(modeOf(dir / "cache/ronkavox"), 0700u);
}

}  // namespace
}  // namespace ronka::app
