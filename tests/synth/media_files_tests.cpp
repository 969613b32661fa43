// What the media synthesis writes: exactly the files the program loads,
// each readable, the example set's file and a folder for every car.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "audio_measure.h"
#include "media.h"
#include "media_fixture.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "telemetry/outgauge.h"
#include "temp_dir.h"

namespace ronka::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every loaded file must decode at 44100 Hz, mono or stereo, with more than 1000 frames.
TEST(MediaFiles, EveryFileTheProgramLoadsIsThereAndReadable) {
    for (const MediaFile& f : programMediaFiles()) {
        SCOPED_TRACE(f.path);
        const auto rec = readRecording(mediaRoot() / f.path);
        ASSERT_TRUE(rec.has_value());
        EXPECT_EQ(rec->rate, 44100);
        EXPECT_GE(rec->channels, 1);
        EXPECT_LE(rec->channels, 2);
        EXPECT_GT(rec->frames(), 1000u);
    }
}

TEST(MediaFiles, NothingElseIsWritten) {
    std::set<std::string> expected;
    for (const MediaFile& f : programMediaFiles()) expected.insert(f.path);
    // The example car's set file is written too but is not a recording, so it is added by hand:
    // User Files/XRT/XRT.dat.
    expected.insert(std::string("User Files/") + kExampleCar + "/" + kExampleCar + ".dat");

    std::set<std::string> written;
    // generic_string uses forward slashes, so the relative paths compare equal to the listed ones
    // on every platform.
    for (const auto& e : fs::recursive_directory_iterator(mediaRoot()))
        if (e.is_regular_file()) written.insert(fs::relative(e.path(), mediaRoot()).generic_string());
    EXPECT_EQ(written, expected);
}

// The program's own media are rewritten at every run of the tool, and come
// out the same bit for bit: a build never changes them behind the tests.
TEST(MediaFiles, ProgramMediaComeOutTheSameAtEveryRun) {
    TempDir dir;
    // Into an empty folder nothing can be kept. The user files are left to writeUserFiles, which
    // the loop checks by expecting them absent.
    const synth::MediaReport r = synth::writeProgramMedia(dir.path());
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(r.kept, 0);
    int compared = 0;
    for (const MediaFile& f : programMediaFiles()) {
        if (f.path.starts_with("User Files/")) {
            EXPECT_FALSE(fs::exists(dir / f.path)) << f.path;
            continue;
        }
        SCOPED_TRACE(f.path);
        EXPECT_EQ(slurp(dir / f.path), slurp(mediaRoot() / f.path));
        ++compared;
    }
    // written must equal the count of non-user files compared, so nothing extra was produced.
    EXPECT_EQ(r.written, compared);
}

TEST(MediaFiles, ExampleSetFillsEverySlotUnderItsTableName) {
    for (const soundset::SlotInfo& s : soundset::kSlots) {
        SCOPED_TRACE(std::string(s.displayName));
        // slotFilePath names each slot's file by the slot table.
        const fs::path p = soundset::slotFilePath(mediaRoot().string(), kExampleCar, s);
        EXPECT_TRUE(fs::is_regular_file(p));
        EXPECT_TRUE(readRecording(p).has_value());
    }
}

TEST(MediaFiles, EveryCarHasAFolderAndOnlyTheExampleCarHasFiles) {
    std::size_t folders = 0;
    // Every entry under User Files must be a folder, one per car in the table.
    for (const auto& e : fs::directory_iterator(mediaRoot() / "User Files")) {
        ASSERT_TRUE(e.is_directory()) << e.path();
        ++folders;
    }
    EXPECT_EQ(folders, telemetry::kCarTable.size());
    for (const telemetry::CarInfo& car : telemetry::kCarTable) {
        SCOPED_TRACE(std::string(car.code));
        const fs::path dir = mediaRoot() / "User Files" / std::string(car.code);
        ASSERT_TRUE(fs::is_directory(dir));
        const auto files = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
        // The example car's folder holds one file per slot plus its set file; every other car's
        // folder is empty.
        EXPECT_EQ(files, car.code == kExampleCar ? soundset::kSlotCount + 1 : 0);
    }
}

TEST(MediaFiles, ExampleSetFileReadsBackAsSeventyValues) {
    const std::string text = slurp(soundset::setFilePath(mediaRoot().string(), kExampleCar));
    ASSERT_FALSE(text.empty());
    // 69 commas mean 70 values, on a single line ended by CRLF. parseSetText returns how many
    // values it read.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 69);
    EXPECT_TRUE(text.ends_with("\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);

    soundset::SoundSetRecord parsed;
    EXPECT_EQ(soundset::parseSetText(text, parsed), 70);

    soundset::SoundSetRecord read;
    ASSERT_EQ(soundset::readSetFile(mediaRoot().string(), kExampleCar, read), soundset::ReadResult::Found);
    // Reading the file from disk must give the same record as parsing its text.
    EXPECT_EQ(read, parsed);
    // Values the editor would keep: crossovers in order, within its ranges.
    for (int n = 1; n < 3; ++n) {
        EXPECT_LE(read.rpm_on(n), read.rpm_on(n + 1));
        EXPECT_LE(read.rpm_off(n), read.rpm_off(n + 1));
    }
    EXPECT_GE(read.gbl_range(), 1.0f);
    EXPECT_LE(read.gbl_range(), 20.0f);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_LE(read.band_vol(k), 0);
        EXPECT_GE(read.band_vol(k), -2000);
    }
    EXPECT_GE(read.fuel_interval(), 100);
    EXPECT_GE(read.fuel_limit(), 1);
    EXPECT_LE(read.fuel_limit(), 100);
}

// The car folders belong to the user once they exist: a second run only
// fills in what is missing.
TEST(MediaFiles, ASecondRunKeepsTheUsersFilesAndRestoresMissingOnes) {
    TempDir dir;
    // The test works on a copy so that the shared media folder is not changed.
    fs::copy(mediaRoot() / "User Files", dir / "User Files", fs::copy_options::recursive);
    const fs::path setFile = soundset::setFilePath(dir.str(), kExampleCar);
    // The edited set file holds only three values, so the second run must keep it as the user left
    // it rather than rewrite it.
    const std::string edited = "2500,5000,8000\r\n";
    std::ofstream(setFile, std::ios::binary) << edited;
    const soundset::SlotInfo& removed = soundset::kSlots[soundset::slot::fuel];
    const fs::path removedPath = soundset::slotFilePath(dir.str(), kExampleCar, removed);
    fs::remove(removedPath);
    const soundset::SlotInfo& overwritten = soundset::kSlots[soundset::slot::on_low];
    const fs::path userWav = soundset::slotFilePath(dir.str(), kExampleCar, overwritten);
    // Replaces one slot with an unrelated recording, to show that content the user put there
    // survives.
    fs::copy_file(mediaRoot() / "resources/wave/108.wav", userWav, fs::copy_options::overwrite_existing);

    const synth::MediaReport r = synth::writeUserFiles(dir.path());
    EXPECT_TRUE(r.failed.empty());
    // Only the removed fuel slot is written. The kSlotCount − 1 untouched slots plus the set file
    // make up kSlotCount kept files.
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.kept, soundset::kSlotCount);
    EXPECT_EQ(slurp(setFile), edited);
    EXPECT_EQ(slurp(userWav), slurp(mediaRoot() / "resources/wave/108.wav"));
    // The restored slot is identical to the one the first run synthesised.
    EXPECT_EQ(slurp(removedPath), slurp(soundset::slotFilePath(mediaRoot().string(), kExampleCar, removed)));
}

}  // namespace
}  // namespace ronka::test
