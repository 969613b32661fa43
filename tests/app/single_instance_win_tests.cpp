// Where the single-instance lock lives on Windows: in the user's local
// application data folder, else the temporary folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/single_instance.h"
#include "core/user_folders.h"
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
        ::_putenv_s(name, value ? value->c_str() : "");
    }
    ~ScopedEnv() { ::_putenv_s(name_, old_ ? old_->c_str() : ""); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SingleInstance, TheLockIsKeptInTheLocalApplicationDataFolder) {
    test::TempDir dir;
    const ScopedEnv local("LOCALAPPDATA", dir.str());
    std::string why;
    EXPECT_EQ(platform::sessionFolder(why), (dir / "Ronkavox").string()) << why;
    SingleInstance first;
    EXPECT_TRUE(first.isFirst()) << first.problem();
    EXPECT_EQ(first.path(), (dir / "Ronkavox" / kLockFileName).string());
    EXPECT_TRUE(fs::is_regular_file(dir / "Ronkavox" / kLockFileName));
    EXPECT_FALSE(SingleInstance().isFirst());
}

TEST(SingleInstance, WithoutLocalApplicationDataTheTemporaryFolderServes) {
    test::TempDir dir;
    const ScopedEnv local("LOCALAPPDATA", std::nullopt);
    const ScopedEnv temp("TEMP", dir.str());
    SingleInstance first;
    EXPECT_TRUE(first.isFirst()) << first.problem();
    EXPECT_EQ(first.path(), (dir / "Ronkavox" / kLockFileName).string());
}

}  // namespace
}  // namespace ronka::app
