#pragma once
// A car's sound set: the 70 tuning numbers of its set file, held once for
// the whole program, and the file itself.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ronka::soundset {

enum class FieldType : uint8_t { Int32, Float32 };

// One value of the set file. Positions count from 1 as in the file line.
struct FieldInfo {
    int pos;
    std::string_view name;  // "band_vol"
    int element;            // index of an array element ("band_vol" 3), -1 for a single value
    FieldType type;
    double def;             // the new-set default
    double min, max;        // the editor's range
    double step;            // the editor's step: what one drag step of its label adds, or the
                            // grid of its scroll bar or slider (0.1 for the pitch factors)
};

inline constexpr int kFieldCount = 70;

// File positions of the fields (first element of each array).
namespace pos {
inline constexpr int rpm_on1 = 1, rpm_on2 = 2, rpm_on3 = 3;
inline constexpr int rpm_off1 = 4, rpm_off2 = 5, rpm_off3 = 6;
inline constexpr int band_vol = 7;          // 8 values: on VL, L, M, H, then off VL, L, M, H
inline constexpr int band_freq = 15;        // 8 values, same order
inline constexpr int gbl_range = 23;
inline constexpr int gbl_freq_offset = 24;
inline constexpr int shift_up_vol = 25;     // 7 values, gears 1..7
inline constexpr int shift_down_vol = 32;   // 7 values, index 0 (reverse)..6
inline constexpr int backfire_vol = 39;     // 2 values
inline constexpr int backfire_timing = 41;  // 2 values
inline constexpr int gbl_range_dt_on = 43;
inline constexpr int gbl_range_dt_off = 44;
inline constexpr int dt_vol = 45;           // 4 values: on low, on high, off low, off high
inline constexpr int dt_freq = 49;          // 4 values, same order
inline constexpr int dt_split_rpm = 53;
inline constexpr int dt_split_speed = 54;
inline constexpr int valve_vol = 55;        // 3 values
inline constexpr int valve_spring = 58;     // 3 values
inline constexpr int turbo_vol = 61;
inline constexpr int turbo_freq = 62;
inline constexpr int brakes_vol = 63;
inline constexpr int brakes_freq = 64;
inline constexpr int road_noise_vol = 65;
inline constexpr int fuel_vol = 66;
inline constexpr int fuel_interval = 67;
inline constexpr int fuel_limit = 68;
inline constexpr int reserved = 69;         // 2 values
}  // namespace pos

// The 70 fields in file order.
extern const std::array<FieldInfo, kFieldCount> kFields;

const FieldInfo& fieldInfo(int position);

// The editor's range of a field for a car (BF1 revs higher, so its engine
// speed fields reach 20000).
struct Range {
    double min, max;
};
Range editorRange(int position, int carIndex);

class SoundSetRecord {
public:
    // All fields 0, as at program start.
    SoundSetRecord() = default;
    // The defaults of a new set.
    static SoundSetRecord defaults();

    // Values by file position 1..70. Reading a float field as an integer
    // (or the other way round) converts with the program's number rules.
    int32_t i(int position) const;
    float f(int position) const;
    // The value exactly as its field's type holds it.
    double value(int position) const { return v_.at(static_cast<std::size_t>(position - 1)); }
    // Stores a value, converted to the field's type (nearest, halves to even,
    // saturating, non-finite giving 0).
    void set(int position, double value);

    // Named access for the engine (arrays 1-based except shift_down_vol).
    int32_t rpm_on(int n) const { return i(pos::rpm_on1 + n - 1); }
    int32_t rpm_off(int n) const { return i(pos::rpm_off1 + n - 1); }
    int32_t band_vol(int k) const { return i(pos::band_vol + k - 1); }
    int32_t band_freq(int k) const { return i(pos::band_freq + k - 1); }
    float gbl_range() const { return f(pos::gbl_range); }
    int32_t gbl_freq_offset() const { return i(pos::gbl_freq_offset); }
    int32_t shift_up_vol(int gear) const { return i(pos::shift_up_vol + gear - 1); }
    int32_t shift_down_vol(int gear) const { return i(pos::shift_down_vol + gear); }
    int32_t backfire_vol(int n) const { return i(pos::backfire_vol + n - 1); }
    int32_t backfire_timing(int n) const { return i(pos::backfire_timing + n - 1); }
    float gbl_range_dt_on() const { return f(pos::gbl_range_dt_on); }
    float gbl_range_dt_off() const { return f(pos::gbl_range_dt_off); }
    int32_t dt_vol(int n) const { return i(pos::dt_vol + n - 1); }
    int32_t dt_freq(int n) const { return i(pos::dt_freq + n - 1); }
    int32_t dt_split_rpm() const { return i(pos::dt_split_rpm); }
    int32_t dt_split_speed() const { return i(pos::dt_split_speed); }
    int32_t valve_vol(int n) const { return i(pos::valve_vol + n - 1); }
    float valve_spring(int n) const { return f(pos::valve_spring + n - 1); }
    int32_t turbo_vol() const { return i(pos::turbo_vol); }
    int32_t turbo_freq() const { return i(pos::turbo_freq); }
    int32_t brakes_vol() const { return i(pos::brakes_vol); }
    int32_t brakes_freq() const { return i(pos::brakes_freq); }
    int32_t road_noise_vol() const { return i(pos::road_noise_vol); }
    int32_t fuel_vol() const { return i(pos::fuel_vol); }
    int32_t fuel_interval() const { return i(pos::fuel_interval); }
    int32_t fuel_limit() const { return i(pos::fuel_limit); }

    bool operator==(const SoundSetRecord&) const = default;

private:
    // Each slot holds an exact int32 or float32 value as its field's type
    // says; a double represents both exactly.
    std::array<double, kFieldCount> v_{};
};

// The fuel warning's repeat, in milliseconds. A set file holding 0 is read
// as kFuelIntervalOfZero. Whatever a set holds, the warning never repeats
// faster than the editor's lowest interval (100 ms): every 5 ms, a new set's
// number, it would be a buzz, not a warning.
inline constexpr int32_t kFuelIntervalOfZero = 5000;
int32_t fuelRepeatInterval(int32_t fuelInterval);

// The set file's one line: 70 values, commas between them, CR LF at the end.
std::string formatSetLine(const SoundSetRecord& rec);

// Fills rec from the text of a set file: values in field order, separated
// by commas or line ends; an item that is not a number gives 0; when the
// text ends early the later fields keep their values. A fuel_interval of 0
// becomes kFuelIntervalOfZero. Returns how many values were read.
int parseSetText(std::string_view text, SoundSetRecord& rec);

// Where a car's set file is written: root/User Files/XRT/XRT.dat, with the
// platform's one separator throughout, the name
// in the exact case of the car table (the folders found in any case, see
// user_files.h).
std::string setFilePath(const std::string& root, std::string_view carCode);
// Where it is read: that file, or where it is missing one whose name differs
// only in case; setFilePath when there is neither.
std::string findSetFile(const std::string& root, std::string_view carCode);

enum class ReadResult { Found, Missing };

// Reads the car's set file (findSetFile) into rec. Missing file: rec
// untouched. A file that exists but cannot be read counts as found and
// changes nothing.
ReadResult readSetFile(const std::string& root, std::string_view carCode, SoundSetRecord& rec);

// Writes rec as the car's set file, replacing it in one step. Returns false,
// with the reason in `error` when given, when it could not be written (for
// example a missing car folder: folders are never created); an existing file
// is then left as it was.
bool writeSetFile(const std::string& root, std::string_view carCode, const SoundSetRecord& rec,
                  std::string* error = nullptr);

// Creates the car's set file with the new-set default line, in one step and
// only where there is none: an existing file is never replaced (false, as
// for any other failure).
bool createSetFile(const std::string& root, std::string_view carCode, std::string* error = nullptr);

}  // namespace ronka::soundset
