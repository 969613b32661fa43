/*
 * Pins the sound-set tables and the loader that fills slot buffers from a car's folder. The tables
 * checked are the 33 slots with their codes, names, file suffixes, layers and editor bindings, the
 * eight layers with their slot lists, the looping slots, and the car list. Loading runs against a
 * fake sound library, a fake message sink and a temporary directory. loadCarSlots frees the
 * buffers it was given, creates one buffer per readable file in table order, warns on files it
 * cannot read and finds files whose names differ only in case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <string>
#include <vector>

#include "fake_messages.h"
#include "fake_sound_library.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "telemetry/outgauge.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::soundset;

namespace {

// Content the loader accepts as a wave file. The tests contrast it with plain text, which is
// rejected with a warning.
const std::string kRiff = "RIFF....WAVEfmt ";

}  // namespace

// Rows follow kSlots index order. order is a 1-based position, and code is what slotIndexByCode
// looks up: it must return the row's index, and -1 for the unknown code 99.
TEST(SlotTable, EverySlotHasItsCodeSuffixNameAndLayer) {
    struct Row { int order, code; const char* name; const char* suffix; int layer; };
    const Row rows[] = {
        {1, 5, "Throttle-OFF VERYLOW", "_off_verylow.wav", 0}, {2, 6, "Throttle-OFF LOW", "_off_low.wav", 0},
        {3, 7, "Throttle-OFF MID", "_off_mid.wav", 0}, {4, 8, "Throttle-OFF HIGH", "_off_high.wav", 0},
        {5, 1, "Throttle-ON VERYLOW", "_on_verylow.wav", 0}, {6, 2, "Throttle-ON LOW", "_on_low.wav", 0},
        {7, 3, "Throttle-ON MID", "_on_mid.wav", 0}, {8, 4, "Throttle-ON HIGH", "_on_high.wav", 0},
        {9, 41, "BackFire - 1", "_backfire1.wav", 3}, {10, 42, "BackFire - 2", "_backfire2.wav", 3},
        {11, 13, "DT Throttle-OFF LOW", "_dt_off_low.wav", 1}, {12, 14, "DT Throttle-OFF HIGH", "_dt_off_high.wav", 1},
        {13, 11, "DT Throttle-ON LOW", "_dt_on_low.wav", 1}, {14, 12, "DT Throttle-ON HIGH", "_dt_on_high.wav", 1},
        {15, 21, "UP Shift - 1", "_shift_up1.wav", 2}, {16, 22, "UP Shift - 2", "_shift_up2.wav", 2},
        {17, 23, "UP Shift - 3", "_shift_up3.wav", 2}, {18, 24, "UP Shift - 4", "_shift_up4.wav", 2},
        {19, 25, "UP Shift - 5", "_shift_up5.wav", 2}, {20, 26, "UP Shift - 6", "_shift_up6.wav", 2},
        {21, 27, "UP Shift - 7", "_shift_up7.wav", 2}, {22, 30, "DOWN Shift - R", "_shift_r.wav", 2},
        {23, 31, "DOWN Shift - 1", "_shift_down1.wav", 2}, {24, 32, "DOWN Shift - 2", "_shift_down2.wav", 2},
        {25, 33, "DOWN Shift - 3", "_shift_down3.wav", 2}, {26, 34, "DOWN Shift - 4", "_shift_down4.wav", 2},
        {27, 35, "DOWN Shift - 5", "_shift_down5.wav", 2}, {28, 36, "DOWN Shift - 6", "_shift_down6.wav", 2},
        {29, 51, "Blow Off Valve", "_BlowOffValve.wav", 4}, {30, 52, "Turbo Charger", "_turbo.wav", 4},
        {31, 61, "Brake Squeal", "_BrakeSqueal.wav", 6}, {32, 71, "Road Noise", "_RoadNoise.wav", 7},
        {33, 81, "Fuel Warning", "_FuelWarning.wav", 5},
    };
    // ASSERT, so the row loop can never index past either array.
    ASSERT_EQ(std::size(rows), kSlots.size());
    const std::string root = "root";
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
        const SlotInfo& s = kSlots[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(s.order, rows[i].order);
        EXPECT_EQ(s.code, rows[i].code);
        EXPECT_EQ(s.displayName, rows[i].name);
        EXPECT_EQ(s.suffix, rows[i].suffix);
        EXPECT_EQ(s.layer, rows[i].layer);
        EXPECT_EQ(slotIndexByCode(s.code), static_cast<int>(i));
        // The expected path is root/User Files/<car>/<car><suffix>, e.g. root/User
        // Files/FZR/FZR_on_low.wav. It is built with std::filesystem so the separators match what
        // slotFilePath produces.
        const auto expected = std::filesystem::path("root") / "User Files" / "FZR" / ("FZR" + std::string(rows[i].suffix));
        EXPECT_EQ(slotFilePath(root, "FZR", s), expected.string());
    }
    EXPECT_EQ(slotIndexByCode(99), -1);
}

// The layers: their captions, the slots each one groups (in load order), and
// which slots loop, as the mute panel and the watchdog act on them.
TEST(LayerTable, CaptionsAndSlotsOfEachLayer) {
    struct Row {
        const char* caption;
        std::vector<int> slots;
    };
    // Slot lists hold kSlots indices, not codes. Back Fire's 8 and 9 come before Drive Train's
    // 10–13 in the table even though Drive Train is listed earlier here.
    const Row rows[] = {
        {"Engine", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"Drive Train", {10, 11, 12, 13}},
        {"Shift", {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}},
        {"Back Fire", {8, 9}},
        {"Turbo", {28, 29}},
        {"Fuel Warning", {32}},
        {"Brakes", {30}},
        {"Road Noise", {31}},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kLayerCount));
    for (int k = 0; k < kLayerCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(layerCaption(k), rows[k].caption);
        const SlotList& list = layerSlots(k);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), rows[k].slots);
    }
    // Indices below zero or past the last layer give an empty list and an empty caption rather
    // than failing.
    for (int k : {-1, kLayerCount, 1000}) {
        EXPECT_EQ(layerSlots(k).size(), 0) << k;
        EXPECT_EQ(layerCaption(k), "") << k;
    }
    // Engine bands, drive train, turbo (29), brakes (30) and road noise (31) loop. Blow-off valve
    // (28), fuel warning, backfires and shifts do not.
    const SlotList& loops = loopSlots();
    EXPECT_EQ(std::vector<int>(loops.begin(), loops.end()),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 29, 30, 31}));
}

TEST(SlotTable, EverySlotHasItsEditorButtonTabBufferAndFields) {
    namespace p = pos;
    // Each slot names up to three field positions, and unused ones are 0.
    struct Row { const char* button; int index; int tab; const char* buffer; std::array<int, 3> fields; };
    std::vector<Row> rows;
    // Bands in table order: the off bands carry indexes 5–8, then the on bands 1–4. Each band's
    // fields are band_vol and band_freq offset by index − 1, so off_verylow (index 5) uses
    // band_vol + 4.
    const std::pair<int, const char*> bands[] = {{5, "buf_off_verylow"}, {6, "buf_off_low"}, {7, "buf_off_mid"},
                                                 {8, "buf_off_high"},    {1, "buf_on_verylow"}, {2, "buf_on_low"},
                                                 {3, "buf_on_mid"},      {4, "buf_on_high"}};
    for (const auto& [b, buffer] : bands)
        rows.push_back({"Cmd_CR", b, 1, buffer, {p::band_vol + b - 1, p::band_freq + b - 1, 0}});
    rows.push_back({"Cmd_file_backfire", 1, 3, "buf_backfire1", {p::backfire_vol, p::backfire_timing, 0}});
    rows.push_back({"Cmd_file_backfire", 2, 3, "buf_backfire2", {p::backfire_vol + 1, p::backfire_timing + 1, 0}});
    // Drive-train rows are in table order off-low, off-high, on-low, on-high, so their indexes run
    // 3, 4, 1, 2, each with field offset index − 1.
    rows.push_back({"Cmd_dt", 3, 2, "buf_dt_off_low", {p::dt_vol + 2, p::dt_freq + 2, 0}});
    rows.push_back({"Cmd_dt", 4, 2, "buf_dt_off_high", {p::dt_vol + 3, p::dt_freq + 3, 0}});
    rows.push_back({"Cmd_dt", 1, 2, "buf_dt_on_low", {p::dt_vol, p::dt_freq, 0}});
    rows.push_back({"Cmd_dt", 2, 2, "buf_dt_on_high", {p::dt_vol + 1, p::dt_freq + 1, 0}});
    // All seven upshifts share buf_shift_up and differ only by index and volume field.
    for (int n = 1; n <= 7; ++n) rows.push_back({"Cmd_file_shift", n, 3, "buf_shift_up", {p::shift_up_vol + n - 1, 0, 0}});
    // Reverse takes index 0 and shift_down_vol itself, so downshift n uses shift_down_vol + n.
    rows.push_back({"Cmd_file_shift_down", 0, 3, "buf_shift_r", {p::shift_down_vol, 0, 0}});
    for (int n = 1; n <= 6; ++n)
        rows.push_back({"Cmd_file_shift_down", n, 3, "buf_shift_down", {p::shift_down_vol + n, 0, 0}});
    rows.push_back({"Cmd_file_valve", 1, 4, "buf_valve", {p::valve_vol, p::valve_spring, 0}});
    // Index -1 marks buttons that serve a single slot.
    rows.push_back({"Cmd_file_turbo", -1, 4, "buf_turbo", {p::turbo_vol, p::turbo_freq, 0}});
    rows.push_back({"Cmd_file_brakes", -1, 4, "buf_brakes", {p::brakes_vol, p::brakes_freq, 0}});
    rows.push_back({"Cmd_file_road_noise", -1, 4, "buf_road_noise", {p::road_noise_vol, 0, 0}});
    // Fuel is the only slot using all three fields.
    rows.push_back({"Cmd_file_fuel", -1, 4, "buf_fuel", {p::fuel_vol, p::fuel_interval, p::fuel_limit}});
    ASSERT_EQ(rows.size(), kSlots.size());
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
        const SlotInfo& s = kSlots[i];
        SCOPED_TRACE(s.displayName);
        EXPECT_EQ(s.button, rows[i].button);
        EXPECT_EQ(s.buttonIndex, rows[i].index);
        EXPECT_EQ(s.tab, rows[i].tab);
        EXPECT_EQ(s.buffer, rows[i].buffer);
        EXPECT_EQ(s.fields, rows[i].fields);
    }
}

TEST(CarTable, CodesValuesAndNamesAreExact) {
    using telemetry::kCarTable;
    // Names are compared exactly, trailing spaces included.
    const char* names[] = {"UF 1000 ", "XF GTI ", "XR GT ", "LX4 ", "RB4 GT ", "FXO Turbo ", "XR GT TURBO",
                           "LX6 ", "RACEABOUT ", "FZ50 ", "UF GTR ", "XF GTR ", "MRT5 ", "FORMULA XR ",
                           "FORMULA V8 ", "BMW Sauber", "FXO GTR ", "XR GTR ", "FZ50 GTR "};
    const char* codes[] = {"UF1", "XFG", "XRG", "LX4", "RB4", "FXO", "XRT", "LX6", "RAC", "FZ5",
                           "UFR", "XFR", "MRT", "FOX", "FO8", "BF1", "FXR", "XRR", "FZR"};
    const int32_t values[] = {3229269, 4671064, 4674136, 3430476, 3424850, 5199942, 5526104,
                              3561548, 4407634, 3496518, 5391957, 5391960, 5526093, 5787462,
                              3690310, 3229250, 5396550, 5395032, 5397062};
    // Car index is 1-based. findCar must return the table entry itself, compared by address, and
    // carCode takes the 1-based index.
    for (int i = 0; i < telemetry::kCarCount; ++i) {
        const auto& car = kCarTable[static_cast<std::size_t>(i)];
        EXPECT_EQ(car.index, i + 1);
        EXPECT_EQ(car.code, codes[i]);
        EXPECT_EQ(car.value, values[i]);
        EXPECT_EQ(car.name, names[i]);
        EXPECT_EQ(telemetry::findCar(values[i]), &car);
        EXPECT_EQ(telemetry::carCode(i + 1), codes[i]);
    }
    // The value of a lowercase code matches no car, and value 0 matches none either.
    EXPECT_EQ(telemetry::findCar(telemetry::carCodeValue("xrt")), nullptr);
    EXPECT_EQ(telemetry::findCar(0), nullptr);
    // Indexes 0 and 20 fall outside 1–19 and give an empty code.
    EXPECT_EQ(telemetry::carCode(0), "");
    EXPECT_EQ(telemetry::carCode(20), "");
}

TEST(SlotLoading, LoadsOnlyWhatExistsAndFreesThePreviousCarFirst) {
    test::TempDir root;
    test::FakeSoundLibrary lib;
    test::FakeMessages messages;
    // All 33 FZR files are written, but only one XRT file.
    for (const auto& s : kSlots) root.write("User Files/FZR/FZR" + std::string(s.suffix), kRiff);
    root.write("User Files/XRT/XRT_on_low.wav", kRiff);

    // Zero in a buffer means the slot is empty.
    SlotBuffers buffers{};
    loadCarSlots(lib, messages, root.str(), "FZR", buffers);
    EXPECT_EQ(lib.created, 33);
    for (auto b : buffers) EXPECT_NE(b, 0);
    // All 33 handles must be distinct.
    const std::set<audio::SoundBuffer> first(buffers.begin(), buffers.end());
    EXPECT_EQ(first.size(), 33u);
    // Loaded in table order.
    EXPECT_LT(buffers[slot::off_verylow], buffers[slot::on_verylow]);
    // shift_r (index 21) must be loaded before fuel (index 32).
    EXPECT_LT(buffers[slot::shift_r], buffers[slot::fuel]);

    loadCarSlots(lib, messages, root.str(), "XRT", buffers);
    // Switching to XRT first frees all 33 FZR buffers, and none of them is still known to the fake
    // library.
    EXPECT_EQ(lib.freed, 33);
    for (auto b : first) EXPECT_EQ(lib.find(b), nullptr);
    // Only on_low holds a buffer, since it is the only XRT file.
    for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(buffers[i] != 0, i == slot::on_low) << i;
    // on_low alone is enough for the engine layer to have sound, while the drive-train layer has
    // none.
    EXPECT_TRUE(layerHasSound(buffers, kLayerEngine));
    EXPECT_FALSE(layerHasSound(buffers, kLayerDrivetrain));
    EXPECT_TRUE(messages.warnings.empty());

    // A missing car folder empties every slot without a message.
    loadCarSlots(lib, messages, root.str(), "UF1", buffers);
    // Loading UF1, whose folder does not exist, leaves every slot at zero.
    for (auto b : buffers) EXPECT_EQ(b, 0);
    EXPECT_TRUE(messages.warnings.empty());
}

TEST(SlotLoading, AnUnreadableFileWarnsAndTheRestLoad) {
    test::TempDir root;
    test::FakeSoundLibrary lib;
    test::FakeMessages messages;
    root.write("User Files/XRT/XRT_on_low.wav", "not a wave at all");
    root.write("User Files/XRT/XRT_on_mid.wav", kRiff);
    // A directory at a slot's path counts as unreadable, just like the bad file.
    std::filesystem::create_directories(root / "User Files/XRT/XRT_turbo.wav");  // a folder, not a file
    SlotBuffers buffers{};
    loadCarSlots(lib, messages, root.str(), "XRT", buffers);
    EXPECT_EQ(buffers[slot::on_low], 0);
    EXPECT_NE(buffers[slot::on_mid], 0);
    EXPECT_EQ(buffers[slot::turbo], 0);
    // Two warnings are expected: one for the bad content and one for the directory. The on_low
    // warning comes first because on_low (index 5) is loaded before turbo (index 29).
    ASSERT_EQ(messages.warnings.size(), 2u);
    EXPECT_NE(messages.warnings[0].find("XRT_on_low.wav"), std::string::npos);
}

TEST(SlotLoading, FilesAreWrittenInTheTablesCaseAndFoundInAnyCase) {
    test::TempDir root;
    test::FakeSoundLibrary lib;
    test::FakeMessages messages;
    // A set copied from a system that ignores case: the folder, the file
    // names and the extension in other cases.
    root.write("User Files/xrt/xrt_ON_LOW.WAV", kRiff);
    root.write("User Files/xrt/XRT_shift_R.wav", kRiff);
    // An extra .bak extension is a different name, not a case variant, so turbo stays empty.
    root.write("User Files/xrt/XRT_turbo.wav.bak", kRiff);
    SlotBuffers buffers{};
    loadCarSlots(lib, messages, root.str(), "XRT", buffers);
    EXPECT_NE(buffers[slot::on_low], 0);
    EXPECT_NE(buffers[slot::shift_r], 0);
    EXPECT_EQ(buffers[slot::turbo], 0) << "only the case may differ";
    // No file for on_mid exists in any case.
    EXPECT_EQ(buffers[slot::on_mid], 0);

    // Compared as files, not as strings: on a system that ignores case the
    // exact name already names the file.
    namespace fs = std::filesystem;
    const SlotInfo& onLow = kSlots[slot::on_low];
    // findSlotFile returns the file whose name differs only in case.
    EXPECT_TRUE(fs::equivalent(findSlotFile(root.str(), "XRT", onLow), root / "User Files/xrt/xrt_ON_LOW.WAV"));
    // Written with the table's name, in the folder that is there.
    const fs::path written = slotFilePath(root.str(), "XRT", onLow);
    // A file that is written keeps the table's exact case but goes into the folder found on disk.
    EXPECT_EQ(written.filename(), "XRT_on_low.wav");
    EXPECT_TRUE(fs::equivalent(written.parent_path(), root / "User Files/xrt"));
    // Once that exists, it is the one read.
    root.write("User Files/xrt/XRT_on_low.wav", kRiff);
    // Once a file with the exact case exists, it is preferred over the case variant.
    EXPECT_TRUE(fs::equivalent(findSlotFile(root.str(), "XRT", onLow), root / "User Files/xrt/XRT_on_low.wav"));
    // Nothing at all: the exact path, missing.
    EXPECT_EQ(fs::path(findSlotFile(root.str(), "FZR", onLow)), root / "User Files/FZR/FZR_on_low.wav");
}
