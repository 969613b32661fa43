/*
 * Scales each channel's samples into an interleaved 16-bit buffer and hands it to libsndfile in
 * one write, succeeding only if every frame is written and the file closes cleanly.
 */
#include "wav_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace ronka::synth {

bool writeWav(const std::filesystem::path& path, const std::vector<Signal>& channels) {
    if (channels.empty()) return false;
    const std::size_t frames = channels.front().size();
    for (const Signal& c : channels)
        if (c.size() != frames) return false;

    std::error_code ec;
    // A failure here is ignored and surfaces as sf_open returning null.
    std::filesystem::create_directories(path.parent_path(), ec);

    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = static_cast<int>(channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!f) return false;

    // Frame-major interleaving: channel c of frame i sits at i * channelCount + c.
    std::vector<short> data(frames * channels.size());
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels.size(); ++c) {
            // Example: 0.5 gives 16383.5, rounded to 16384; 1.2 clamps to 32767. The symmetric
            // clamp never produces -32768.
            const double v = std::clamp(std::round(channels[c][i] * 32767.0), -32767.0, 32767.0);
            data[i * channels.size() + c] = static_cast<short>(v);
        }
    const sf_count_t written = sf_writef_short(f, data.data(), static_cast<sf_count_t>(frames));
    // sf_close runs even after a short write, so the handle is released either way.
    const bool ok = sf_close(f) == 0 && written == static_cast<sf_count_t>(frames);
    return ok;
}

}  // namespace ronka::synth
