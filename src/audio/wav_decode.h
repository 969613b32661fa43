#pragma once
// Decoding a whole WAV image held in memory into 16-bit or float PCM.
//
// Every variant libsndfile reads is accepted: 8-, 16-, 24- and 32-bit
// integer, 32- and 64-bit float, the companded and ADPCM encodings, any
// sample rate, in the WAV family of containers (RIFF WAVE, WAVE_FORMAT_
// EXTENSIBLE, RF64, Sony Wave64). Other containers libsndfile recognises
// (AIFF, FLAC, Ogg...) are refused by name. Mono and stereo come back as they
// are; more channels are mixed down to stereo (see decodeWav).
//
// The decoder never trusts lengths written in the header: it reads the image
// in slices and stops where the data ends, and it never produces more frames
// than the image can hold, so a damaged or hostile file cannot make it
// allocate without bound.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ronka::audio {

enum class PcmType { Int16, Float32 };

struct WavDecodeOptions {
    // Auto keeps sources of 16 bits or less (8/16-bit integer, a-law, mu-law,
    // ADPCM, GSM) as Int16 and gives Float32 for everything finer.
    enum class Type { Auto, Int16, Float32 };
    Type type = Type::Auto;
    // Mono comes back as two identical channels.
    bool stereo = false;
};

struct DecodedWav {
    int sampleRate = 0;      // the recording's own rate in Hz
    int channels = 0;        // 1 or 2, interleaved
    int fileChannels = 0;    // channels stored in the file
    PcmType type = PcmType::Int16;
    std::size_t frames = 0;
    std::vector<int16_t> int16;    // frames * channels values when type is Int16
    std::vector<float> float32;    // frames * channels values when type is Float32

    const void* data() const;
    std::size_t bytes() const;
};

// Decoded audio larger than this is refused (the sound library keeps every
// buffer in memory; a buffer's byte count must also fit a signed 32-bit int).
inline constexpr std::size_t kMaxDecodedBytes = std::size_t{1} << 30;

// Decodes image into out. Returns false with a one-line description in
// error when the image is not a WAV file libsndfile can read, when a RIFF WAVE data
// chunk claims more bytes than the image holds (a truncated file; the
// placeholders 0 and 0xFFFFFFFF written by streaming recorders are accepted
// and the data present is used), when the rate or channel count is unusable,
// or when the decoded audio would exceed kMaxDecodedBytes. A file with no
// frames decodes successfully to zero frames.
//
// More than two channels are mixed to stereo using the file's channel map
// (or the usual WAVE order when it has none): left-side channels to the left,
// right-side to the right, centre channels to both at -3 dB, surround
// channels at -3 dB, LFE dropped; the gains are then scaled down so that the
// same full-scale signal on every channel cannot exceed full scale.
bool decodeWav(std::span<const uint8_t> image, const WavDecodeOptions& options, DecodedWav& out,
               std::string& error);

}  // namespace ronka::audio
