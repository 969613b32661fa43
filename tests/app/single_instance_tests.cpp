// The single-instance lock in a folder given to it, on every platform: a
// lock file left behind never keeps a copy from starting, a second copy is
// refused while the first holds the lock, and a folder that is not there is
// a problem to report, not a second copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/single_instance.h"
#include "temp_dir.h"

namespace ronka::app {
namespace {

TEST(SingleInstance, ALockFileLeftBehindIsTakenOverWhateverItHolds) {
    test::TempDir dir;
    const std::string lock = (dir / kLockFileName).string();
    struct Case {
        const char* what;
        const char* contents;  // nullptr: no file at all
    } cases[] = {
        {"no file", nullptr},
        {"an empty file", ""},
        {"junk", "\xff\x01\x13junk"},
        {"the number of a process that is gone", "2147483646\nhost\nronkavox\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(lock);
        if (c.contents) dir.write(kLockFileName, c.contents);
        {
            SingleInstance first(dir.str());
            EXPECT_TRUE(first.isFirst()) << c.what;
            EXPECT_EQ(first.problem(), "") << c.what;
            EXPECT_EQ(first.path(), lock) << c.what;
            // ...and now it is held: a second copy ends.
            SingleInstance second(dir.str());
            EXPECT_FALSE(second.isFirst()) << c.what;
            EXPECT_EQ(second.problem(), "") << c.what;
        }
        // Given up with its holder: the next copy runs.
        EXPECT_TRUE(SingleInstance(dir.str()).isFirst()) << c.what;
    }
}

TEST(SingleInstance, AFolderThatIsNotThereIsAProblemNotASecondCopy) {
    test::TempDir dir;
    const SingleInstance instance((dir / "gone").string());
    EXPECT_TRUE(instance.isFirst());
    EXPECT_NE(instance.problem().find(instance.path()), std::string::npos) << instance.problem();
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

}  // namespace
}  // namespace ronka::app
