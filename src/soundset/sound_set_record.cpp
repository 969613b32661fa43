/*
 * Builds the sound-set record's 70-entry field table at compile time, group by group, and reads
 * and writes a set as one comma-separated line in the car folder. Values are kept as doubles but
 * converted to their field's type on every set, so what formatSetLine prints matches what i and f
 * return. parseSetText fills positions in order from position 1. readSetFile reads a capped prefix
 * of the found file, while writes go to the exact-case path through the atomic file helpers.
 */
#include "soundset/sound_set_record.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/atomic_file.h"
#include "core/number.h"
#include "core/value_text.h"
#include "soundset/user_files.h"

namespace ronka::soundset {

namespace {

constexpr auto I = FieldType::Int32;
constexpr auto F = FieldType::Float32;

// Builds the table group by group: name, first element index, count, type,
// default, editor range and step. Levels, frequencies and engine speeds move
// in tens, the fuel interval in tenths of a second, the pitch factors on a
// grid of 0.1 (10 for the drivetrain's on-throttle factor), the rest by one.
struct Group {
    std::string_view name;
    // When first is negative, the group is one value with no element index. Otherwise its elements
    // are numbered first, first + 1, and so on: shift_down_vol starts at 0, so its seven elements
    // are 0..6.
    int first, count;
    FieldType type;
    double def, min, max, step;
};

// Positions are handed out by running through the groups in this order, so inserting a group
// shifts every later position. For example, band_vol takes positions 7..14 after the six engine
// speeds.
constexpr Group kGroups[] = {
    {"rpm_on1", -1, 1, I, 2000, 0, 14000, 10},
    {"rpm_on2", -1, 1, I, 5000, 0, 14000, 10},
    {"rpm_on3", -1, 1, I, 8000, 0, 14000, 10},
    {"rpm_off1", -1, 1, I, 2000, 0, 14000, 10},
    {"rpm_off2", -1, 1, I, 5000, 0, 14000, 10},
    {"rpm_off3", -1, 1, I, 8000, 0, 14000, 10},
    {"band_vol", 1, 8, I, 0, -2000, 0, 10},
    {"band_freq", 1, 8, I, 0, -44100, 44100, 10},
    {"gbl_range", -1, 1, F, 4, 1, 20, 0.1},
    {"gbl_freq_offset", -1, 1, I, 0, -44100, 44100, 10},
    {"shift_up_vol", 1, 7, I, 0, -2000, 0, 10},
    {"shift_down_vol", 0, 7, I, 0, -2000, 0, 10},
    {"backfire_vol", 1, 2, I, 0, -2000, 0, 10},
    {"backfire_timing", 1, 2, I, 5, 0, 10, 1},
    {"gbl_range_dt_on", -1, 1, F, 1000, -44100, 44100, 10},
    {"gbl_range_dt_off", -1, 1, F, 4, 1, 20, 0.1},
    {"dt_vol", 1, 4, I, 0, -2000, 0, 10},
    {"dt_freq", 1, 4, I, 0, -44100, 44100, 10},
    {"dt_split_rpm", -1, 1, I, 7000, 0, 14000, 10},
    {"dt_split_speed", -1, 1, I, 200, 0, 400, 1},
    {"valve_vol", 1, 3, I, -500, -2000, 0, 10},
    {"valve_spring", 1, 3, F, 5, 1, 8, 1},
    {"turbo_vol", -1, 1, I, -500, -2000, 0, 10},
    {"turbo_freq", -1, 1, I, 0, -44100, 44100, 10},
    {"brakes_vol", -1, 1, I, -500, -2000, 0, 10},
    {"brakes_freq", -1, 1, I, 0, -44100, 44100, 10},
    {"road_noise_vol", -1, 1, I, -1000, -2000, 0, 10},
    {"fuel_vol", -1, 1, I, 0, -2000, 0, 10},
    {"fuel_interval", -1, 1, I, 5, 100, 60000, 100},
    {"fuel_limit", -1, 1, I, 5, 1, 100, 1},
    {"reserved", 1, 2, I, 0, 0, 0, 0},
};

constexpr std::array<FieldInfo, kFieldCount> buildFields() {
    std::array<FieldInfo, kFieldCount> fields{};
    int p = 0;
    for (const Group& g : kGroups) {
        // p runs on across groups, and each field's position is p + 1, so positions are 1-based.
        for (int k = 0; k < g.count; ++k, ++p) {
            fields[static_cast<std::size_t>(p)] =
                FieldInfo{p + 1, g.name, g.first < 0 ? -1 : g.first + k, g.type, g.def, g.min, g.max, g.step};
        }
    }
    // A count other than kFieldCount reaches the throw, which cannot be evaluated as a constant,
    // so the constinit kFields fails to compile instead of holding a short table.
    return p == kFieldCount ? fields : throw "the field table must hold 70 values";
}

constexpr bool isEngineSpeedField(int position) {
    return (position >= pos::rpm_on1 && position <= pos::rpm_off3) || position == pos::dt_split_rpm;
}

constexpr std::size_t kMaxSetFileBytes = 64 * 1024;

}  // namespace

constinit const std::array<FieldInfo, kFieldCount> kFields = buildFields();

static_assert(buildFields()[pos::gbl_range - 1].type == FieldType::Float32);
static_assert(buildFields()[pos::shift_down_vol - 1].element == 0);
static_assert(buildFields()[pos::fuel_interval - 1].def == 5);
static_assert(buildFields()[pos::reserved].name == "reserved");

// Positions are 1-based, and at() throws std::out_of_range for anything outside 1..kFieldCount.
const FieldInfo& fieldInfo(int position) { return kFields.at(static_cast<std::size_t>(position - 1)); }

Range editorRange(int position, int carIndex) {
    const FieldInfo& f = fieldInfo(position);
    // For car index 16, the six engine speeds and dt_split_rpm may reach 20000 instead of the
    // table's 14000.
    if (carIndex == 16 && isEngineSpeedField(position)) return {f.min, 20000};
    return {f.min, f.max};
}

SoundSetRecord SoundSetRecord::defaults() {
    SoundSetRecord r;
    // Defaults also go through set, so they are converted to their field's type like any other
    // value.
    for (const FieldInfo& f : kFields) r.set(f.pos, f.def);
    return r;
}

int32_t SoundSetRecord::i(int position) const {
    return toInt32(v_.at(static_cast<std::size_t>(position - 1)));
}

float SoundSetRecord::f(int position) const {
    return static_cast<float>(v_.at(static_cast<std::size_t>(position - 1)));
}

void SoundSetRecord::set(int position, double value) {
    const FieldInfo& info = fieldInfo(position);
    double& slot = v_[static_cast<std::size_t>(position - 1)];
    // Int32 fields store the toInt32 result and Float32 fields the toFloat32 result, so the double
    // never holds more than the field's type can.
    slot = info.type == FieldType::Int32 ? static_cast<double>(toInt32(value))
                                         : static_cast<double>(toFloat32(value));
}

// Intervals below the field's minimum are raised to it: the default 5 becomes 100, while 250 stays
// 250.
int32_t fuelRepeatInterval(int32_t fuelInterval) {
    return std::max(fuelInterval, static_cast<int32_t>(fieldInfo(pos::fuel_interval).min));
}

std::string formatSetLine(const SoundSetRecord& rec) {
    std::string line;
    // About seven characters per value; this only sets capacity.
    line.reserve(kFieldCount * 7);
    for (const FieldInfo& f : kFields) {
        // A comma goes before every value but the first, and the line ends in CR LF.
        if (f.pos > 1) line += ',';
        line += f.type == FieldType::Int32 ? std::to_string(rec.i(f.pos)) : formatFloat32(rec.f(f.pos));
    }
    line += "\r\n";
    return line;
}

// At most kFieldCount items are read, and an item holding no value sets its position to 0.
// Positions after the last item keep what rec held before. The return value is the item count.
int parseSetText(std::string_view text, SoundSetRecord& rec) {
    const auto items = splitValueItems(text, kFieldCount);
    int position = 1;
    for (const ValueItem& item : items) rec.set(position++, item.value_or(0.0));
    // A zero fuel interval, whether read or already in rec, is replaced by kFuelIntervalOfZero.
    if (rec.fuel_interval() == 0) rec.set(pos::fuel_interval, kFuelIntervalOfZero);
    return static_cast<int>(items.size());
}

namespace {
std::string setFileName(std::string_view carCode) { return std::string(carCode) + ".dat"; }
}  // namespace

std::string setFilePath(const std::string& root, std::string_view carCode) {
    return CarFolder(root, carCode).forWriting(setFileName(carCode));
}

std::string findSetFile(const std::string& root, std::string_view carCode) {
    return CarFolder(root, carCode).find(setFileName(carCode));
}

ReadResult readSetFile(const std::string& root, std::string_view carCode, SoundSetRecord& rec) {
    const std::string path = findSetFile(root, carCode);
    std::error_code ec;
    // A path that is not a regular file, or whose check fails, counts as Missing and leaves rec
    // unchanged.
    if (!std::filesystem::is_regular_file(path, ec)) return ReadResult::Missing;
    // Only the first 64 KiB are read. A failed read is parsed as empty text, and the result is
    // still Found.
    const auto text = readFilePrefix(path, kMaxSetFileBytes);
    parseSetText(text.value_or(std::string()), rec);
    return ReadResult::Found;
}

// The write goes to setFilePath's exact-case name, even when findSetFile would find a file whose
// name differs only in case.
bool writeSetFile(const std::string& root, std::string_view carCode, const SoundSetRecord& rec, std::string* error) {
    return replaceFileAtomically(setFilePath(root, carCode), formatSetLine(rec), error);
}

bool createSetFile(const std::string& root, std::string_view carCode, std::string* error) {
    return createFileAtomically(setFilePath(root, carCode), formatSetLine(SoundSetRecord::defaults()), error);
}

}  // namespace ronka::soundset
