/*
 * Turns a WAV image held in memory into interleaved 16-bit or float PCM. libsndfile reads the
 * bytes through virtual I/O callbacks, so no file is opened. decodeWav first refuses cut-short
 * RIFF data chunks itself. It then checks the container, rate and channels and reads fixed slices.
 * Each slice goes straight into the output vector, or through scratch buffers when it needs a
 * downmix, mono duplication or conversion to int16. Two frame ceilings, one from the image size
 * and one from kMaxDecodedBytes, are checked before each slice is kept.
 */
#include "audio/wav_decode.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace ronka::audio {

// Only the vector matching type holds samples and the other stays empty, so this pointer and
// bytes() describe one buffer.
const void* DecodedWav::data() const {
    return type == PcmType::Int16 ? static_cast<const void*>(int16.data())
                                  : static_cast<const void*>(float32.data());
}

std::size_t DecodedWav::bytes() const {
    return type == PcmType::Int16 ? int16.size() * sizeof(int16_t) : float32.size() * sizeof(float);
}

namespace {

// ---- libsndfile virtual I/O over a read-only byte span -------------------

struct MemoryFile {
    // Borrowed from the image span passed to decodeWav, which outlives the SNDFILE opened over it.
    const uint8_t* data = nullptr;
    sf_count_t size = 0;
    sf_count_t pos = 0;
};

sf_count_t vioLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

// Resolves whence to a base, then adds offset with overflow detection. Negative results are
// refused, so pos never moves before the start. An unknown whence returns -1, a failed seek.
sf_count_t vioSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = f->pos; break;
        case SEEK_END: base = f->size; break;
        default: return -1;
    }
    sf_count_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    f->pos = target;  // past the end is allowed; reads there return nothing
    return f->pos;
}

// Copies at most what is left. A 4096-byte request at pos 9000 of a 10000-byte image returns 1000
// and leaves pos at the end. Later calls return 0, which libsndfile takes as end of file.
sf_count_t vioRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (count <= 0 || f->pos >= f->size) return 0;
    const sf_count_t n = std::min(count, f->size - f->pos);
    std::memcpy(ptr, f->data + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

sf_count_t vioWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t vioTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// ---- helpers --------------------------------------------------------------

uint32_t readLe32(const uint8_t* p) {
    // RIFF sizes are little-endian; building the value from single bytes makes it independent of
    // the host's byte order and alignment.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A RIFF WAVE file whose data chunk claims more bytes than follow it was cut
// short. libsndfile would quietly read what is there; we refuse it so that
// the user learns the file is damaged. Returns an empty string when the image
// is not RIFF WAVE, has no data chunk in reach, or the data chunk fits.
std::string checkRiffDataChunk(std::span<const uint8_t> image) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return {};
    // Offsets are 64-bit, so adding a 32-bit size near 0xFFFFFFFF cannot wrap and send the walk
    // backwards.
    uint64_t off = 12;
    while (off + 8 <= image.size()) {
        const uint8_t* chunk = image.data() + off;
        const uint64_t size = readLe32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            // Bytes after the data chunk's 8-byte header. A 1044-byte image with the chunk at 36
            // leaves 1000, so a claim of 2000 is refused.
            const uint64_t present = image.size() - (off + 8);
            // 0 and 0xFFFFFFFF are what recorders write while still
            // streaming: the length is unknown, not wrong.
            if (size != 0 && size != 0xFFFFFFFFu && size > present)
                return "the file is cut short: its data chunk claims " + std::to_string(size) +
                       " bytes but only " + std::to_string(present) + " follow";
            return {};
        }
        // Chunk bodies are padded to even length: a 17-byte chunk at 12 puts the next header at 12
        // + 8 + 17 + 1 = 38.
        off += 8 + size + (size & 1);
    }
    return {};
}

// True for the sub-formats listed, which decodeWav keeps as Int16 under Auto and reads as shorts.
// Any sub-format not listed, such as 24-bit integer or float, gives false.
bool isSixteenBitsOrLess(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
        case SF_FORMAT_IMA_ADPCM:
        case SF_FORMAT_MS_ADPCM:
        case SF_FORMAT_GSM610:
        case SF_FORMAT_VOX_ADPCM:
        case SF_FORMAT_G721_32:
        case SF_FORMAT_G723_24:
        case SF_FORMAT_G723_40:
        case SF_FORMAT_NMS_ADPCM_16:
        case SF_FORMAT_NMS_ADPCM_24:
        case SF_FORMAT_NMS_ADPCM_32:
        case SF_FORMAT_DWVW_12:
        case SF_FORMAT_DWVW_16:
        case SF_FORMAT_DPCM_8:
        case SF_FORMAT_DPCM_16:
            return true;
        default:
            return false;
    }
}

// Weights by which one input channel feeds the left and right outputs of the downmix.
struct Gains {
    float left = 0.0f;
    float right = 0.0f;
};

constexpr float kMinus3dB = 0.70710678f;

// Maps a libsndfile channel position to its weights; LFE and any unlisted position contribute
// nothing.
Gains gainsFor(int position) {
    switch (position) {
        case SF_CHANNEL_MAP_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
            return {1.0f, 0.0f};
        case SF_CHANNEL_MAP_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
            return {0.0f, 1.0f};
        case SF_CHANNEL_MAP_REAR_LEFT:
        case SF_CHANNEL_MAP_SIDE_LEFT:
        case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
        case SF_CHANNEL_MAP_TOP_REAR_LEFT:
            return {kMinus3dB, 0.0f};
        case SF_CHANNEL_MAP_REAR_RIGHT:
        case SF_CHANNEL_MAP_SIDE_RIGHT:
        case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
        case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
            return {0.0f, kMinus3dB};
        case SF_CHANNEL_MAP_MONO:
        case SF_CHANNEL_MAP_CENTER:
        case SF_CHANNEL_MAP_FRONT_CENTER:
        case SF_CHANNEL_MAP_REAR_CENTER:
        case SF_CHANNEL_MAP_TOP_CENTER:
        case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
        case SF_CHANNEL_MAP_TOP_REAR_CENTER:
        case SF_CHANNEL_MAP_AMBISONIC_B_W:
            return {kMinus3dB, kMinus3dB};
        case SF_CHANNEL_MAP_AMBISONIC_B_Y:  // +Y points left
            return {0.5f, -0.5f};
        case SF_CHANNEL_MAP_LFE:
        default:
            return {0.0f, 0.0f};
    }
}

// The WAVE default order for files that carry no channel map.
int defaultPosition(int channels, int index) {
    using P = std::array<int, 8>;
    // Each table has 8 slots, the unused ones zero; index is below channels, so only filled slots
    // are read.
    static constexpr P k3 = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER};
    static constexpr P k4 = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_REAR_LEFT,
                             SF_CHANNEL_MAP_REAR_RIGHT};
    static constexpr P k5 = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                             SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT};
    static constexpr P k6 = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                             SF_CHANNEL_MAP_LFE,        SF_CHANNEL_MAP_REAR_LEFT,   SF_CHANNEL_MAP_REAR_RIGHT};
    static constexpr P k7 = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                             SF_CHANNEL_MAP_LFE,        SF_CHANNEL_MAP_REAR_CENTER, SF_CHANNEL_MAP_SIDE_LEFT,
                             SF_CHANNEL_MAP_SIDE_RIGHT};
    static constexpr P k8 = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                             SF_CHANNEL_MAP_LFE,        SF_CHANNEL_MAP_REAR_LEFT,   SF_CHANNEL_MAP_REAR_RIGHT,
                             SF_CHANNEL_MAP_SIDE_LEFT,  SF_CHANNEL_MAP_SIDE_RIGHT};
    switch (channels) {
        case 3: return k3[static_cast<std::size_t>(index)];
        case 4: return k4[static_cast<std::size_t>(index)];
        case 5: return k5[static_cast<std::size_t>(index)];
        case 6: return k6[static_cast<std::size_t>(index)];
        case 7: return k7[static_cast<std::size_t>(index)];
        case 8: return k8[static_cast<std::size_t>(index)];
        default:
            // Unknown layouts: alternate sides, as surround pairs usually are.
            return index % 2 == 0 ? SF_CHANNEL_MAP_REAR_LEFT : SF_CHANNEL_MAP_REAR_RIGHT;
    }
}

// Uses the file's channel map where libsndfile has one, and the WAVE default for a missing map or
// an invalid entry. Gains are divided by the larger of 1 and each side's sum of absolute weights.
// In the default 6-channel order each side sums 1 + 0.707 + 0.707 = 2.414, so front left becomes
// 0.414 and centre 0.293. Full scale on every channel then gives exactly 1 per side.
std::vector<Gains> downmixGains(SNDFILE* file, int channels) {
    std::vector<int> map(static_cast<std::size_t>(channels), SF_CHANNEL_MAP_INVALID);
    const bool haveMap =
        sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) ==
        SF_TRUE;
    std::vector<Gains> gains(map.size());
    float sumLeft = 0.0f, sumRight = 0.0f;
    for (int c = 0; c < channels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const int position = haveMap && map[i] != SF_CHANNEL_MAP_INVALID ? map[i] : defaultPosition(channels, c);
        gains[i] = gainsFor(position);
        sumLeft += std::fabs(gains[i].left);
        sumRight += std::fabs(gains[i].right);
    }
    const float scale = 1.0f / std::max({1.0f, sumLeft, sumRight});
    for (auto& g : gains) {
        g.left *= scale;
        g.right *= scale;
    }
    return gains;
}

// Scales by 32768, rounds and clamps. 1.0 gives 32768 and is clamped to 32767, while -1.0 gives
// -32768 exactly. NaN fails the first comparison and becomes -32768.
int16_t toInt16(float v) {
    const float scaled = std::nearbyint(v * 32768.0f);
    if (!(scaled > -32768.0f)) return -32768;  // also NaN
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

}  // namespace

bool decodeWav(std::span<const uint8_t> image, const WavDecodeOptions& options, DecodedWav& out,
               std::string& error) {
    // Clearing out and error first means an early refusal leaves an empty result and a success
    // carries no old message.
    out = DecodedWav{};
    error.clear();
    if (image.empty()) {
        error = "the file is empty";
        return false;
    }
    // Checked before libsndfile sees the image, since libsndfile would quietly accept the short
    // data.
    if (std::string damaged = checkRiffDataChunk(image); !damaged.empty()) {
        error = std::move(damaged);
        return false;
    }

    MemoryFile mem{image.data(), static_cast<sf_count_t>(image.size()), 0};
    SF_VIRTUAL_IO vio{vioLength, vioSeek, vioRead, vioWrite, vioTell};
    SF_INFO info{};
    // info receives the format, channels, rate and frame count; mem is declared before file, so it
    // is destroyed after sf_close runs.
    SndfilePtr file(sf_open_virtual(&vio, SFM_READ, &info, &mem));
    if (!file) {
        error = sf_strerror(nullptr);
        if (error.empty()) error = "not a readable sound file";
        return false;
    }
    const int major = info.format & SF_FORMAT_TYPEMASK;
    // Only the WAV family passes; any other container libsndfile opened is named in the message
    // through SFC_GET_FORMAT_INFO.
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64 && major != SF_FORMAT_W64) {
        SF_FORMAT_INFO name{};
        name.format = major;
        sf_command(nullptr, SFC_GET_FORMAT_INFO, &name, sizeof(name));
        error = std::string("not a WAV file (") + (name.name ? name.name : "unknown format") + ")";
        return false;
    }
    if (info.channels < 1) {
        error = "the file has no channels";
        return false;
    }
    if (info.samplerate < 1 || info.samplerate > 4'000'000) {
        error = "unusable sample rate " + std::to_string(info.samplerate) + " Hz";
        return false;
    }

    const int inChannels = info.channels;
    // More than two channels are mixed to stereo, so decodedChannels is 1 or 2, and the stereo
    // option only turns mono into 2.
    const int decodedChannels = std::min(inChannels, 2);
    const int outChannels = options.stereo ? 2 : decodedChannels;
    PcmType type = PcmType::Float32;
    switch (options.type) {
        case WavDecodeOptions::Type::Auto:
            type = isSixteenBitsOrLess(info.format) ? PcmType::Int16 : PcmType::Float32;
            break;
        case WavDecodeOptions::Type::Int16: type = PcmType::Int16; break;
        case WavDecodeOptions::Type::Float32: type = PcmType::Float32; break;
    }
    // 16-bit sources going to 16-bit output are read as shorts (exact);
    // everything else is read as float and converted here.
    const bool readShorts = type == PcmType::Int16 && inChannels <= 2 && isSixteenBitsOrLess(info.format);

    // No encoding a WAV file can hold packs more than 16 samples into a byte
    // (8 kbit/s MPEG at 8 kHz and 2-bit ADPCM are the densest), so this
    // bounds the frames whatever the header says.
    const std::size_t imageBound = image.size() * 16 / static_cast<std::size_t>(inChannels) + 1;
    // A 1,000,000-byte stereo image allows at most 1,000,000 * 16 / 2 + 1 = 8,000,001 frames. For
    // Int16 stereo the byte bound below allows 2^30 / (2 * 2) = 268,435,456.
    const std::size_t sampleBytes = type == PcmType::Int16 ? sizeof(int16_t) : sizeof(float);
    const std::size_t byteBound = kMaxDecodedBytes / (sampleBytes * static_cast<std::size_t>(outChannels));
    std::size_t expected = 0;
    // A count of 0 or SF_COUNT_MAX gives no length, so nothing is refused or reserved early;
    // otherwise the header's count is believed only up to imageBound.
    if (info.frames > 0 && info.frames != SF_COUNT_MAX)
        expected = static_cast<std::size_t>(std::min<uint64_t>(static_cast<uint64_t>(info.frames), imageBound));
    if (expected > byteBound) {
        error = "the sound is too long to keep in memory";
        return false;
    }

    // One slice of headroom: the last read is given a whole slice to fill.
    constexpr sf_count_t kSlice = 4096;
    // Direct reads resize to frames + kSlice before each read, so a right header avoids
    // reallocation. For example, 10,000 stereo frames reserve 28,192 samples, exactly what the
    // final empty read asks for.
    const std::size_t reserveSamples = (expected + kSlice) * static_cast<std::size_t>(outChannels);
    if (type == PcmType::Int16)
        out.int16.reserve(reserveSamples);
    else
        out.float32.reserve(reserveSamples);

    // Needed only when more than two channels are mixed; such files take the float path even for
    // Int16 output, since the mix is done in float.
    const std::vector<Gains> gains =
        inChannels > 2 ? downmixGains(file.get(), inChannels) : std::vector<Gains>{};

    const auto inCh = static_cast<std::size_t>(inChannels);
    const auto outCh = static_cast<std::size_t>(outChannels);
    // When nothing needs converting, libsndfile writes straight into out.
    const bool direct = inCh == outCh && (readShorts || type == PcmType::Float32);
    // Scratch slices for the non-direct paths: shorts only for mono duplicated to stereo, floats
    // for every other case.
    std::vector<int16_t> shorts;
    std::vector<float> floats;
    std::vector<float> mixed;  // one slice after the downmix
    if (!direct) {
        if (readShorts)
            shorts.resize(static_cast<std::size_t>(kSlice) * inCh);
        else
            floats.resize(static_cast<std::size_t>(kSlice) * inCh);
    }

    std::size_t frames = 0;
    // Each pass reads up to one slice; libsndfile returns fewer frames near the end and 0 once the
    // data is exhausted or unreadable.
    for (;;) {
        sf_count_t got = 0;
        if (direct && readShorts) {
            out.int16.resize((frames + kSlice) * outCh);
            got = sf_readf_short(file.get(), out.int16.data() + frames * outCh, kSlice);
        } else if (direct) {
            out.float32.resize((frames + kSlice) * outCh);
            got = sf_readf_float(file.get(), out.float32.data() + frames * outCh, kSlice);
        } else if (readShorts) {
            got = sf_readf_short(file.get(), shorts.data(), kSlice);
        } else {
            got = sf_readf_float(file.get(), floats.data(), kSlice);
        }
        const std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
        // Checked before the new frames are kept, so output never grows past either bound whatever
        // the data's real length. A direct read may already have filled out, hence the reset.
        if (frames + n > imageBound || frames + n > byteBound) {
            error = "the sound is too long to keep in memory";
            out = DecodedWav{};
            return false;
        }
        if (n == 0) break;
        const std::size_t at = frames;
        frames += n;
        if (direct) continue;

        // Only mono read as shorts for stereo output gets here, since shorts with equal channel
        // counts are direct; each sample fills both slots of its frame.
        if (readShorts) {  // mono to stereo
            out.int16.resize(frames * outCh);
            int16_t* dst = out.int16.data() + at * outCh;
            for (std::size_t i = 0; i < n; ++i) dst[2 * i] = dst[2 * i + 1] = shorts[i];
            continue;
        }

        const float* src = floats.data();
        std::size_t srcCh = inCh;
        if (inCh > 2) {
            // Applies the gains frame by frame. FL at 0.5 with all else silent in the default
            // 6-channel order gives left 0.207, right 0.
            mixed.resize(n * 2);
            for (std::size_t i = 0; i < n; ++i) {
                float l = 0.0f, r = 0.0f;
                for (std::size_t c = 0; c < inCh; ++c) {
                    const float v = floats[i * inCh + c];
                    l += gains[c].left * v;
                    r += gains[c].right * v;
                }
                mixed[2 * i] = l;
                mixed[2 * i + 1] = r;
            }
            src = mixed.data();
            srcCh = 2;
        }
        // srcCh == outCh, or mono going to stereo.
        const std::size_t step = srcCh == outCh ? 1 : 2;
        const std::size_t count = n * srcCh;
        if (type == PcmType::Int16) {
            // Values beyond ±1.0 are clamped by toInt16; the float path keeps them unchanged.
            out.int16.resize(frames * outCh);
            int16_t* dst = out.int16.data() + at * outCh;
            for (std::size_t i = 0; i < count; ++i) {
                dst[i * step] = toInt16(src[i]);
                if (step == 2) dst[i * 2 + 1] = dst[i * 2];
            }
        } else {
            out.float32.resize(frames * outCh);
            float* dst = out.float32.data() + at * outCh;
            for (std::size_t i = 0; i < count; ++i) {
                dst[i * step] = src[i];
                if (step == 2) dst[i * 2 + 1] = src[i];
            }
        }
    }
    // Trims the unused tail left when a direct read filled less than its slice.
    if (type == PcmType::Int16)
        out.int16.resize(frames * outCh);
    else
        out.float32.resize(frames * outCh);
    // A read error fails only when nothing was decoded from a file claiming frames. Data read
    // before an error is kept, and a file with no frames succeeds empty.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR && frames == 0 && info.frames > 0) {
        error = sf_strerror(file.get());
        out = DecodedWav{};
        return false;
    }

    // Fields are set only here, so every failure leaves out a default DecodedWav.
    out.sampleRate = info.samplerate;
    out.channels = outChannels;
    out.fileChannels = inChannels;
    out.type = type;
    out.frames = frames;
    return true;
}

}  // namespace ronka::audio
