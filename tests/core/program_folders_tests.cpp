// Where the program finds its recordings and keeps the user's files: one
// folder for a build, an unpacked copy or --root; two for an installed copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/program_folders.h"
#include "temp_dir.h"

namespace ronka {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolders, OneFolderUnlessInstalledAndRootAlwaysWins) {
    // A tree with a build-like folder (Sounds beside the program), an
    // installed one (bin/ and share/ronkavox/Sounds) and a bare folder.
    test::TempDir t;
    fs::create_directories(t / "build/bin/Sounds");
    fs::create_directories(t / "usr/bin");
    fs::create_directories(t / "usr/share/ronkavox/Sounds");
    fs::create_directories(t / "bare");
    fs::create_directories(t / "prefix-without-data/bin");
    // home plays the user's data home; an installed copy is expected to keep its user files in
    // ronkavox inside it.
    const std::string home = (t / "home/.local/share").string();
    // The data folder relative to the program folder: usr/bin with ../share/ronkavox leads to
    // usr/share/ronkavox, which exists in the tree.
    const std::string installed = "../share/ronkavox";
    const std::string userFolder = (fs::path(home) / "ronkavox").lexically_normal().string();
    // Expected paths are absolute and lexically normalised, so they compare as strings.
    const auto at = [&](const char* rel) { return (t / rel).lexically_normal().string(); };

    struct Case {
        const char* name;
        std::optional<std::string> root;
        std::string program;
        std::string installedData;
        std::string userDataHome;
        std::string data, user;
    } cases[] = {
        {"build folder", {}, at("build/bin"), installed, home, at("build/bin"), at("build/bin")},
        {"installed", {}, at("usr/bin"), installed, home, at("usr/share/ronkavox"),
         userFolder},
        {"installed, program folder named with ..", {}, at("usr/share/../bin"), installed, home,
         at("usr/share/ronkavox"), userFolder},
        {"installed but the user has no home", {}, at("usr/bin"), installed, "", at("usr/bin"), at("usr/bin")},
        {"no data folder where installed", {}, at("prefix-without-data/bin"), installed, home,
         at("prefix-without-data/bin"), at("prefix-without-data/bin")},
        {"a build without an install layout", {}, at("usr/bin"), "", home, at("usr/bin"), at("usr/bin")},
        {"--root over an installed copy", at("bare"), at("usr/bin"), installed, home, at("bare"), at("bare")},
        {"--root given relative", std::string("bare/../bare"), at("usr/bin"), installed, home,
         (fs::current_path() / "bare").lexically_normal().string(),
         (fs::current_path() / "bare").lexically_normal().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases expect the installed layout only when installedData is given, the data folder
        // it names exists and a user data home is set. Without --root, every other case uses the
        // program folder for both. A --root always wins, and a relative one is taken from the
        // current folder and normalised.
        const ProgramFolders f = locateProgramFolders(c.root, c.program, c.installedData, c.userDataHome);
        EXPECT_EQ(f.data, c.data);
        EXPECT_EQ(f.user, c.user);
        // apart() is expected to be true exactly when the data and user folders differ, which
        // among these cases means the installed layouts.
        EXPECT_EQ(f.apart(), c.data != c.user);
    }
}

}  // namespace
}  // namespace ronka
