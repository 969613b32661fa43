#pragma once
// The 33 sound slots of a user set: fixed roles, each filled by one WAV file
// named after the car code and the slot's suffix (XRT_on_low.wav).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/sound_library.h"
#include "core/messages.h"
#include "soundset/layers.h"
#include "soundset/sound_set_record.h"

namespace ronka::soundset {

inline constexpr int kSlotCount = 33;

// How a slot's recording is played.
enum class SlotPlay : uint8_t {
    Loop,    // looped while its layer sounds (bands, whines, turbo, brakes, road noise)
    Once,    // once per event (shifts, backfires, the valve)
    Repeat,  // once per tick of the fuel-warning timer
};

struct SlotInfo {
    int order;                      // 1..33, the load order
    int code;                       // slot_code, as the editor hands it to the import tool
    std::string_view displayName;   // "Throttle-ON LOW"
    std::string_view suffix;        // "_on_low.wav"
    std::string_view buffer;        // name of its buffer ("buf_on_low")
    std::string_view button;        // editor button ("Cmd_CR")
    int buttonIndex;                // its control-array index, -1 for a single button
    int tab;                        // editor tab 1..4
    int layer;
    std::array<int, 3> fields;      // set file positions that set its level and pitch (0 = none)
    SlotPlay play;
};

namespace detail {
using namespace pos;
inline constexpr auto L = SlotPlay::Loop, O = SlotPlay::Once, R = SlotPlay::Repeat;
// clang-format off
inline constexpr std::array<SlotInfo, kSlotCount> kSlotTable{{
    {1, 5, "Throttle-OFF VERYLOW", "_off_verylow.wav", "buf_off_verylow", "Cmd_CR", 5, 1, kLayerEngine, {band_vol + 4, band_freq + 4, 0}, L},
    {2, 6, "Throttle-OFF LOW", "_off_low.wav", "buf_off_low", "Cmd_CR", 6, 1, kLayerEngine, {band_vol + 5, band_freq + 5, 0}, L},
    {3, 7, "Throttle-OFF MID", "_off_mid.wav", "buf_off_mid", "Cmd_CR", 7, 1, kLayerEngine, {band_vol + 6, band_freq + 6, 0}, L},
    {4, 8, "Throttle-OFF HIGH", "_off_high.wav", "buf_off_high", "Cmd_CR", 8, 1, kLayerEngine, {band_vol + 7, band_freq + 7, 0}, L},
    {5, 1, "Throttle-ON VERYLOW", "_on_verylow.wav", "buf_on_verylow", "Cmd_CR", 1, 1, kLayerEngine, {band_vol + 0, band_freq + 0, 0}, L},
    {6, 2, "Throttle-ON LOW", "_on_low.wav", "buf_on_low", "Cmd_CR", 2, 1, kLayerEngine, {band_vol + 1, band_freq + 1, 0}, L},
    {7, 3, "Throttle-ON MID", "_on_mid.wav", "buf_on_mid", "Cmd_CR", 3, 1, kLayerEngine, {band_vol + 2, band_freq + 2, 0}, L},
    {8, 4, "Throttle-ON HIGH", "_on_high.wav", "buf_on_high", "Cmd_CR", 4, 1, kLayerEngine, {band_vol + 3, band_freq + 3, 0}, L},
    {9, 41, "BackFire - 1", "_backfire1.wav", "buf_backfire1", "Cmd_file_backfire", 1, 3, kLayerBackfire, {backfire_vol, backfire_timing, 0}, O},
    {10, 42, "BackFire - 2", "_backfire2.wav", "buf_backfire2", "Cmd_file_backfire", 2, 3, kLayerBackfire, {backfire_vol + 1, backfire_timing + 1, 0}, O},
    {11, 13, "DT Throttle-OFF LOW", "_dt_off_low.wav", "buf_dt_off_low", "Cmd_dt", 3, 2, kLayerDrivetrain, {dt_vol + 2, dt_freq + 2, 0}, L},
    {12, 14, "DT Throttle-OFF HIGH", "_dt_off_high.wav", "buf_dt_off_high", "Cmd_dt", 4, 2, kLayerDrivetrain, {dt_vol + 3, dt_freq + 3, 0}, L},
    {13, 11, "DT Throttle-ON LOW", "_dt_on_low.wav", "buf_dt_on_low", "Cmd_dt", 1, 2, kLayerDrivetrain, {dt_vol + 0, dt_freq + 0, 0}, L},
    {14, 12, "DT Throttle-ON HIGH", "_dt_on_high.wav", "buf_dt_on_high", "Cmd_dt", 2, 2, kLayerDrivetrain, {dt_vol + 1, dt_freq + 1, 0}, L},
    {15, 21, "UP Shift - 1", "_shift_up1.wav", "buf_shift_up", "Cmd_file_shift", 1, 3, kLayerShift, {shift_up_vol + 0, 0, 0}, O},
    {16, 22, "UP Shift - 2", "_shift_up2.wav", "buf_shift_up", "Cmd_file_shift", 2, 3, kLayerShift, {shift_up_vol + 1, 0, 0}, O},
    {17, 23, "UP Shift - 3", "_shift_up3.wav", "buf_shift_up", "Cmd_file_shift", 3, 3, kLayerShift, {shift_up_vol + 2, 0, 0}, O},
    {18, 24, "UP Shift - 4", "_shift_up4.wav", "buf_shift_up", "Cmd_file_shift", 4, 3, kLayerShift, {shift_up_vol + 3, 0, 0}, O},
    {19, 25, "UP Shift - 5", "_shift_up5.wav", "buf_shift_up", "Cmd_file_shift", 5, 3, kLayerShift, {shift_up_vol + 4, 0, 0}, O},
    {20, 26, "UP Shift - 6", "_shift_up6.wav", "buf_shift_up", "Cmd_file_shift", 6, 3, kLayerShift, {shift_up_vol + 5, 0, 0}, O},
    {21, 27, "UP Shift - 7", "_shift_up7.wav", "buf_shift_up", "Cmd_file_shift", 7, 3, kLayerShift, {shift_up_vol + 6, 0, 0}, O},
    {22, 30, "DOWN Shift - R", "_shift_r.wav", "buf_shift_r", "Cmd_file_shift_down", 0, 3, kLayerShift, {shift_down_vol + 0, 0, 0}, O},
    {23, 31, "DOWN Shift - 1", "_shift_down1.wav", "buf_shift_down", "Cmd_file_shift_down", 1, 3, kLayerShift, {shift_down_vol + 1, 0, 0}, O},
    {24, 32, "DOWN Shift - 2", "_shift_down2.wav", "buf_shift_down", "Cmd_file_shift_down", 2, 3, kLayerShift, {shift_down_vol + 2, 0, 0}, O},
    {25, 33, "DOWN Shift - 3", "_shift_down3.wav", "buf_shift_down", "Cmd_file_shift_down", 3, 3, kLayerShift, {shift_down_vol + 3, 0, 0}, O},
    {26, 34, "DOWN Shift - 4", "_shift_down4.wav", "buf_shift_down", "Cmd_file_shift_down", 4, 3, kLayerShift, {shift_down_vol + 4, 0, 0}, O},
    {27, 35, "DOWN Shift - 5", "_shift_down5.wav", "buf_shift_down", "Cmd_file_shift_down", 5, 3, kLayerShift, {shift_down_vol + 5, 0, 0}, O},
    {28, 36, "DOWN Shift - 6", "_shift_down6.wav", "buf_shift_down", "Cmd_file_shift_down", 6, 3, kLayerShift, {shift_down_vol + 6, 0, 0}, O},
    {29, 51, "Blow Off Valve", "_BlowOffValve.wav", "buf_valve", "Cmd_file_valve", 1, 4, kLayerTurbo, {valve_vol, valve_spring, 0}, O},
    {30, 52, "Turbo Charger", "_turbo.wav", "buf_turbo", "Cmd_file_turbo", -1, 4, kLayerTurbo, {turbo_vol, turbo_freq, 0}, L},
    {31, 61, "Brake Squeal", "_BrakeSqueal.wav", "buf_brakes", "Cmd_file_brakes", -1, 4, kLayerBrakes, {brakes_vol, brakes_freq, 0}, L},
    {32, 71, "Road Noise", "_RoadNoise.wav", "buf_road_noise", "Cmd_file_road_noise", -1, 4, kLayerRoadNoise, {road_noise_vol, 0, 0}, L},
    {33, 81, "Fuel Warning", "_FuelWarning.wav", "buf_fuel", "Cmd_file_fuel", -1, 4, kLayerFuel, {fuel_vol, fuel_interval, fuel_limit}, R},
}};
// clang-format on
}  // namespace detail

inline constexpr const std::array<SlotInfo, kSlotCount>& kSlots = detail::kSlotTable;

// Index 0..32 into kSlots of a slot by its code; -1 for an unknown code.
constexpr int slotIndexByCode(int code) {
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        if (kSlots[i].code == code) return static_cast<int>(i);
    return -1;
}

// Slot indexes in table order, chosen from the slot table.
struct SlotList {
    std::array<int, kSlotCount> index{};
    int count = 0;
    constexpr const int* begin() const { return index.data(); }
    constexpr const int* end() const { return index.data() + count; }
    constexpr int size() const { return count; }
    constexpr int operator[](int i) const { return index[static_cast<std::size_t>(i)]; }
};

template <class Keep>
constexpr SlotList slotsWhere(Keep keep) {
    SlotList list;
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        if (keep(kSlots[i])) list.index[static_cast<std::size_t>(list.count++)] = static_cast<int>(i);
    return list;
}

namespace detail {
constexpr std::array<SlotList, kLayerCount + 1> slotsPerLayer() {
    std::array<SlotList, kLayerCount + 1> lists{};  // the last one stays empty
    for (int k = 0; k < kLayerCount; ++k)
        lists[static_cast<std::size_t>(k)] = slotsWhere([k](const SlotInfo& s) { return s.layer == k; });
    return lists;
}
inline constexpr std::array<SlotList, kLayerCount + 1> kLayerSlots = slotsPerLayer();
inline constexpr SlotList kLoopSlots = slotsWhere([](const SlotInfo& s) { return s.play == SlotPlay::Loop; });
}  // namespace detail

// The slots of layer k (none for anything else), in table order: the engine's
// off very low .. off high, then on very low .. on high; the drivetrain's off
// low, off high, on low, on high.
constexpr const SlotList& layerSlots(int k) {
    return detail::kLayerSlots[static_cast<std::size_t>(isLayer(k) ? k : kLayerCount)];
}

// Every looping slot, in table order.
constexpr const SlotList& loopSlots() { return detail::kLoopSlots; }

// Named slot indexes (0-based order) used by the engine.
namespace slot {
inline constexpr int off_verylow = 0, off_low = 1, off_mid = 2, off_high = 3;
inline constexpr int on_verylow = 4, on_low = 5, on_mid = 6, on_high = 7;
inline constexpr int backfire1 = 8, backfire2 = 9;
inline constexpr int dt_off_low = 10, dt_off_high = 11, dt_on_low = 12, dt_on_high = 13;
inline constexpr int shift_up1 = 14;    // shift_up1 + n - 1 for gear n = 1..7
inline constexpr int shift_r = 21;
inline constexpr int shift_down1 = 22;  // shift_down1 + n - 1 for gear n = 1..6
inline constexpr int valve = 28, turbo = 29, brakes = 30, road_noise = 31, fuel = 32;
}  // namespace slot

namespace detail {
constexpr bool slotTableIsConsistent() {
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        if (kSlots[i].order != static_cast<int>(i) + 1) return false;
    return kSlots[slot::shift_r].code == 30 && kSlots[slot::fuel].code == 81 && kSlots[slot::on_low].code == 2 &&
           kSlots[slot::dt_on_low].code == 11 && kSlots[slot::shift_down1 + 5].code == 36 &&
           kSlots[slot::valve].code == 51 && kSlots[slot::off_verylow].code == 5 &&
           kSlots[slot::road_noise].code == 71 && kSlots[slot::turbo].code == 52;
}
static_assert(slotTableIsConsistent());
}  // namespace detail

// Where a slot's recording is written: root/User Files/XRT/XRT_on_low.wav,
// with the platform's one separator throughout, the name in the exact case
// of the tables (the folders found in any case, see user_files.h).
std::string slotFilePath(const std::string& root, std::string_view carCode, const SlotInfo& slot);
// Where it is read: that file, or where it is missing one whose name differs
// only in case; slotFilePath when there is neither.
std::string findSlotFile(const std::string& root, std::string_view carCode, const SlotInfo& slot);

// The handles of the 33 slots, in slot order; 0 = no buffer.
using SlotBuffers = std::array<audio::SoundBuffer, kSlotCount>;

// Frees all 33 handles.
void freeSlots(audio::SoundLibrary& lib, SlotBuffers& buffers);

// Frees all 33 handles, then loads each slot of the car in table order
// (findSlotFile). Missing files leave their slot at 0; unreadable ones show
// a warning.
void loadCarSlots(audio::SoundLibrary& lib, Messages& messages, const std::string& root,
                  std::string_view carCode, SlotBuffers& buffers);

// True when at least one slot of the layer holds a buffer.
bool layerHasSound(const SlotBuffers& buffers, int layer);

}  // namespace ronka::soundset
