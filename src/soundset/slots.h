#pragma once
// The 33 sound slots of a user set: fixed roles, each filled by one WAV file
// named after the car code and the slot's suffix (XRT_on_low.wav).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/sound_library.h"
#include "core/messages.h"

namespace ronka::soundset {

inline constexpr int kSlotCount = 33;

// Sound layers: the groups the main window mutes one switch each.
enum Layer : int {
    kLayerEngine = 0,
    kLayerDrivetrain = 1,
    kLayerShift = 2,
    kLayerBackfire = 3,
    kLayerTurbo = 4,
    kLayerFuel = 5,
    kLayerBrakes = 6,
    kLayerRoadNoise = 7,
};
inline constexpr int kLayerCount = 8;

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
};

extern const std::array<SlotInfo, kSlotCount> kSlots;

// Index 0..32 into kSlots of a slot by its code; -1 for an unknown code.
int slotIndexByCode(int code);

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

// root/User Files/XRT/XRT_on_low.wav, with the platform's one separator
// throughout (the root's own included).
std::string slotFilePath(const std::string& root, std::string_view carCode, const SlotInfo& slot);

// The handles of the 33 slots, in slot order; 0 = no buffer.
using SlotBuffers = std::array<audio::SoundBuffer, kSlotCount>;

// Frees all 33 handles.
void freeSlots(audio::SoundLibrary& lib, SlotBuffers& buffers);

// Frees all 33 handles, then loads each slot of the car in table order.
// Missing files leave their slot at 0; unreadable ones show a warning.
void loadCarSlots(audio::SoundLibrary& lib, Messages& messages, const std::string& root,
                  std::string_view carCode, SlotBuffers& buffers);

// True when at least one slot of the layer holds a buffer.
bool layerHasSound(const SlotBuffers& buffers, int layer);

}  // namespace ronka::soundset
