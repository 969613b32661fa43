// The WAV loader: any bytes as a WAV image, decoded in every form the
// program asks for and made into a playing sound of the real mixer.

#include <array>
#include <memory>
#include <string>

#include "audio/openal_sound_library.h"
#include "audio/wav_decode.h"
#include "fuzz_entries.h"

namespace ronka::fuzz {

namespace {

void checkDecoded(bool ok, const audio::DecodedWav& out, const audio::WavDecodeOptions& options,
                  const std::string& error) {
    if (!ok) {
        // The user is told what is wrong with the file.
        RONKA_FUZZ_CHECK(!error.empty());
        RONKA_FUZZ_CHECK(out.frames == 0 && out.bytes() == 0);
        return;
    }
    RONKA_FUZZ_CHECK(out.sampleRate > 0);
    RONKA_FUZZ_CHECK(out.channels == 1 || out.channels == 2);
    RONKA_FUZZ_CHECK(!options.stereo || out.channels == 2);
    RONKA_FUZZ_CHECK(out.fileChannels >= out.channels || (options.stereo && out.fileChannels == 1));
    const std::size_t samples = out.frames * static_cast<std::size_t>(out.channels);
    if (out.type == audio::PcmType::Int16) {
        RONKA_FUZZ_CHECK(out.int16.size() == samples && out.float32.empty());
    } else {
        RONKA_FUZZ_CHECK(out.float32.size() == samples && out.int16.empty());
    }
    RONKA_FUZZ_CHECK(out.bytes() <= audio::kMaxDecodedBytes);
}

}  // namespace

void wavLoader(std::span<const uint8_t> data) {
    using Type = audio::WavDecodeOptions::Type;
    for (const Type type : {Type::Auto, Type::Int16, Type::Float32}) {
        for (const bool stereo : {false, true}) {
            const audio::WavDecodeOptions options{type, stereo};
            audio::DecodedWav out;
            std::string error;
            const bool ok = audio::decodeWav(data, options, out, error);
            checkDecoded(ok, out, options, error);
        }
    }

    // One mixer for the whole run: opening a device per input would
    // measure OpenAL Soft rather than the loader.
    static const std::unique_ptr<audio::OpenALSoundLibrary> lib = audio::OpenALSoundLibrary::createLoopback();
    if (!lib || !lib->isOpen()) return;
    std::string error;
    audio::SoundBuffer b = lib->dsCreateDSB(data, 1, &error);
    RONKA_FUZZ_CHECK((b == 0) == !error.empty());
    if (b == 0) return;
    // Played looping at the lowest and highest rates, a few frames each.
    std::array<float, 2 * 256> frames{};
    lib->dsPlayLooping(b);
    for (const int32_t rate : {audio::OpenALSoundLibrary::kMinRate, audio::OpenALSoundLibrary::kMaxRate}) {
        lib->dsSetFrequency(b, rate);
        RONKA_FUZZ_CHECK(lib->renderFrames(frames.data(), 256));
    }
    lib->dsFree(b);
    RONKA_FUZZ_CHECK(lib->bufferCount() == 0);
}

}  // namespace ronka::fuzz
