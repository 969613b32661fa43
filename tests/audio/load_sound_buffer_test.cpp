// LoadSoundBuffer from files on disk into the real OpenAL library.

#include "audio/load_sound_buffer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>

#include "audio/openal_sound_library.h"
#include "audio_test_support.h"
#include "fake_messages.h"
#include "temp_dir.h"

namespace ronka::audio {
namespace {

using test::makeWav;
using test::ToneWav;

// Each test gets a loopback library at 44100 Hz, a temporary folder and a message collector. put
// writes an image into the folder and returns its path, and load hands that path to
// LoadSoundBuffer, with messages receiving its warnings.
class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        lib = OpenALSoundLibrary::createLoopback(44100);
        ASSERT_TRUE(lib && lib->isOpen());
    }
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.write(name, test::asString(bytes));
        return (dir / name).string();
    }
    SoundBuffer load(const std::string& path) { return LoadSoundBuffer(*lib, messages, path, 1); }

    test::TempDir dir;
    test::FakeMessages messages;
    std::unique_ptr<OpenALSoundLibrary> lib;
};

// A missing file or folder counts as absent, not as an error: the result is 0, with no warning and
// no buffer.
TEST_F(Loader, AMissingFileGivesZeroWithoutAMessage) {
    EXPECT_EQ(load((dir / "nothing here.wav").string()), 0);
    EXPECT_EQ(load((dir / "no folder" / "x.wav").string()), 0);
    EXPECT_TRUE(messages.warnings.empty());
    EXPECT_EQ(lib->bufferCount(), 0u);
}

// Writes little-endian, low byte first; the image must already reach at + 4.
void putLe32(std::vector<uint8_t>& image, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

struct BadFile {
    const char* name;
    std::vector<uint8_t> (*make)();
};

// Produces 4096 bytes from a fixed seed, so every run writes the same content; each byte is the
// top byte of the 32-bit state.
std::vector<uint8_t> garbage() {
    std::vector<uint8_t> v(4096);
    uint32_t x = 12345;
    for (auto& b : v) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    return v;
}
// Cuts the image to 30 bytes, which ends inside the 44-byte header.
std::vector<uint8_t> truncatedHeader() {
    auto v = makeWav(ToneWav{});
    v.resize(30);
    return v;
}
// The data chunk now holds 1000 bytes fewer than its header declares.
std::vector<uint8_t> cutShort() {
    auto v = makeWav(ToneWav{});
    v.resize(v.size() - 1000);
    return v;
}
// 28 frames are 56 data bytes after a 44-byte header. The RIFF size at offset 4 and the data size
// at offset 40 are then rewritten to claim about two gigabytes that the file lacks.
std::vector<uint8_t> claimsTwoGigabytes() {
    auto v = makeWav(0, 44100, 1, std::vector<float>(28, 0.25f));  // 100 bytes
    putLe32(v, 4, 0x7FFFFFF0u);
    putLe32(v, 40, 0x7FFFFFC0u);
    return v;
}
std::vector<uint8_t> emptyFile() { return {}; }
// A well-formed AIFF saved under a .wav name is expected to be refused like the damaged files.
std::vector<uint8_t> aiff() { return makeWav(ToneWav{SF_FORMAT_AIFF | SF_FORMAT_PCM_16}); }

class UnreadableFile : public Loader, public ::testing::WithParamInterface<BadFile> {};

// rfind from 0 matches only at the start, so the warning must begin with the file name and ': ',
// and the size check demands text after it.
TEST_P(UnreadableFile, GivesZeroAndOneWarningNamingTheFile) {
    const std::string file = std::string(GetParam().name) + ".wav";
    EXPECT_EQ(load(put(file, GetParam().make())), 0);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].rfind(file + ": ", 0), 0u) << messages.warnings[0];
    EXPECT_GT(messages.warnings[0].size(), file.size() + 2);
    EXPECT_EQ(lib->bufferCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile,
                         ::testing::Values(BadFile{"garbage", garbage}, BadFile{"truncated_header", truncatedHeader},
                                           BadFile{"cut_short", cutShort},
                                           BadFile{"claims_two_gigabytes", claimsTwoGigabytes},
                                           BadFile{"empty", emptyFile}, BadFile{"aiff", aiff}),
                         [](const auto& p) { return std::string(p.param.name); });

// A folder with that name exists, so unlike a missing path it earns a warning.
TEST_F(Loader, AFolderInPlaceOfTheFileIsReported) {
    std::filesystem::create_directories(dir / "folder.wav");
    EXPECT_EQ(load((dir / "folder.wav").string()), 0);
    EXPECT_EQ(messages.warnings.size(), 1u);
}

// A header with no frames still gives a buffer; looping it renders silence and leaves it stopped.
TEST_F(Loader, AWavWithNoFramesLoadsAsASilentSound) {
    SoundBuffer b = load(put("empty_data.wav", makeWav(0, 44100, 2, {})));
    EXPECT_NE(b, 0);
    EXPECT_TRUE(messages.warnings.empty());
    lib->dsPlayLooping(b);
    EXPECT_EQ(test::peak(test::render(*lib, 2048).left), 0.0);
    EXPECT_FALSE(lib->dsIsPlaying(b));
}

// ---- every variant loads and plays at its own pitch -------------------------

// Each encoding once, each recording rate once, mono and stereo both.
struct FileCase {
    const char* name;
    int format;
    int rate;
    int channels;
    double levelTolerance;  // the codec's own error on the RMS of the tone
};

class FileVariant : public Loader, public ::testing::WithParamInterface<FileCase> {};

// Plays the recording once from its start at rate and returns the first half
// second of the mix. The recording lasts a second, so even at 1.5 times its
// rate neither its end nor a block codec's padding is reached.
test::Render playFromTheStart(OpenALSoundLibrary& lib, SoundBuffer b, int rate) {
    // Setting the rate before dsPlay makes the whole render play at it; 22050 frames are half a
    // second of the 44100 Hz mix.
    lib.dsSetFrequency(b, rate);
    lib.dsPlay(b);
    auto out = test::render(lib, 22050);
    lib.dsStop(b);
    return out;
}

TEST_P(FileVariant, LoadsAndPlaysAtTheRightPitchAndLevel) {
    const FileCase& c = GetParam();
    ToneWav wav;
    wav.format = c.format;
    wav.rate = c.rate;
    wav.channels = c.channels;
    wav.tones = {441.0, 882.0};  // left and right differ in stereo
    wav.seconds = 1.0;
    SoundBuffer b = load(put(std::string(c.name) + ".wav", makeWav(wav)));
    ASSERT_NE(b, 0) << (messages.warnings.empty() ? "" : messages.warnings[0]);
    EXPECT_TRUE(messages.warnings.empty());

    // OpenAL Soft steps through a recording in 1/4096 of a mixer sample, so
    // a rate is played up to half a step off: 0.05% at 12000 Hz into 44100.
    constexpr std::size_t kSkip = 512;  // the limiter's look-ahead and the codecs' start-up
    // A mono file carries only the first tone, and it plays on both sides.
    const double rightHz = c.channels == 2 ? 882.0 : 441.0;
    // The rate is truncated to int: 11025 * 1.5 gives 16537, so 441 Hz becomes about 661.5 Hz.
    for (const double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        const auto out = playFromTheStart(*lib, b, static_cast<int>(c.rate * factor));
        const auto l = test::tail(out.left, kSkip), r = test::tail(out.right, kSkip);
        // The tolerance 6e-4 is relative, 0.06%, just above the half-step error of 0.05%: 0.26 Hz
        // at 441 Hz.
        EXPECT_NEAR(test::frequencyOf(l, out.rate), 441.0 * factor, 441.0 * factor * 6e-4);
        EXPECT_NEAR(test::frequencyOf(r, out.rate), rightHz * factor, rightHz * factor * 6e-4);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
        EXPECT_NEAR(test::rms(l), 0.5 / std::sqrt(2.0), c.levelTolerance);
        EXPECT_NEAR(test::rms(r), 0.5 / std::sqrt(2.0), c.levelTolerance);
        if (c.channels == 1) {
            // Mono must come out identical on both sides, sample for sample.
            EXPECT_EQ(out.left, out.right);
        }
    }
}

// Each container and encoding is paired with a different rate and channel count. The lossy
// encodings get wider level tolerances, up to 0.05 for GSM 6.10.
INSTANTIATE_TEST_SUITE_P(
    Encodings, FileVariant,
    ::testing::Values(FileCase{"u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 0.005},
                      FileCase{"s16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.005},
                      FileCase{"s24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 2, 0.005},
                      FileCase{"s32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 48000, 1, 0.005},
                      FileCase{"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 88200, 2, 0.005},
                      FileCase{"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 32000, 1, 0.005},
                      FileCase{"wavex_s16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 11025, 2, 0.005},
                      FileCase{"rf64_s24", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 22050, 1, 0.005},
                      FileCase{"w64_float", SF_FORMAT_W64 | SF_FORMAT_FLOAT, 48000, 2, 0.005},
                      FileCase{"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 0.01},
                      FileCase{"alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 8000, 2, 0.01},
                      FileCase{"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 2, 0.02},
                      FileCase{"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 11025, 1, 0.02},
                      FileCase{"gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, 0.05}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ronka::audio
