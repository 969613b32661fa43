#pragma once
// Writing recordings: 16-bit PCM WAV at 44100 Hz through libsndfile.

#include <filesystem>
#include <vector>

#include "dsp/loop.h"

namespace ronka::synth {

// Writes one channel per signal (all of the same length), creating the
// folders on the way. Samples are rounded to 16 bits and limited to full
// scale. Returns false when the file could not be written.
bool writeWav(const std::filesystem::path& path, const std::vector<Signal>& channels);

inline bool writeWav(const std::filesystem::path& path, const Signal& mono) {
    return writeWav(path, std::vector<Signal>{mono});
}

}  // namespace ronka::synth
