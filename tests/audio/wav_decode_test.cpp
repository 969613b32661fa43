/*
 * Tests decodeWav against WAV images built in memory by the shared test support, comparing what
 * comes out with the samples that went in. The cases cover integer and float PCM, forced output
 * types, mono widened to stereo, compressed encodings, downmix of more than two channels, and
 * damaged or oversized headers. asFloat and channel put decoded results in a form that compares
 * directly with the written doubles. putLe32, putLe64 and dataChunkAt patch header fields in
 * finished images to fake damage without hand-writing whole files.
 */
#include "audio/wav_decode.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>

#include "audio_test_support.h"

namespace ronka::audio {
namespace {

using test::makeWav;
using test::ToneWav;

// Float32 results come back unchanged. Int16 results are divided by 32768, so -32768 maps to
// exactly -1.0 and 32767 to about 0.99997, which puts both types on the scale of the written
// samples.
std::vector<float> asFloat(const DecodedWav& d) {
    if (d.type == PcmType::Float32) return d.float32;
    std::vector<float> out;
    out.reserve(d.int16.size());
    for (int16_t v : d.int16) out.push_back(static_cast<float>(v) / 32768.0f);
    return out;
}

// Takes every channels-th sample starting at index c. With two channels and c = 1 it keeps indices
// 1, 3, 5 and so on, which is the right side of an interleaved stereo buffer.
std::vector<float> channel(const std::vector<float>& interleaved, int channels, int c) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(c); i < interleaved.size(); i += static_cast<std::size_t>(channels))
        out.push_back(interleaved[i]);
    return out;
}

// Writes v little-endian, so 0x7FFFFFF0 lands as F0 FF FF 7F. The caller must leave four bytes in
// range from at.
void putLe32(std::vector<uint8_t>& image, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Starts past the 12-byte RIFF, size and WAVE header and returns the first offset holding the
// bytes "data". Since no match can sit below 12, returning 0 means the tag was not found.
std::size_t dataChunkAt(const std::vector<uint8_t>& image) {
    for (std::size_t i = 12; i + 8 <= image.size(); ++i)
        if (std::memcmp(image.data() + i, "data", 4) == 0) return i;
    return 0;
}

// ---- every integer and float PCM encoding keeps its samples ---------------

// Each encoding once, mono and stereo taking turns (the channel handling
// does not depend on the encoding).
struct PcmCase {
    const char* name;
    // A libsndfile subtype flag, ORed with SF_FORMAT_WAV when the test builds the image.
    int encoding;
    int channels;
    PcmType type;       // what Auto picks
    double tolerance;   // largest difference from the written samples
};

class PcmVariant : public ::testing::TestWithParam<PcmCase> {};

// Two tones at 22050 Hz for a quarter second. The frame count must equal the written sample count
// divided by the channels, and the largest sample error over every sample must stay within the
// case's tolerance.
TEST_P(PcmVariant, DecodesTheSamplesWritten) {
    const PcmCase& c = GetParam();
    ToneWav wav;
    wav.format = SF_FORMAT_WAV | c.encoding;
    wav.rate = 22050;
    wav.channels = c.channels;
    wav.seconds = 0.25;
    wav.tones = {441.0, 882.0};
    const auto written = test::toneSamples(wav);

    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(makeWav(wav), {}, d, error)) << error;
    EXPECT_EQ(d.sampleRate, 22050);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.fileChannels, c.channels);
    EXPECT_EQ(d.type, c.type);
    ASSERT_EQ(d.frames, written.size() / static_cast<std::size_t>(c.channels));
    const auto got = asFloat(d);
    ASSERT_EQ(got.size(), written.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::fabs(double(got[i]) - written[i]));
    EXPECT_LE(worst, c.tolerance);
}

// Each tolerance is one quantisation step of the encoding, times 1.01 for slack: 1/128 for 8 bits,
// 1/32768 for 16, 1/8388608 for 24. Float must come back exact. Auto keeps 8- and 16-bit sources
// as Int16 and gives Float32 for 24 bits and wider.
INSTANTIATE_TEST_SUITE_P(
    Encodings, PcmVariant,
    ::testing::Values(PcmCase{"u8_mono", SF_FORMAT_PCM_U8, 1, PcmType::Int16, 1.01 / 128},
                      PcmCase{"s16_stereo", SF_FORMAT_PCM_16, 2, PcmType::Int16, 1.01 / 32768},
                      PcmCase{"s24_mono", SF_FORMAT_PCM_24, 1, PcmType::Float32, 1.01 / 8388608},
                      PcmCase{"s32_stereo", SF_FORMAT_PCM_32, 2, PcmType::Float32, 1e-7},
                      PcmCase{"float_mono", SF_FORMAT_FLOAT, 1, PcmType::Float32, 0.0},
                      PcmCase{"double_stereo", SF_FORMAT_DOUBLE, 2, PcmType::Float32, 1e-7}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WavDecode, ForcedTypesConvertBothWays) {
    ToneWav wav;
    wav.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    wav.amplitude = 0.75;
    const auto image = makeWav(wav);
    const auto written = test::toneSamples(wav);

    DecodedWav d;
    std::string error;
    // The second option field is false here; the mono test sets it true to get two channels. Every
    // 37th sample is checked, and a forced Int16 sample must lie within one step of written *
    // 32768.
    ASSERT_TRUE(decodeWav(image, {WavDecodeOptions::Type::Int16, false}, d, error)) << error;
    ASSERT_EQ(d.type, PcmType::Int16);
    ASSERT_EQ(d.int16.size(), written.size());
    for (std::size_t i = 0; i < written.size(); i += 37)
        EXPECT_NEAR(d.int16[i], written[i] * 32768.0, 1.0) << i;

    wav.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    ASSERT_TRUE(decodeWav(makeWav(wav), {WavDecodeOptions::Type::Float32, false}, d, error)) << error;
    ASSERT_EQ(d.type, PcmType::Float32);
    // libsndfile writes floats to 16 bits scaled by 32767 and reads them back
    // divided by 32768, so the sample comes back up to 0.75/32768 small, plus
    // half a step of rounding.
    for (std::size_t i = 0; i < written.size(); i += 37)
        EXPECT_NEAR(d.float32[i], written[i], 1.26 / 32768) << i;
}

// Forcing Int16 on float input clamps to the 16-bit range: 1.5 gives 32767, -1.5 and -2.0 give
// -32768, and 0.5 scales to 16384 = 0.5 * 32768.
TEST(WavDecode, FloatAboveFullScaleSaturatesInSixteenBits) {
    const std::vector<float> hot = {1.5f, -1.5f, 0.5f, -2.0f};
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(makeWav(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, hot), {WavDecodeOptions::Type::Int16, false},
                          d, error))
        << error;
    EXPECT_EQ(d.int16, (std::vector<int16_t>{32767, -32768, 16384, -32768}));
}

// The default ToneWav is mono, so fileChannels stays 1 while channels reports 2. Each interleaved
// pair must hold identical values, each within one step of the written sample.
TEST(WavDecode, MonoCanComeBackAsTwoEqualChannels) {
    ToneWav wav;
    const auto written = test::toneSamples(wav);
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(makeWav(wav), {WavDecodeOptions::Type::Auto, true}, d, error)) << error;
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.fileChannels, 1);
    ASSERT_EQ(d.int16.size(), 2 * written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(d.int16[2 * i], d.int16[2 * i + 1]);
        ASSERT_NEAR(d.int16[2 * i], written[i] * 32768.0, 1.0);
    }
}

// ---- compressed encodings a WAV file can carry -----------------------------

struct CodecCase {
    const char* name;
    int encoding;
    int rate;
};

class CompressedVariant : public ::testing::TestWithParam<CodecCase> {};

// At least c.rate frames must come out, and at most 2048 beyond that allow for a padded final
// block. The first 200 frames are skipped before measuring, so codec start-up does not count. A
// 0.5-amplitude sine has an RMS of 0.5 / sqrt(2), about 0.354.
TEST_P(CompressedVariant, DecodesToTheToneWritten) {
    const auto& c = GetParam();
    ToneWav wav;
    wav.format = SF_FORMAT_WAV | c.encoding;
    wav.rate = c.rate;
    wav.tones = {441.0};
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(makeWav(wav), {}, d, error)) << error;
    EXPECT_EQ(d.type, PcmType::Int16);
    EXPECT_EQ(d.sampleRate, c.rate);
    // Block codecs fill up their last block (GSM 6.10 with 320 frames of
    // whatever its decoder makes of the padding), so only the second written
    // is measured.
    ASSERT_GE(d.frames, static_cast<std::size_t>(c.rate));
    EXPECT_LE(d.frames, static_cast<std::size_t>(c.rate) + 2048);
    const auto all = asFloat(d);
    const auto x = std::span<const float>(all).first(static_cast<std::size_t>(c.rate));
    EXPECT_NEAR(test::frequencyOf(x.subspan(200), c.rate), 441.0, 0.2);
    EXPECT_NEAR(test::rms(x.subspan(200)), 0.5 / std::sqrt(2.0), 0.05);
}

// The mu-law, A-law and GSM 6.10 cases are written at 8000 Hz, and the two ADPCM cases at 22050
// Hz.
INSTANTIATE_TEST_SUITE_P(Codecs, CompressedVariant,
                         ::testing::Values(CodecCase{"ulaw", SF_FORMAT_ULAW, 8000},
                                           CodecCase{"alaw", SF_FORMAT_ALAW, 8000},
                                           CodecCase{"ima_adpcm", SF_FORMAT_IMA_ADPCM, 22050},
                                           CodecCase{"ms_adpcm", SF_FORMAT_MS_ADPCM, 22050},
                                           CodecCase{"gsm610", SF_FORMAT_GSM610, 8000}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- more than two channels ------------------------------------------------

struct DownmixCase {
    const char* name;
    int channels;
    std::vector<int> map;  // empty: no map in the file (WAVE default order)
    int lit;               // the one channel that carries the tone
    double left, right;    // expected output gains
};

class Downmix : public ::testing::TestWithParam<DownmixCase> {};

// Only channel c.lit carries a 0.5-amplitude 441 Hz sine, and every other channel is zero. The
// measured amplitude on each side, divided by 0.5, is therefore the gain the downmix gives that
// one channel.
TEST_P(Downmix, SendsEachChannelToItsSide) {
    const auto& c = GetParam();
    const std::size_t frames = 4410;
    std::vector<float> samples(frames * static_cast<std::size_t>(c.channels), 0.0f);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(c.lit)] =
            static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 441.0 * double(i) / 44100.0));
    // A channel map can only be stored in WAVE_FORMAT_EXTENSIBLE (WAVEX). Without a map, a plain
    // WAV leaves the decoder to assume the default order.
    const int format = (c.map.empty() ? SF_FORMAT_WAV : SF_FORMAT_WAVEX) | SF_FORMAT_FLOAT;
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(makeWav(format, 44100, c.channels, samples, c.map), {}, d, error)) << error;
    ASSERT_EQ(d.channels, 2);
    EXPECT_EQ(d.fileChannels, c.channels);
    ASSERT_EQ(d.frames, frames);
    const auto l = channel(d.float32, 2, 0), r = channel(d.float32, 2, 1);
    EXPECT_NEAR(test::toneAmplitude(l, 441.0, 44100), 0.5 * c.left, 1e-4);
    EXPECT_NEAR(test::toneAmplitude(r, 441.0, 44100), 0.5 * c.right, 1e-4);
}

// 5.1 in WAVE order: the left side sums 1 + 0.707 (centre) + 0.707 (rear), so
// every gain is scaled by 1 / 2.414.
constexpr double k51 = 1.0 / (1.0 + 2.0 * 0.70710678);
// Left, right, centre, LFE: each side sums 1 + 0.707.
constexpr double kWithCentre = 1.0 / (1.0 + 0.70710678);
// (libsndfile's WAVE_FORMAT_EXTENSIBLE writer names the front channels
// LEFT, RIGHT and CENTER, and reads them back so.)
const std::vector<int> kQuadWithCentre = {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER,
                                          SF_CHANNEL_MAP_LFE};
// Front and rear pairs: each side sums 1 + 0.707.
constexpr double kQuadRear = 0.70710678 / (1.0 + 0.70710678);

// In numbers, k51 is about 0.4142. Front left gives left 0.4142, the centre gives about 0.2929 on
// both sides, and the LFE reaches neither side. With no map, a four-channel file treats channels 2
// and 3 as the rear pair, so the lit rear left lands on the left at 0.707 / 1.707, about 0.414.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Downmix,
    ::testing::Values(DownmixCase{"five_one_front_left", 6, {}, 0, k51, 0.0},
                      DownmixCase{"five_one_front_right", 6, {}, 1, 0.0, k51},
                      DownmixCase{"five_one_centre", 6, {}, 2, 0.70710678 * k51, 0.70710678 * k51},
                      DownmixCase{"five_one_lfe", 6, {}, 3, 0.0, 0.0},
                      DownmixCase{"five_one_rear_left", 6, {}, 4, 0.70710678 * k51, 0.0},
                      DownmixCase{"five_one_rear_right", 6, {}, 5, 0.0, 0.70710678 * k51},
                      // WAVE_FORMAT_EXTENSIBLE lists the channels in the fixed order of its
                      // mask bits; this mask makes the third and fourth of four channels
                      // centre and LFE where a file without one has the rear pair.
                      DownmixCase{"mapped_centre_third", 4, kQuadWithCentre, 2, 0.70710678 * kWithCentre, 0.70710678 * kWithCentre},
                      DownmixCase{"mapped_lfe_fourth", 4, kQuadWithCentre, 3, 0.0, 0.0},
                      DownmixCase{"unmapped_quad_rear_left", 4, {}, 2, kQuadRear, 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

// Eight channels hold the same 0.999 signal, so an unscaled sum would far exceed full scale. The
// peak must stay at or below 1.0, yet above 0.5 so the signal has not been squashed away.
TEST(WavDecode, DownmixOfTheSameFullScaleSignalEverywhereStaysInRange) {
    const std::size_t frames = 1000;
    std::vector<float> samples(frames * 8, 0.999f);
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(makeWav(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 8, samples), {}, d, error)) << error;
    EXPECT_LE(test::peak(d.float32), 1.0);
    EXPECT_GT(test::peak(d.float32), 0.5);
}

// ---- damaged and hostile images -------------------------------------------

TEST(WavDecode, ZeroFramesIsAnEmptySound) {
    // Format 0 lets the support pick its default WAV encoding. An image with no samples still
    // decodes, with zero frames and zero bytes, and keeps its rate.
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(makeWav(0, 44100, 1, {}), {}, d, error)) << error;
    EXPECT_EQ(d.frames, 0u);
    EXPECT_EQ(d.bytes(), 0u);
    EXPECT_EQ(d.sampleRate, 44100);
}

// 28 samples at 16 bits make 56 data bytes, and with the 44-byte header that gives 100. Both the
// RIFF size and the data size are then raised to about 2 GB, so the decoder has to notice that the
// image runs out.
std::vector<uint8_t> claimingTwoGigabytes() {
    // A 16-bit mono header whose data chunk claims 2 GB, in a 100-byte file.
    auto image = makeWav(0, 44100, 1, std::vector<float>(28, 0.25f));
    EXPECT_EQ(image.size(), 100u);
    putLe32(image, 4, 0x7FFFFFF0u);
    putLe32(image, dataChunkAt(image) + 4, 0x7FFFFFC0u);
    return image;
}

// Halving the default tone image keeps a valid header over a data chunk that ends early.
std::vector<uint8_t> cutInHalf() {
    auto image = makeWav(ToneWav{});
    image.resize(image.size() / 2);
    return image;
}

// Keeping 20 bytes stops inside the fmt chunk, and keeping 12 leaves only the RIFF/WAVE header.
std::vector<uint8_t> headerOnly(std::size_t bytes) {
    auto image = makeWav(ToneWav{});
    image.resize(bytes);
    return image;
}

// Copies the characters without the terminating zero.
std::vector<uint8_t> text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

struct BadImage {
    const char* name;
    std::vector<uint8_t> image;
    const char* says;  // part of the error text
};

class UnreadableImage : public ::testing::TestWithParam<BadImage> {};

// A refused image must leave d with no frames and both sample vectors empty. A says of "" matches
// any error text, so those cases only require that decoding fails.
TEST_P(UnreadableImage, IsRefusedWithAReason) {
    const auto& c = GetParam();
    DecodedWav d;
    std::string error;
    EXPECT_FALSE(decodeWav(c.image, {}, d, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(d.frames, 0u);
    EXPECT_TRUE(d.int16.empty() && d.float32.empty());
}

// "ormat" matches the error text whether it starts with a capital or not.
INSTANTIATE_TEST_SUITE_P(
    Images, UnreadableImage,
    ::testing::Values(BadImage{"empty", {}, "empty"},
                      BadImage{"garbage", text("this is a text file and no sound at all, whatever its name"),
                               "ormat"},
                      BadImage{"truncated_header", headerOnly(20), ""},
                      BadImage{"riff_only", headerOnly(12), ""},
                      BadImage{"cut_in_half", cutInHalf(), "cut short"},
                      BadImage{"claims_two_gigabytes", claimingTwoGigabytes(), "cut short"},
                      BadImage{"aiff", makeWav(ToneWav{SF_FORMAT_AIFF | SF_FORMAT_PCM_16}), "not a WAV file"}),
    [](const auto& p) { return std::string(p.param.name); });

// Both size fields are set to 0xFFFFFFFF, as a stream writer leaves them when it does not know the
// length. Half a second yields 22050 frames, which matches 0.5 * 44100. The capacity bound, at
// most twice the size plus 8192 samples, shows nothing was reserved from the claimed length.
TEST(WavDecode, StreamingPlaceholderLengthUsesTheDataPresent) {
    ToneWav wav;
    wav.seconds = 0.5;
    auto image = makeWav(wav);
    putLe32(image, 4, 0xFFFFFFFFu);
    putLe32(image, dataChunkAt(image) + 4, 0xFFFFFFFFu);
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(image, {}, d, error)) << error;
    EXPECT_EQ(d.frames, 22050u);
    EXPECT_LE(d.int16.capacity(), 2 * d.int16.size() + 8192);
}

// The 64-bit containers keep their lengths in 64-bit fields, so a damaged
// header can claim far more than any memory. The decoder must use what the
// image holds and reserve no more than that.
void putLe64(std::vector<uint8_t>& image, std::size_t at, uint64_t v) {
    // Writes v as eight little-endian bytes starting at at.
    for (int i = 0; i < 8; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

struct HugeClaim {
    const char* name;
    int format;
    void (*claim)(std::vector<uint8_t>& image);
};

class HugeLengthClaim : public ::testing::TestWithParam<HugeClaim> {};

// Either outcome passes. The decoder may return at most the 441 real frames in under 64 KiB of
// sample storage, or it may refuse with a message and zero frames.
TEST_P(HugeLengthClaim, UsesOnlyTheDataPresent) {
    ToneWav wav;
    wav.format = GetParam().format;
    wav.seconds = 0.01;  // 441 frames
    auto image = makeWav(wav);
    GetParam().claim(image);
    DecodedWav d;
    std::string error;
    if (decodeWav(image, {}, d, error)) {
        EXPECT_LE(d.frames, 441u);
        EXPECT_LE(d.int16.capacity() * sizeof(int16_t) + d.float32.capacity() * sizeof(float), 64u * 1024u);
    } else {
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(d.frames, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, HugeLengthClaim,
    ::testing::Values(HugeClaim{"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16,
                                [](std::vector<uint8_t>& image) {
                                    // ds64: RIFF size, data size, sample count.
                                    ASSERT_EQ(std::memcmp(image.data() + 12, "ds64", 4), 0);
                                    // The ds64 tag sits at 12 and its own size at 16, followed by
                                    // the RIFF size at 20, the data size at 28 and the sample
                                    // count at 36. Each is set to 2^50 or 2^49.
                                    putLe64(image, 20, uint64_t{1} << 50);
                                    putLe64(image, 28, uint64_t{1} << 50);
                                    putLe64(image, 36, uint64_t{1} << 49);
                                }},
                      HugeClaim{"wave64", SF_FORMAT_W64 | SF_FORMAT_PCM_16,
                                [](std::vector<uint8_t>& image) {
                                    // The riff and data chunks' 64-bit sizes follow their GUIDs.
                                    putLe64(image, 16, uint64_t{1} << 50);
                                    // Wave64 chunk GUIDs begin with the ASCII tag, so the search
                                    // finds the data chunk's GUID. Its 64-bit size follows 16
                                    // bytes later.
                                    const std::size_t data = dataChunkAt(image);
                                    ASSERT_NE(data, 0u);
                                    putLe64(image, data + 16, uint64_t{1} << 50);
                                }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WavDecode, OddChunkSizesAreNotMistakenForTruncation) {
    // A LIST chunk of odd length (with its pad byte) before the data.
    ToneWav wav;
    wav.seconds = 0.1;
    const auto plain = makeWav(wav);
    const std::size_t data = dataChunkAt(plain);
    std::vector<uint8_t> image(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(data));
    // A LIST of declared length 3 holds "abc" plus one pad byte, so the chunk takes 12 bytes. A
    // reader that skips only 3 bytes after the header would then land one byte short of the data
    // tag.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    image.insert(image.end(), std::begin(list), std::end(list));
    image.insert(image.end(), plain.begin() + static_cast<std::ptrdiff_t>(data), plain.end());
    // The RIFF size counts everything after its own 8-byte header, so it must grow by the 12
    // inserted bytes. The expected result is 0.1 s, or 4410 frames.
    putLe32(image, 4, static_cast<uint32_t>(image.size() - 8));
    DecodedWav d;
    std::string error;
    ASSERT_TRUE(decodeWav(image, {}, d, error)) << error;
    EXPECT_EQ(d.frames, 4410u);
}

}  // namespace
}  // namespace ronka::audio
