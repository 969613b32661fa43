#include "soundset/slots.h"

#include <filesystem>

#include "audio/load_sound_buffer.h"

namespace ronka::soundset {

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
    for (int i : layerSlots(layer))
        if (buffers[static_cast<std::size_t>(i)] != 0) return true;
    return false;
}

}  // namespace ronka::soundset
