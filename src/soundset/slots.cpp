#include "soundset/slots.h"

#include <filesystem>

#include "audio/load_sound_buffer.h"
#include "soundset/sound_set_record.h"

namespace ronka::soundset {

namespace {

using namespace pos;

constexpr std::array<SlotInfo, kSlotCount> kSlotTable{{
    {1, 5, "Throttle-OFF VERYLOW", "_off_verylow.wav", "buf_off_verylow", "Cmd_CR", 5, 1, kLayerEngine, {band_vol + 4, band_freq + 4, 0}},
    {2, 6, "Throttle-OFF LOW", "_off_low.wav", "buf_off_low", "Cmd_CR", 6, 1, kLayerEngine, {band_vol + 5, band_freq + 5, 0}},
    {3, 7, "Throttle-OFF MID", "_off_mid.wav", "buf_off_mid", "Cmd_CR", 7, 1, kLayerEngine, {band_vol + 6, band_freq + 6, 0}},
    {4, 8, "Throttle-OFF HIGH", "_off_high.wav", "buf_off_high", "Cmd_CR", 8, 1, kLayerEngine, {band_vol + 7, band_freq + 7, 0}},
    {5, 1, "Throttle-ON VERYLOW", "_on_verylow.wav", "buf_on_verylow", "Cmd_CR", 1, 1, kLayerEngine, {band_vol + 0, band_freq + 0, 0}},
    {6, 2, "Throttle-ON LOW", "_on_low.wav", "buf_on_low", "Cmd_CR", 2, 1, kLayerEngine, {band_vol + 1, band_freq + 1, 0}},
    {7, 3, "Throttle-ON MID", "_on_mid.wav", "buf_on_mid", "Cmd_CR", 3, 1, kLayerEngine, {band_vol + 2, band_freq + 2, 0}},
    {8, 4, "Throttle-ON HIGH", "_on_high.wav", "buf_on_high", "Cmd_CR", 4, 1, kLayerEngine, {band_vol + 3, band_freq + 3, 0}},
    {9, 41, "BackFire - 1", "_backfire1.wav", "buf_backfire1", "Cmd_file_backfire", 1, 3, kLayerBackfire, {backfire_vol, backfire_timing, 0}},
    {10, 42, "BackFire - 2", "_backfire2.wav", "buf_backfire2", "Cmd_file_backfire", 2, 3, kLayerBackfire, {backfire_vol + 1, backfire_timing + 1, 0}},
    {11, 13, "DT Throttle-OFF LOW", "_dt_off_low.wav", "buf_dt_off_low", "Cmd_dt", 3, 2, kLayerDrivetrain, {dt_vol + 2, dt_freq + 2, 0}},
    {12, 14, "DT Throttle-OFF HIGH", "_dt_off_high.wav", "buf_dt_off_high", "Cmd_dt", 4, 2, kLayerDrivetrain, {dt_vol + 3, dt_freq + 3, 0}},
    {13, 11, "DT Throttle-ON LOW", "_dt_on_low.wav", "buf_dt_on_low", "Cmd_dt", 1, 2, kLayerDrivetrain, {dt_vol + 0, dt_freq + 0, 0}},
    {14, 12, "DT Throttle-ON HIGH", "_dt_on_high.wav", "buf_dt_on_high", "Cmd_dt", 2, 2, kLayerDrivetrain, {dt_vol + 1, dt_freq + 1, 0}},
    {15, 21, "UP Shift - 1", "_shift_up1.wav", "buf_shift_up", "Cmd_file_shift", 1, 3, kLayerShift, {shift_up_vol + 0, 0, 0}},
    {16, 22, "UP Shift - 2", "_shift_up2.wav", "buf_shift_up", "Cmd_file_shift", 2, 3, kLayerShift, {shift_up_vol + 1, 0, 0}},
    {17, 23, "UP Shift - 3", "_shift_up3.wav", "buf_shift_up", "Cmd_file_shift", 3, 3, kLayerShift, {shift_up_vol + 2, 0, 0}},
    {18, 24, "UP Shift - 4", "_shift_up4.wav", "buf_shift_up", "Cmd_file_shift", 4, 3, kLayerShift, {shift_up_vol + 3, 0, 0}},
    {19, 25, "UP Shift - 5", "_shift_up5.wav", "buf_shift_up", "Cmd_file_shift", 5, 3, kLayerShift, {shift_up_vol + 4, 0, 0}},
    {20, 26, "UP Shift - 6", "_shift_up6.wav", "buf_shift_up", "Cmd_file_shift", 6, 3, kLayerShift, {shift_up_vol + 5, 0, 0}},
    {21, 27, "UP Shift - 7", "_shift_up7.wav", "buf_shift_up", "Cmd_file_shift", 7, 3, kLayerShift, {shift_up_vol + 6, 0, 0}},
    {22, 30, "DOWN Shift - R", "_shift_r.wav", "buf_shift_r", "Cmd_file_shift_down", 0, 3, kLayerShift, {shift_down_vol + 0, 0, 0}},
    {23, 31, "DOWN Shift - 1", "_shift_down1.wav", "buf_shift_down", "Cmd_file_shift_down", 1, 3, kLayerShift, {shift_down_vol + 1, 0, 0}},
    {24, 32, "DOWN Shift - 2", "_shift_down2.wav", "buf_shift_down", "Cmd_file_shift_down", 2, 3, kLayerShift, {shift_down_vol + 2, 0, 0}},
    {25, 33, "DOWN Shift - 3", "_shift_down3.wav", "buf_shift_down", "Cmd_file_shift_down", 3, 3, kLayerShift, {shift_down_vol + 3, 0, 0}},
    {26, 34, "DOWN Shift - 4", "_shift_down4.wav", "buf_shift_down", "Cmd_file_shift_down", 4, 3, kLayerShift, {shift_down_vol + 4, 0, 0}},
    {27, 35, "DOWN Shift - 5", "_shift_down5.wav", "buf_shift_down", "Cmd_file_shift_down", 5, 3, kLayerShift, {shift_down_vol + 5, 0, 0}},
    {28, 36, "DOWN Shift - 6", "_shift_down6.wav", "buf_shift_down", "Cmd_file_shift_down", 6, 3, kLayerShift, {shift_down_vol + 6, 0, 0}},
    {29, 51, "Blow Off Valve", "_BlowOffValve.wav", "buf_valve", "Cmd_file_valve", 1, 4, kLayerTurbo, {valve_vol, valve_spring, 0}},
    {30, 52, "Turbo Charger", "_turbo.wav", "buf_turbo", "Cmd_file_turbo", -1, 4, kLayerTurbo, {turbo_vol, turbo_freq, 0}},
    {31, 61, "Brake Squeal", "_BrakeSqueal.wav", "buf_brakes", "Cmd_file_brakes", -1, 4, kLayerBrakes, {brakes_vol, brakes_freq, 0}},
    {32, 71, "Road Noise", "_RoadNoise.wav", "buf_road_noise", "Cmd_file_road_noise", -1, 4, kLayerRoadNoise, {road_noise_vol, 0, 0}},
    {33, 81, "Fuel Warning", "_FuelWarning.wav", "buf_fuel", "Cmd_file_fuel", -1, 4, kLayerFuel, {fuel_vol, fuel_interval, fuel_limit}},
}};

constexpr bool tableIsConsistent() {
    for (std::size_t i = 0; i < kSlotTable.size(); ++i)
        if (kSlotTable[i].order != static_cast<int>(i) + 1) return false;
    return kSlotTable[slot::shift_r].code == 30 && kSlotTable[slot::fuel].code == 81 &&
           kSlotTable[slot::on_low].code == 2 && kSlotTable[slot::dt_on_low].code == 11 &&
           kSlotTable[slot::shift_down1 + 5].code == 36 && kSlotTable[slot::valve].code == 51;
}
static_assert(tableIsConsistent());

}  // namespace

constinit const std::array<SlotInfo, kSlotCount> kSlots = kSlotTable;

int slotIndexByCode(int code) {
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        if (kSlots[i].code == code) return static_cast<int>(i);
    return -1;
}

std::string slotFilePath(const std::string& root, std::string_view carCode, const SlotInfo& s) {
    const std::string code(carCode);
    return (std::filesystem::path(root) / "User Files" / code / (code + std::string(s.suffix))).make_preferred().string();
}

void freeSlots(audio::SoundLibrary& lib, SlotBuffers& buffers) {
    for (audio::SoundBuffer& b : buffers) lib.dsFree(b);
}

void loadCarSlots(audio::SoundLibrary& lib, Messages& messages, const std::string& root,
                  std::string_view carCode, SlotBuffers& buffers) {
    freeSlots(lib, buffers);
    if (carCode.empty()) return;  // no known car yet: no folder to look in
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        buffers[i] = audio::LoadSoundBuffer(lib, messages, slotFilePath(root, carCode, kSlots[i]), 1);
}

bool layerHasSound(const SlotBuffers& buffers, int layer) {
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        if (kSlots[i].layer == layer && buffers[i] != 0) return true;
    return false;
}

}  // namespace ronka::soundset
