/*
 * Turns slot table rows into car files and sound buffers. Each slot's file name is the car code
 * followed by the slot's suffix, resolved through CarFolder either for writing or by a
 * case-tolerant find. loadCarSlots frees the previous handles first, so a car change never keeps
 * the old car's sounds.
 */
#include "soundset/slots.h"

#include "audio/load_sound_buffer.h"
#include "soundset/user_files.h"

namespace ronka::soundset {

namespace {
// For example, car code "XRT" and suffix "_on_low.wav" give "XRT_on_low.wav".
std::string slotFileName(std::string_view carCode, const SlotInfo& s) {
    return std::string(carCode) + std::string(s.suffix);
}
}  // namespace

std::string slotFilePath(const std::string& root, std::string_view carCode, const SlotInfo& s) {
    return CarFolder(root, carCode).forWriting(slotFileName(carCode, s));
}

std::string findSlotFile(const std::string& root, std::string_view carCode, const SlotInfo& s) {
    return CarFolder(root, carCode).find(slotFileName(carCode, s));
}

void freeSlots(audio::SoundLibrary& lib, SlotBuffers& buffers) {
    for (audio::SoundBuffer& b : buffers) lib.dsFree(b);
}

void loadCarSlots(audio::SoundLibrary& lib, Messages& messages, const std::string& root,
                  std::string_view carCode, SlotBuffers& buffers) {
    freeSlots(lib, buffers);
    // Returning after the free leaves all 33 handles at 0 when there is no car code.
    if (carCode.empty()) return;  // no known car yet: no folder to look in
    CarFolder folder(root, carCode);
    for (std::size_t i = 0; i < kSlots.size(); ++i)
        buffers[i] = audio::LoadSoundBuffer(lib, messages, folder.find(slotFileName(carCode, kSlots[i])), 1);
}

// A layer outside 0..7 gets layerSlots' empty list, so the answer is false.
bool layerHasSound(const SlotBuffers& buffers, int layer) {
    for (int i : layerSlots(layer))
        if (buffers[static_cast<std::size_t>(i)] != 0) return true;
    return false;
}

}  // namespace ronka::soundset
