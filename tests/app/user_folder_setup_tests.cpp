// The user folder of an installed program, made ready at every start: the
// nineteen car folders and a copy of the example set the first time, and
// never a file replaced after that.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/user_folder_setup.h"
#include "telemetry/outgauge.h"
#include "temp_dir.h"

#ifndef _WIN32
#include "read_only_folder.h"
#endif

namespace ronka::app {
namespace {

namespace fs = std::filesystem;

class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The installed data folder: an example set for the XRT only.
        t.write("data/User Files/XRT/XRT.dat", "1,2,3");
        t.write("data/User Files/XRT/XRT_on_low.wav", "RIFF-example");
    }
    std::string prepare() {
        std::ostringstream errors;
        prepareUserFolder(folders, errors);
        return errors.str();
    }
    fs::path userFiles() const { return fs::path(folders.user) / "User Files"; }
    std::string read(const fs::path& p) const {
        return t.read(fs::relative(p, t.path()).string());
    }

    test::TempDir t;
    ProgramFolders folders{(t / "data").string(), (t / "home/.local/share/ronkavox").string()};
};

TEST_F(UserFolder, TheFirstStartMakesEveryCarFolderWithTheExampleSetAndLaterStartsKeepWhatIsThere) {
    EXPECT_EQ(prepare(), "");
    int cars = 0;
    for (const auto& entry : fs::directory_iterator(userFiles())) {
        ++cars;
        EXPECT_TRUE(entry.is_directory()) << entry.path();
        const std::string code = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(telemetry::kCarTable.begin(), telemetry::kCarTable.end(),
                                [&](const telemetry::CarInfo& c) { return c.code == code; }))
            << code;
        if (code != "XRT") {
            EXPECT_TRUE(fs::is_empty(entry.path())) << code;
        }
    }
    EXPECT_EQ(cars, 19);
    EXPECT_EQ(read(userFiles() / "XRT/XRT.dat"), "1,2,3");
    EXPECT_EQ(read(userFiles() / "XRT/XRT_on_low.wav"), "RIFF-example");

    // The user changes the example, removes one of its files and starts a
    // set of their own; a newer example is installed meanwhile.
    t.write("home/.local/share/ronkavox/User Files/XRT/XRT.dat", "9,9,9");
    fs::remove(userFiles() / "XRT/XRT_on_low.wav");
    t.write("home/.local/share/ronkavox/User Files/FZR/FZR.dat", "mine");
    t.write("data/User Files/XRT/XRT.dat", "4,5,6");
    t.write("data/User Files/XRT/XRT_turbo.wav", "RIFF-new");

    EXPECT_EQ(prepare(), "");
    EXPECT_EQ(read(userFiles() / "XRT/XRT.dat"), "9,9,9");
    EXPECT_FALSE(fs::exists(userFiles() / "XRT/XRT_on_low.wav"));
    EXPECT_FALSE(fs::exists(userFiles() / "XRT/XRT_turbo.wav"));
    EXPECT_EQ(read(userFiles() / "FZR/FZR.dat"), "mine");
}

TEST_F(UserFolder, AnExampleCopyCutShortIsNeverTakenForTheUsersSet) {
    // A start ended while copying leaves the staging folder only.
    t.write("home/.local/share/ronkavox/User Files/.XRT.new/XRT.dat", "1,2");
    EXPECT_EQ(prepare(), "");
    EXPECT_EQ(read(userFiles() / "XRT/XRT.dat"), "1,2,3");
    EXPECT_EQ(read(userFiles() / "XRT/XRT_on_low.wav"), "RIFF-example");
    EXPECT_FALSE(fs::exists(userFiles() / ".XRT.new"));
}

TEST_F(UserFolder, OneFolderForEverythingIsLeftAsItIs) {
    folders.user = folders.data;
    EXPECT_EQ(prepare(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(t / "data/User Files"), fs::directory_iterator()), 1);
}

TEST_F(UserFolder, AFolderThatCannotBeMadeIsSaidOnceAndNothingIsLost) {
    // A file where the user folder belongs.
    t.write("home/.local/share/ronkavox", "not a folder");
    const std::string said = prepare();
    EXPECT_NE(said.find("ronkavox: cannot make the folder for your sets ready: "), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(t.read("home/.local/share/ronkavox"), "not a folder");
}

#ifndef _WIN32
TEST_F(UserFolder, AReadOnlyUserFolderIsSaidOnceAndKeepsWhatItHolds) {
    t.write("home/.local/share/ronkavox/User Files/FZR/FZR.dat", "mine");
    std::string said;
    {
        test::ReadOnlyFolder readOnly(userFiles());
        said = prepare();
    }
    EXPECT_NE(said.find("ronkavox: cannot make the folder for your sets ready: "), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(read(userFiles() / "FZR/FZR.dat"), "mine");
}
#endif

}  // namespace
}  // namespace ronka::app
