/*
 * Builds the list of recordings the program loads, each marked looping or not, from the engine's
 * built-in file tables, the fixed start-up and interface sounds, and the example car's slots. It
 * finds the synthesised media at the path given by RONKA_SYNTH_TEST_MEDIA.
 */
#include "media_fixture.h"

#include "engine/builtin_sets.h"
#include "engine/layer_buffers.h"
#include "soundset/slots.h"

namespace ronka::test {

const std::filesystem::path& mediaRoot() {
    static const std::filesystem::path root = RONKA_SYNTH_TEST_MEDIA;
    return root;
}

namespace {

// A built-in file loops when any built-in loop plays its buffer, or when it is the
// traction-control buffer.
bool builtinLoops(int buffer) {
    for (const engine::BuiltinLoop& loop : engine::kBuiltinLoops)
        if (loop.buffer == buffer) return true;
    return buffer == engine::kTcBuffer;
}

// A slot's file loops when its slot is played as a loop.
bool slotLoops(int index) { return soundset::kSlots[static_cast<std::size_t>(index)].play == soundset::SlotPlay::Loop; }

}  // namespace

std::vector<MediaFile> programMediaFiles() {
    std::vector<MediaFile> files;
    for (const auto& f : engine::kBf1Files) files.push_back({std::string(f.path), builtinLoops(f.buffer)});
    for (const auto& f : engine::kFzrFiles) files.push_back({std::string(f.path), builtinLoops(f.buffer)});
    // Loaded at start-up for every car (the traction-control sound is in the BF1 list).
    files.push_back({"Sounds/_misc/Revlimiter.wav", true});
    files.push_back({"Sounds/_misc/winker.wav", false});
    // Interface sounds by resource number; 105 is the car selection tune.
    for (int n = 101; n <= 108; ++n) files.push_back({"resources/wave/" + std::to_string(n) + ".wav", n == 105});
    // One file per slot, named User Files/XRT/XRT followed by the slot's suffix.
    for (int i = 0; i < soundset::kSlotCount; ++i) {
        const auto& s = soundset::kSlots[static_cast<std::size_t>(i)];
        files.push_back({std::string("User Files/") + kExampleCar + "/" + kExampleCar + std::string(s.suffix), slotLoops(i)});
    }
    return files;
}

}  // namespace ronka::test
