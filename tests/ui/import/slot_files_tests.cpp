// The slot files on a real disk, in a temporary program folder: a copy that
// is cut short keeps the old WAV, a link at the destination is replaced, a
// FIFO or a device is refused without waiting, the car folder is never
// made, the same file is recognised through links and detours, and a
// removed WAV goes to the trash (or, where there is none, only after a
// question).
#include "ui/import/slot_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "fake_messages.h"
#include "read_only_folder.h"
#include "temp_dir.h"

namespace ronka::ui::importer {
namespace {

namespace fs = std::filesystem;

// Names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Ends the test process instead of letting it hang on a blocking call.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
};

class SlotFilesTest : public ::testing::Test {
protected:
    SlotFilesTest() {
        dir.write("User Files/XRT/XRT.dat", "set");
        dir.write("User Files/XRT/XRT_on_low.wav", "old recording");
        dir.write("wavs/new.wav", "new recording");
    }
    std::string car() const { return (dir / "User Files/XRT").string(); }
    std::string dest() const { return (dir / "User Files/XRT/XRT_on_low.wav").string(); }
    std::string source() const { return (dir / "wavs/new.wav").string(); }
    // The car folder holds its two files and nothing left over.
    void expectNoLeftovers() const {
        EXPECT_EQ(namesIn(car()), (std::vector<std::string>{"XRT.dat", "XRT_on_low.wav"}));
    }

    test::TempDir dir;
};

TEST_F(SlotFilesTest, ACopyReplacesTheSlotFileWholeAndKeepsItsPermissions) {
    ::chmod(dest().c_str(), 0640);
    std::string reason;
    ASSERT_TRUE(copyIntoSlot(source(), dest(), reason)) << reason;
    EXPECT_EQ(dir.read("User Files/XRT/XRT_on_low.wav"), "new recording");
    EXPECT_EQ(fs::status(dest()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    expectNoLeftovers();

    // A slot without a file yet gets one.
    const std::string fresh = (dir / "User Files/XRT/XRT_turbo.wav").string();
    ASSERT_TRUE(copyIntoSlot(source(), fresh, reason)) << reason;
    EXPECT_EQ(dir.read("User Files/XRT/XRT_turbo.wav"), "new recording");
}

TEST_F(SlotFilesTest, ACopyCutShortKeepsTheOldWavAndNoTemporaryFile) {
    // A file-size limit stops the copy part way, as a full disk would.
    const std::string big(256 * 1024, 'x');
    dir.write("wavs/big.wav", big);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &before);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string reason;
    const bool copied = copyIntoSlot((dir / "wavs/big.wav").string(), dest(), reason);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);

    EXPECT_FALSE(copied);
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(dir.read("User Files/XRT/XRT_on_low.wav"), "old recording");
    expectNoLeftovers();
}

TEST_F(SlotFilesTest, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
    dir.write("elsewhere/keep.wav", "someone else's recording");
    fs::remove(dest());
    fs::create_symlink(dir / "elsewhere/keep.wav", dest());
    std::string reason;
    ASSERT_TRUE(copyIntoSlot(source(), dest(), reason)) << reason;
    EXPECT_FALSE(fs::is_symlink(dest()));
    EXPECT_EQ(dir.read("User Files/XRT/XRT_on_low.wav"), "new recording");
    EXPECT_EQ(dir.read("elsewhere/keep.wav"), "someone else's recording");
}

TEST_F(SlotFilesTest, OnlyARegularFileIsASource) {
    ASSERT_EQ(::mkfifo((dir / "wavs/pipe.wav").c_str(), 0644), 0);
    fs::create_directories(dir / "wavs/folder.wav");
    fs::create_symlink(dir / "wavs/new.wav", dir / "wavs/link.wav");
    struct Row {
        std::string path;
        bool regular;
        const char* reason;  // why a copy is refused
    };
    const Row rows[] = {
        {(dir / "wavs/pipe.wav").string(), false, "it is not a regular file"},
        {"/dev/zero", false, "it is not a regular file"},
        {(dir / "wavs/folder.wav").string(), false, "it is a folder"},
        {(dir / "wavs/missing.wav").string(), false, "No such file or directory"},
        {"", false, "No such file or directory"},
        {(dir / "wavs/link.wav").string(), true, nullptr},
        {source(), true, nullptr},
    };
    Deadline deadline(30);  // a FIFO opened for reading waits for a writer
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(isRegularFile(r.path), r.regular);
        if (r.regular) continue;
        std::string reason;
        EXPECT_FALSE(copyIntoSlot(r.path, dest(), reason));
        EXPECT_EQ(reason, r.reason);
        EXPECT_EQ(dir.read("User Files/XRT/XRT_on_low.wav"), "old recording");
        expectNoLeftovers();
    }
}

TEST_F(SlotFilesTest, TheCarFolderIsNeverCreated) {
    const fs::path folder = dir / "User Files/FZR";
    std::string reason;
    EXPECT_FALSE(copyIntoSlot(source(), (folder / "FZR_on_low.wav").string(), reason));
    EXPECT_EQ(reason, "the folder " + folder.string() + " does not exist");
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SlotFilesTest, TheSameFileIsSeenThroughLinksAndDetours) {
    dir.write("wavs/twin.wav", "old recording");
    fs::create_symlink(dest(), dir / "wavs/link.wav");
    fs::create_hard_link(dest(), dir / "wavs/hard.wav");
    struct Row {
        std::string other;
        bool same;
    };
    const Row rows[] = {
        {dest(), true},
        {(dir / "User Files/XRT/../XRT/./XRT_on_low.wav").string(), true},
        {(dir / "wavs/link.wav").string(), true},
        {(dir / "wavs/hard.wav").string(), true},
        {(dir / "wavs/twin.wav").string(), false},  // the same bytes, another file
        {(dir / "wavs/missing.wav").string(), false},
        {"", false},
    };
    for (const Row& r : rows) EXPECT_EQ(sameFile(r.other, dest()), r.same) << r.other;
    EXPECT_FALSE(sameFile(source(), (dir / "User Files/XRT/XRT_turbo.wav").string()));
}

TEST_F(SlotFilesTest, AFolderListsItsFoldersAndFilesAndOnlyAReadableFolderLists) {
    dir.write("wavs/Bass/a.wav", "a");
    dir.write("wavs/.hidden.wav", "h");
    dir.write("wavs/.cache/x", "x");
    ASSERT_EQ(::mkfifo((dir / "wavs/pipe.wav").c_str(), 0644), 0);
    const auto listing = listFolder((dir / "wavs").string());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->folders, std::vector<std::string>{"Bass"});
    EXPECT_EQ(listing->files, std::vector<std::string>{"new.wav"});

    EXPECT_FALSE(listFolder((dir / "gone").string()));
    EXPECT_FALSE(listFolder(source()));
    EXPECT_FALSE(listFolder(""));
    ::chmod((dir / "wavs/Bass").c_str(), 0);
    {
        test::ReadOnlyFolder asAnotherUser(dir / "wavs");  // acts as an ordinary user
        EXPECT_FALSE(listFolder((dir / "wavs/Bass").string()));
    }
    ::chmod((dir / "wavs/Bass").c_str(), 0755);
}

// The environment of one test: HOME, XDG_DATA_HOME and the current folder.
class Environment {
public:
    Environment() : cwd_(fs::current_path()) {
        for (const char* name : {"HOME", "XDG_DATA_HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
            else saved_.emplace_back(name, std::nullopt);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        fs::current_path(cwd_);
    }

private:
    fs::path cwd_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SlotFilesTest, TheDrivesAreTheHomeFolderAndTheVolumes) {
    Environment env;
    dir.write("home/.keep", "");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    const auto drives = systemDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].path, (dir / "home").string());
    EXPECT_NE(drives[0].label.find("Home"), std::string::npos);
    EXPECT_TRUE(std::any_of(drives.begin(), drives.end(), [](const Drive& d) { return d.path == "/"; }));
    for (const Drive& d : drives) {
        EXPECT_NE(d.path.rfind("/proc", 0), 0u) << d.path;
        EXPECT_NE(d.path.rfind("/sys", 0), 0u) << d.path;
    }
}

// Removal with HOME in the temporary folder and the current folder there too.
class TrashTest : public SlotFilesTest {
protected:
    TrashTest() {
        ::unsetenv("XDG_DATA_HOME");
        dir.write("cwd/.keep", "");
        fs::current_path(dir / "cwd");
    }
    // A home folder without .local/share yet, as on a fresh account.
    void freshHome() {
        dir.write("home/.profile", "");
        ::setenv("HOME", (dir / "home").c_str(), 1);
    }
    // No trash can be made: the home "folder" is a file.
    void noTrash() {
        dir.write("not-a-home", "");
        ::setenv("HOME", (dir / "not-a-home").c_str(), 1);
    }
    Environment env;
    test::FakeMessages messages;
};

TEST_F(TrashTest, ARemovedWavGoesToTheTrashWithoutAQuestion) {
    freshHome();
    EXPECT_EQ(removeToTrash(dest(), messages), Removal::Trashed);
    EXPECT_FALSE(fs::exists(dest()));
    EXPECT_EQ(dir.read("home/.local/share/Trash/files/XRT_on_low.wav"), "old recording");
    EXPECT_TRUE(fs::exists(dir / "home/.local/share/Trash/info/XRT_on_low.wav.trashinfo"));
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(TrashTest, WithoutATrashTheUserIsAskedBeforeTheWavIsDeleted) {
    noTrash();
    messages.answer = false;
    EXPECT_EQ(removeToTrash(dest(), messages), Removal::Kept);
    EXPECT_EQ(dir.read("User Files/XRT/XRT_on_low.wav"), "old recording");
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_NE(messages.questions[0].find(dest()), std::string::npos);
    // Nothing was left where the program was started from.
    EXPECT_EQ(namesIn(dir / "cwd"), std::vector<std::string>{".keep"});

    messages.answer = true;
    EXPECT_EQ(removeToTrash(dest(), messages), Removal::Deleted);
    EXPECT_FALSE(fs::exists(dest()));
    EXPECT_EQ(namesIn(dir / "cwd"), std::vector<std::string>{".keep"});
    EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(TrashTest, AMissingFileAsksNothingAndAFailedDeletionIsSaid) {
    freshHome();
    EXPECT_EQ(removeToTrash((dir / "User Files/XRT/XRT_turbo.wav").string(), messages), Removal::NoFile);
    EXPECT_TRUE(messages.questions.empty());

    noTrash();
    {
        test::ReadOnlyFolder readOnly(car());
        EXPECT_EQ(removeToTrash(dest(), messages), Removal::Failed);
    }
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].find(dest()), std::string::npos);
    EXPECT_NE(messages.warnings[0].find("Permission denied"), std::string::npos);
    EXPECT_EQ(dir.read("User Files/XRT/XRT_on_low.wav"), "old recording");
}

}  // namespace
}  // namespace ronka::ui::importer
