// The settings file where a write fails half way, as on a full disk (a
// file size limit makes it fail here; POSIX).

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include "app/settings_file.h"
#include "settings_samples.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::app;
using test::distinctSettings;

TEST(SettingsFile, TheOldFileSurvivesAFailedWrite) {
    test::TempDir dir;
    const std::string path = (dir / kSettingsFileName).string();
    ASSERT_TRUE(writeSettingsFile(path, distinctSettings()));
    const std::string before = dir.read(kSettingsFileName);
    // A file size limit makes the write fail half way, as a full disk would.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = writeSettingsFile(path, defaultSettings());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(dir.read(kSettingsFileName), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
