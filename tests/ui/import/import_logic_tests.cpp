// The import window's rules over a small disk held in memory: where it
// starts, browsing, the pattern, the preview and its slider, OK with and
// without a car, a copy that fails, a file that already is the slot's file,
// and closing whichever way.
#include "ui/import/import_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "fake_messages.h"
#include "fake_sound_library.h"
#include "soundset/slots.h"

namespace ronka::ui::importer {
namespace {

namespace fs = std::filesystem;

// The car code whose slot files, named with the XRT prefix, land in kCarFolder under the program
// folder kRoot.
constexpr int kXRT = 7;
const std::string kRoot = "/prog";
const std::string kCarFolder = "/prog/User Files/XRT";
const std::string kWav = "RIFF....WAVEfmt ";  // what the recording sound library takes for a WAV

// Folders, files, FIFOs and links in memory, and the program's slots over
// the recording sound library.
class MemoryDisk final : public ImportHost {
public:
    // A Fifo is listed among the files, but isRegularFile refuses it. It stands for a path that
    // exists yet cannot be copied or previewed.
    enum class Kind { Folder, File, Fifo };
    struct Entry {
        Kind kind;
        std::string contents;
    };

    // The root folder exists from the start, so every path has a parent.
    explicit MemoryDisk(test::FakeSoundLibrary& sound) : sound_(sound) { folder("/"); }

    void folder(const std::string& path) {
        // Registers the folder and each ancestor: "/prog/User Files/XRT" adds itself, "/prog/User
        // Files", "/prog" and "/". The root's parent is itself, which is why the loop stops there.
        for (fs::path p = path; !p.empty(); p = p.parent_path()) {
            entries[p.string()] = {Kind::Folder, {}};
            if (p == p.parent_path()) break;
        }
    }
    void file(const std::string& path, const std::string& contents = kWav, Kind kind = Kind::File) {
        // Parents are made first, so the new entry shows up in its folder's listing.
        folder(fs::path(path).parent_path().string());
        entries[path] = {kind, contents};
    }
    void link(const std::string& path, const std::string& target) {
        // A link is kept twice: in `links`, where find redirects it to the target, and as an empty
        // file entry, so listings show it.
        links[path] = target;
        file(path, "");  // listed like a file; reads go to the target
    }

    std::vector<Drive> drives() override { return driveList; }
    std::optional<FolderListing> list(const std::string& folderPath) override {
        const Entry* e = find(folderPath);
        // A missing path, a file or a folder marked unreadable gives no listing. /media/usb is
        // never created, so choosing the USB drive fails this way.
        if (!e || e->kind != Kind::Folder || unreadable.count(folderPath)) return std::nullopt;
        FolderListing l;
        for (const auto& [path, entry] : entries) {
            const fs::path p(path);
            // Only direct children are listed, and the root, which is its own parent, is kept out
            // of its own listing.
            if (p.parent_path() != fs::path(folderPath) || p == p.parent_path()) continue;
            (entry.kind == Kind::Folder ? l.folders : l.files).push_back(p.filename().string());
        }
        return l;
    }
    bool isRegularFile(const std::string& path) override {
        const Entry* e = find(path);
        // Links are followed to their target, while folders, FIFOs and missing paths are not
        // regular files.
        return e && e->kind == Kind::File;
    }
    bool sameFile(const std::string& a, const std::string& b) override {
        // Two paths are the same file only when both resolve, through normalisation and links, to
        // one existing entry. A missing path never matches.
        return find(a) && find(a) == find(b);
    }
    bool copyIntoSlot(const std::string& source, const std::string& destination, std::string& reason) override {
        ++copyCalls;
        // A set failCopyWith makes every copy fail with that reason before any other check.
        if (!failCopyWith.empty()) {
            reason = failCopyWith;
            return false;
        }
        const Entry* from = find(source);
        if (!from || from->kind != Kind::File) {
            reason = "it is not a regular file";
            return false;
        }
        // The generic form keeps '/' separators, so the key matches those already in entries.
        const std::string key = fs::path(destination).generic_string();
        entries[key] = *from;
        // The destination becomes a plain file, so a link that stood at that path no longer
        // redirects.
        links.erase(key);
        return true;
    }
    audio::SoundBuffer reloadSlot(int slotIndex, const std::string& path) override {
        reloads.push_back(slotIndex);
        audio::SoundBuffer& b = slots[static_cast<std::size_t>(slotIndex)];
        // The slot's old buffer is freed before the reload. The slot then holds 0 when the new
        // path does not load.
        sound_.dsFree(b);
        b = load(path);
        return b;
    }
    audio::SoundBuffer loadPreview(const std::string& path) override {
        // Records each preview path, so tests can check what was read and when.
        previewLoads.push_back(path);
        return load(path);
    }
    void refreshMutePanel() override { ++muteRefreshes; }
    void settingsChanged() override { ++settingsChanges; }

    const Entry* find(const std::string& path) const {
        // Lexical normalisation lets "/prog/User Files/../User Files/XRT" find kCarFolder. A
        // trailing slash is dropped except on "/", and one level of link is followed.
        std::string p = fs::path(path).lexically_normal().generic_string();
        if (p.size() > 1 && p.back() == '/') p.pop_back();
        if (auto l = links.find(p); l != links.end()) p = l->second;
        auto it = entries.find(p);
        return it == entries.end() ? nullptr : &it->second;
    }
    std::string contents(const std::string& path) const {
        const Entry* e = find(path);
        return e ? e->contents : "<none>";
    }

    std::map<std::string, Entry> entries;
    std::map<std::string, std::string> links;
    std::set<std::string> unreadable;
    // Each drive is a folder and its shown name. browseTo starts from index 1, and the USB folder
    // does not exist.
    std::vector<Drive> driveList{{"/", "/"}, {"/home/ann", "Home"}, {"/media/usb", "USB"}};
    std::string failCopyWith;
    soundset::SlotBuffers slots{};
    int copyCalls = 0, muteRefreshes = 0, settingsChanges = 0;
    std::vector<int> reloads;
    std::vector<std::string> previewLoads;

private:
    audio::SoundBuffer load(const std::string& path) {
        const Entry* e = find(path);
        // Missing paths, folders and FIFOs give buffer 0. Other contents go to the recording
        // library, which leaves "not a wav" unloaded.
        if (!e || e->kind != Kind::File) return 0;
        return sound_.dsCreateDSB({reinterpret_cast<const uint8_t*>(e->contents.data()), e->contents.size()}, 1,
                                  nullptr);
    }
    test::FakeSoundLibrary& sound_;
};

// Maps a slot code, as the import window takes it, to its index in the slot buffers.
int slotOf(int code) { return soundset::slotIndexByCode(code); }

class ImportLogicTest : public ::testing::Test {
protected:
    ImportLogicTest() {
        // Builds the layout the tests browse: an upper-case WAV, a text file, an MP3, two
        // subfolders and a FIFO, plus a second idle.wav in another folder.
        disk.folder(kCarFolder);
        disk.file("/prog/ronka.dat", "10");
        disk.file("/home/ann/wavs/Engine.WAV");
        disk.file("/home/ann/wavs/idle.wav");
        disk.file("/home/ann/wavs/notes.txt", "text");
        disk.file("/home/ann/wavs/song.mp3");
        disk.folder("/home/ann/wavs/old");
        disk.folder("/home/ann/wavs/Bass");
        disk.file("/home/ann/other/idle.wav");
        disk.file("/home/ann/wavs/pipe.wav", "", MemoryDisk::Kind::Fifo);
    }

    ImportLogic& open(int car = kXRT, int slotCode = 6) {
        // Each call destroys the previous logic and hands over lastDir and previewVolume, which
        // the tests read back after the window closes. Slot code 6 is the default.
        logic = std::make_unique<ImportLogic>(ImportValues{kRoot, car, slotCode, lastDir, previewVolume}, disk,
                                              sound, messages);
        return *logic;
    }
    // Browses to a folder through the drive and folder lists, as a user does.
    void browseTo(const std::string& folderPath) {
        logic->chooseDrive(1);  // Home
        // Each path part below /home/ann is picked among folders not marked open, since the open
        // entries are the way down already shown.
        for (const fs::path& part : fs::path(folderPath).lexically_relative("/home/ann")) {
            const auto& items = logic->view().folders;
            const auto it = std::find_if(items.begin(), items.end(),
                                         [&](const FolderItem& f) { return !f.open && f.name == part.string(); });
            ASSERT_NE(it, items.end()) << part;
            // Opens by position in the folder list, as a click would.
            logic->openFolder(static_cast<int>(it - items.begin()));
        }
        ASSERT_EQ(logic->view().folder, folderPath);
    }
    void pick(const std::string& name) {
        const auto& files = logic->view().files;
        const auto it = std::find(files.begin(), files.end(), name);
        ASSERT_NE(it, files.end()) << name;
        // Clicks by position in the filtered list, so the file must pass the current pattern.
        logic->clickFile(static_cast<int>(it - files.begin()));
    }
    const test::FakeSoundLibrary::Buffer* previewSound() const { return sound.find(logic->previewBuffer()); }

    test::FakeSoundLibrary sound;
    test::FakeMessages messages;
    MemoryDisk disk{sound};
    std::string lastDir;
    int32_t previewVolume = -500;
    std::unique_ptr<ImportLogic> logic;
};

// ---- pattern ----------------------------------------------------------------

TEST(ImportPattern, MatchesWithoutRegardToCase) {
    struct Row {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // Matching ignores case. '*' takes any run, even an empty one, and '?' takes exactly one
    // character. "*.*" matches names without a dot, and an empty pattern matches everything. ';'
    // separates patterns, with the spaces around it ignored, and "aXXbXXb" needs '*' to pass the
    // first b.
    const Row rows[] = {
        {"engine.wav", "*.wav", true},    {"ENGINE.WAV", "*.wav", true},   {"Engine.Wav", "*.WAV", true},
        {"engine.wave", "*.wav", false},  {"engine.wav.bak", "*.wav", false}, {"wav", "*.wav", false},
        {".wav", "*.wav", true},          {"readme", "*.*", true},         {"a.b.c", "*.*", true},
        {"x", "*", true},                 {"x", "", true},                 {"ab.wav", "a?.wav", true},
        {"abc.wav", "a?.wav", false},     {"on_low.WAV", "*low*", true},   {"song.mp3", "*.wav;*.mp3", true},
        {"song.MP3", "*.wav ; *.mp3", true}, {"song.ogg", "*.wav;*.mp3", false}, {"a*b", "a*b", true},
        {"aXXbXXb", "a*b", true},         {"aXXbXXc", "a*b", false},       {"wav", "w*v", true},
    };
    for (const Row& r : rows) EXPECT_EQ(matchesPattern(r.name, r.pattern), r.matches) << r.name << " / " << r.pattern;
}

// ---- opening ------------------------------------------------------------------

TEST_F(ImportLogicTest, OpensWithThePatternsTheSlotAndTheKeptVolume) {
    // Slot code 6 shows "Throttle-OFF LOW" and builds the destination from the car and the slot.
    // Code 99 and car 0 both leave the destination name empty.
    const ImportView& v = open(kXRT, 6).view();
    EXPECT_EQ(v.patterns, (std::vector<std::string>{"*.wav", "*.*"}));
    EXPECT_EQ(v.pattern, "*.wav");
    EXPECT_EQ(v.slotLabel, "Throttle-OFF LOW");
    EXPECT_EQ(v.destinationName, "XRT_off_low.wav");
    EXPECT_EQ(v.volume, -500);
    EXPECT_FALSE(v.preview);
    EXPECT_TRUE(v.path.empty());
    EXPECT_EQ(v.drives, (std::vector<std::string>{"/", "Home", "USB"}));

    EXPECT_EQ(open(kXRT, 99).view().slotLabel, "Throttle ON VERYLOW");
    EXPECT_EQ(open(kXRT, 99).view().destinationName, "");
    EXPECT_EQ(open(0, 6).view().destinationName, "");
}

TEST_F(ImportLogicTest, TheSliderShowsTheKeptVolumeWithinItsRange) {
    // The slider runs from -4000 to 0, so -9000 shows -4000 and 700 shows 0. Values inside the
    // range are shown unchanged.
    const std::pair<int32_t, int32_t> rows[] = {{-500, -500}, {0, 0}, {-4000, -4000}, {-9000, -4000}, {700, 0}};
    for (const auto& [kept, shown] : rows) {
        previewVolume = kept;
        EXPECT_EQ(open().view().volume, shown) << kept;
    }
}

TEST_F(ImportLogicTest, StartsInTheFolderPickedLastWhileItExistsElseTheProgramFolder) {
    struct Row {
        std::string lastDir, shown;
        int drive;
    };
    // The folder is marked unreadable, then made. It exists but cannot be listed, so the window
    // falls back as it does for a missing folder.
    disk.unreadable.insert("/home/ann/locked");
    disk.folder("/home/ann/locked");
    // The shown folder drops lastDir's trailing slash. /home/ann/wavs opens on Home, index 1,
    // though "/" also contains it, and fallbacks show /prog on drive 0.
    const Row rows[] = {
        {"", "/prog", 0},
        {"/home/ann/wavs/", "/home/ann/wavs", 1},
        {"/home/ann/gone/", "/prog", 0},
        {"/home/ann/locked/", "/prog", 0},
    };
    for (const Row& r : rows) {
        lastDir = r.lastDir;
        const ImportView& v = open().view();
        EXPECT_EQ(v.folder, r.shown) << r.lastDir;
        EXPECT_EQ(v.drive, r.drive) << r.lastDir;
    }
}

// ---- browsing -------------------------------------------------------------------

TEST_F(ImportLogicTest, TheFolderListShowsTheWayDownAndTheFoldersInside) {
    open();
    browseTo("/home/ann/wavs");
    const ImportView& v = logic->view();
    EXPECT_EQ(v.drive, 1);
    // The drive's top at depth 0 and the current folder at depth 1 are both open, followed by the
    // folders inside at depth 2, not open. folderCurrent points at the current folder.
    const std::vector<FolderItem> expected{
        {"/home/ann", 0, true}, {"wavs", 1, true}, {"Bass", 2, false}, {"old", 2, false}};
    EXPECT_EQ(v.folders, expected);
    EXPECT_EQ(v.folderCurrent, 1);
    // Under "*.wav", the upper-case Engine.WAV and the FIFO pipe.wav are listed, but notes.txt and
    // song.mp3 are not.
    EXPECT_EQ(v.files, (std::vector<std::string>{"Engine.WAV", "idle.wav", "pipe.wav"}));

    // Up the way it came: the drive's top.
    logic->openFolder(0);
    EXPECT_EQ(logic->view().folder, "/home/ann");
    EXPECT_EQ(logic->view().folderCurrent, 0);
}

TEST_F(ImportLogicTest, ADriveThatCannotBeReadLeavesTheListsWhereTheyWere) {
    open();
    browseTo("/home/ann/wavs");
    logic->chooseDrive(2);  // USB: no medium
    // The failed listing leaves both the folder and the drive index as they were.
    EXPECT_EQ(logic->view().folder, "/home/ann/wavs");
    EXPECT_EQ(logic->view().drive, 1);
    logic->chooseDrive(0);
    EXPECT_EQ(logic->view().folder, "/");
    EXPECT_EQ(logic->view().drive, 0);
}

TEST_F(ImportLogicTest, APatternTypedOrChosenFiltersTheFilesWithoutRegardToCase) {
    open();
    browseTo("/home/ann/wavs");
    logic->setPattern("*.*");
    EXPECT_EQ(logic->view().files,
              (std::vector<std::string>{"Engine.WAV", "idle.wav", "notes.txt", "pipe.wav", "song.mp3"}));
    // The typed pattern "*.MP3" still matches song.mp3.
    logic->setPattern("*.MP3");
    EXPECT_EQ(logic->view().files, (std::vector<std::string>{"song.mp3"}));
    logic->setPattern("e*");
    EXPECT_EQ(logic->view().files, (std::vector<std::string>{"Engine.WAV"}));
}

TEST_F(ImportLogicTest, AFileClickedSetsTheFolderPickedLastAndThePath) {
    open();
    browseTo("/home/ann/wavs");
    pick("idle.wav");
    // lastDir gets the folder with a trailing slash, and the view gets the full path and the
    // file's index in the filtered list.
    EXPECT_EQ(lastDir, "/home/ann/wavs/");
    EXPECT_EQ(logic->view().path, "/home/ann/wavs/idle.wav");
    EXPECT_EQ(logic->view().file, 1);

    // The same name in another folder: the latest click counts, and the next
    // opening starts there.
    browseTo("/home/ann/other");
    pick("idle.wav");
    EXPECT_EQ(lastDir, "/home/ann/other/");
    // Cancel still keeps the latest lastDir, so the next opening starts there.
    logic->cancel();
    EXPECT_EQ(open().view().folder, "/home/ann/other");

    // At a drive's top the separator is not doubled.
    logic->chooseDrive(0);
    disk.file("/top.wav");
    // Choosing the drive again relists it, so the file added after the first listing appears.
    logic->chooseDrive(0);
    pick("top.wav");
    EXPECT_EQ(logic->view().path, "/top.wav");
    // At "/" the path is "/top.wav", and lastDir is "/" alone.
    EXPECT_EQ(lastDir, "/");
}

// ---- preview ----------------------------------------------------------------------

TEST_F(ImportLogicTest, ThePreviewPlaysAtTheSliderAndFollowsThePathAndTheSlider) {
    open();
    browseTo("/home/ann/wavs");
    pick("idle.wav");
    EXPECT_TRUE(disk.previewLoads.empty()) << "nothing is loaded while the preview is off";

    logic->setPreview(true);
    ASSERT_NE(previewSound(), nullptr);
    EXPECT_TRUE(previewSound()->playing);
    // The preview starts at the slider's value, here the kept -500.
    EXPECT_EQ(previewSound()->volume, -500);

    // The slider acts on the playing preview at once.
    logic->setVolume(-2500);
    EXPECT_EQ(previewSound()->volume, -2500);
    logic->setVolume(-9999);
    // The slider's clamp to -4000 reaches the playing preview as well.
    EXPECT_EQ(previewSound()->volume, -4000);

    // Another file: the old one is silenced and freed, the new one plays
    // once at the slider's volume.
    const audio::SoundBuffer first = logic->previewBuffer();
    pick("Engine.WAV");
    // The previous preview buffer is gone from the library.
    EXPECT_EQ(sound.find(first), nullptr);
    ASSERT_NE(previewSound(), nullptr);
    EXPECT_TRUE(previewSound()->playing);
    EXPECT_EQ(previewSound()->volume, -4000);
    EXPECT_EQ(disk.previewLoads.back(), "/home/ann/wavs/Engine.WAV");

    // Off: silenced, then freed.
    const audio::SoundBuffer second = logic->previewBuffer();
    logic->setPreview(false);
    EXPECT_EQ(logic->previewBuffer(), 0);
    EXPECT_EQ(sound.find(second), nullptr);
    const auto& c = sound.calls;
    ASSERT_GE(c.size(), 2u);
    // Turning the preview off first sets -10000 on the buffer and only then frees it, leaving no
    // buffer in the library.
    EXPECT_EQ(c[c.size() - 2], "SetVolume " + std::to_string(second) + " -10000");
    EXPECT_EQ(c.back(), "Free " + std::to_string(second));
    EXPECT_EQ(sound.buffers().size(), 0u);
}

TEST_F(ImportLogicTest, OnlyARegularFileIsPreviewed) {
    open();
    logic->setPreview(true);
    // Typing a path letter by letter, through folders, a FIFO and a file that
    // is not there: nothing is read and nothing is said until a file is named.
    for (const char* typed : {"/", "/home/ann", "/home/ann/wavs", "/home/ann/wavs/", "/home/ann/wavs/pipe.wav",
                              "/home/ann/wavs/idl", "/home/ann/wavs/idle.wav"})
        logic->typePath(typed);
    // Only the regular file is read. The folders, the FIFO and the partial name load nothing and
    // warn nothing.
    EXPECT_EQ(disk.previewLoads, (std::vector<std::string>{"/home/ann/wavs/idle.wav"}));
    EXPECT_TRUE(messages.warnings.empty());
    ASSERT_NE(previewSound(), nullptr);
    EXPECT_TRUE(previewSound()->playing);
}

TEST_F(ImportLogicTest, ThePreviewNeverOutlivesTheWindow) {
    const std::function<void(ImportLogic&)> endings[] = {
        [](ImportLogic& l) { l.ok(); },
        [](ImportLogic& l) { l.cancel(); },
        [](ImportLogic&) {},  // the window goes without OK or Cancel
    };
    for (const auto& end : endings) {
        open();
        browseTo("/home/ann/wavs");
        pick("idle.wav");
        logic->setPreview(true);
        ASSERT_NE(previewSound(), nullptr);
        end(*logic);
        logic.reset();
        // After the logic is destroyed, every buffer left must be a slot buffer, so a preview
        // buffer fails the check.
        for (const auto& [handle, buffer] : sound.buffers())
            EXPECT_NE(std::find(disk.slots.begin(), disk.slots.end(), handle), disk.slots.end())
                << "a preview buffer is left";
    }
}

// ---- OK ------------------------------------------------------------------------------

TEST_F(ImportLogicTest, OkCopiesOntoTheSlotsNameLoadsItAndLightsOnlyALoadedWav) {
    disk.file("/home/ann/wavs/bad.wav", "not a wav");
    struct Row {
        int code;
        std::string path;
        std::string written;                       // the slot file, "" when none is written
        std::optional<editor::Indicator> lit;
    };
    // Each code sets the slot file's name. Codes 6 and 13 light their indicators, and code 30
    // lights none. An MP3 is copied under the .wav name but not lit, and bad.wav is copied but
    // fails to load, so nothing is lit.
    const Row rows[] = {
        {6, "/home/ann/wavs/Engine.WAV", "XRT_off_low.wav", editor::Indicator{false, 6}},
        {13, "/home/ann/wavs/idle.wav", "XRT_dt_off_low.wav", editor::Indicator{true, 3}},
        {30, "/home/ann/wavs/idle.wav", "XRT_shift_r.wav", std::nullopt},
        // Copied and loaded under the slot's ".wav" name, but not claimed.
        {2, "/home/ann/wavs/song.mp3", "XRT_on_low.wav", std::nullopt},
        // Copied, but it does not load: nothing is claimed.
        {3, "/home/ann/wavs/bad.wav", "XRT_on_mid.wav", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path + " -> " + std::to_string(r.code));
        disk.reloads.clear();
        disk.muteRefreshes = 0;
        open(kXRT, r.code);
        logic->typePath(r.path);
        logic->ok();
        const std::string dest = kCarFolder + "/" + r.written;
        EXPECT_EQ(disk.contents(dest), disk.contents(r.path));
        // Each OK reloads just that one slot, once.
        EXPECT_EQ(disk.reloads, std::vector<int>{slotOf(r.code)});
        EXPECT_EQ(logic->outcome().indicator, r.lit);
        EXPECT_TRUE(logic->outcome().modified);
        EXPECT_EQ(disk.muteRefreshes, 1);
        EXPECT_TRUE(logic->view().closed);
        EXPECT_TRUE(messages.warnings.empty());
    }
    // Slot 6 ends up holding a buffer, while slot 3 stays 0 because bad.wav did not load.
    EXPECT_NE(disk.slots[slotOf(6)], 0);
    EXPECT_EQ(disk.slots[slotOf(3)], 0);
}

TEST_F(ImportLogicTest, AnEmptyPathReloadsTheSlotsOwnFile) {
    disk.file(kCarFolder + "/XRT_on_low.wav");
    // With no path typed, OK copies nothing and reloads the slot's existing file.
    open(kXRT, 2).ok();
    EXPECT_EQ(disk.copyCalls, 0);
    EXPECT_EQ(disk.reloads, std::vector<int>{slotOf(2)});
    EXPECT_NE(disk.slots[slotOf(2)], 0);
    EXPECT_EQ(logic->outcome().indicator, (editor::Indicator{false, 2}));
}

TEST_F(ImportLogicTest, AFileThatAlreadyIsTheSlotsFileIsNotCopiedOntoItself) {
    disk.file(kCarFolder + "/XRT_on_low.wav", kWav + "mine");
    disk.link("/home/ann/wavs/link.wav", kCarFolder + "/XRT_on_low.wav");
    // The exact slot path, a path reaching it through "..", and a link to it all resolve to the
    // slot file.
    const std::string paths[] = {kCarFolder + "/XRT_on_low.wav", "/prog/User Files/../User Files/XRT/XRT_on_low.wav",
                                 "/home/ann/wavs/link.wav"};
    for (const std::string& path : paths) {
        disk.copyCalls = 0;
        open(kXRT, 2);
        logic->typePath(path);
        logic->ok();
        // With no copy, the slot file keeps its own contents and its slot stays loaded.
        EXPECT_EQ(disk.copyCalls, 0) << path;
        EXPECT_EQ(disk.contents(kCarFolder + "/XRT_on_low.wav"), kWav + "mine");
        EXPECT_NE(disk.slots[slotOf(2)], 0);
    }
}

TEST_F(ImportLogicTest, AFailedCopyKeepsTheSlotAndSaysWhereAndWhy) {
    disk.file(kCarFolder + "/XRT_off_low.wav", kWav + "old");
    // The slot holds a loaded buffer before each failing OK, so the test can check that the buffer
    // is kept.
    disk.slots[slotOf(6)] = sound.dsCreateDSB({reinterpret_cast<const uint8_t*>(kWav.data()), kWav.size()}, 1, nullptr);
    const audio::SoundBuffer before = disk.slots[slotOf(6)];

    struct Row {
        std::string path, failure, reason;
    };
    // A copy refused by the disk keeps the disk's reason. The FIFO and the missing file give "it
    // is not a regular file".
    const Row rows[] = {
        {"/home/ann/wavs/idle.wav", "No space left on device", "No space left on device"},
        {"/home/ann/wavs/pipe.wav", "", "it is not a regular file"},
        {"/home/ann/wavs/missing.wav", "", "it is not a regular file"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        messages.warnings.clear();
        disk.failCopyWith = r.failure;
        disk.reloads.clear();
        open(kXRT, 6);
        logic->typePath(r.path);
        logic->ok();
        ASSERT_EQ(messages.warnings.size(), 1u);
        const std::string& w = messages.warnings[0];
        EXPECT_NE(w.find(r.path), std::string::npos) << w;
        // The destination must be named with the platform's native separators.
        EXPECT_NE(w.find(fs::path(kCarFolder + "/XRT_off_low.wav").make_preferred().string()), std::string::npos) << w;
        EXPECT_NE(w.find(r.reason), std::string::npos) << w;
        EXPECT_EQ(disk.contents(kCarFolder + "/XRT_off_low.wav"), kWav + "old");
        EXPECT_TRUE(disk.reloads.empty());
        EXPECT_EQ(disk.slots[slotOf(6)], before);
        EXPECT_EQ(logic->outcome().indicator, std::nullopt);
        EXPECT_TRUE(logic->view().closed);
    }
}

TEST_F(ImportLogicTest, WithoutACarOkSaysSoCopiesNothingAndCloses) {
    open(0, 6);
    logic->typePath("/home/ann/wavs/idle.wav");
    logic->ok();
    EXPECT_EQ(messages.infos, std::vector<std::string>{"     No car select!"});
    EXPECT_EQ(disk.copyCalls, 0);
    EXPECT_TRUE(disk.reloads.empty());
    // Even without a car, the outcome counts as modified and the window closes.
    EXPECT_TRUE(logic->outcome().modified);
    EXPECT_TRUE(logic->view().closed);
}

TEST_F(ImportLogicTest, ACodeOutsideTheSlotTableCopiesNothing) {
    open(kXRT, 99);
    logic->typePath("/home/ann/wavs/idle.wav");
    logic->ok();
    // A code outside the table copies and reloads nothing, yet the mute panel is refreshed once
    // and the outcome is modified.
    EXPECT_EQ(disk.copyCalls, 0);
    EXPECT_TRUE(disk.reloads.empty());
    EXPECT_EQ(disk.muteRefreshes, 1);
    EXPECT_TRUE(logic->outcome().modified);
}

// ---- closing ----------------------------------------------------------------------------

TEST_F(ImportLogicTest, TheSliderIsKeptOnClosingAndSaidOnceWhenItChanged) {
    open();
    logic->setVolume(-1234);
    EXPECT_EQ(previewVolume, -500) << "kept when the window closes";
    logic->cancel();
    // Closing writes the slider value back and reports the settings change exactly once.
    EXPECT_EQ(previewVolume, -1234);
    EXPECT_EQ(disk.settingsChanges, 1);
    EXPECT_EQ(open().view().volume, -1234);

    // Unchanged: no write is asked for.
    logic->ok();
    // The volume was not moved in this opening, so no further change is reported.
    EXPECT_EQ(disk.settingsChanges, 1);
}

TEST_F(ImportLogicTest, EventsAfterClosingChangeNothing) {
    open();
    browseTo("/home/ann/wavs");
    logic->cancel();
    // The lists are still shown after Cancel, so pick still finds idle.wav, and the click must
    // change nothing.
    pick("idle.wav");
    logic->setPreview(true);
    logic->setVolume(-3000);
    logic->ok();
    // None of the events after closing reached the kept values, the disk or the outcome.
    EXPECT_TRUE(lastDir.empty());
    EXPECT_TRUE(disk.previewLoads.empty());
    EXPECT_EQ(disk.copyCalls, 0);
    EXPECT_EQ(previewVolume, -500);
    EXPECT_FALSE(logic->outcome().modified);
}

}  // namespace
}  // namespace ronka::ui::importer
