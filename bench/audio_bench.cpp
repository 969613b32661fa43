// Cost of the OpenAL sound library: offline mixing of a full engine's worth
// of looping voices, single parameter changes, and loading a WAV file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "audio/load_sound_buffer.h"
#include "audio/openal_sound_library.h"

namespace {

using ronka::audio::OpenALSoundLibrary;
using ronka::audio::SoundBuffer;

void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 16-bit WAV of a buzzy engine-like tone (fundamental plus harmonics).
std::vector<uint8_t> engineWav(int rate, int channels, std::size_t frames, double hz) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * static_cast<std::size_t>(channels) * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rate), 4);
    putLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataBytes, 4);
    for (std::size_t i = 0; i < frames; ++i) {
        double v = 0.0;
        for (int h = 1; h <= 8; ++h)
            v += std::sin(2.0 * std::numbers::pi * hz * h * static_cast<double>(i) / rate) / h;
        const auto s = static_cast<int16_t>(std::lround(v * 0.25 * 32767.0));
        for (int c = 0; c < channels; ++c) putLe(out, static_cast<uint16_t>(s), 2);
    }
    return out;
}

class NoMessages : public ronka::Messages {
public:
    void warning(const std::string&) override {}
    void inform(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

// Looping voices (32 is a full car: eight engine bands, drivetrain,
// effects) whose rates all change before every 10 ms block, as a datagram
// would make them. audio_s_per_cpu_s is how many seconds of the mix one CPU
// second renders; voice_s_per_cpu_s the same per voice, so the cost of one
// voice is its inverse.
void BM_MixLoopingVoices(benchmark::State& state) {
    constexpr int kRate = 44100;
    constexpr int kBlock = 441;
    const int voiceCount = static_cast<int>(state.range(0));
    auto lib = OpenALSoundLibrary::createLoopback(kRate);
    std::vector<SoundBuffer> voices;
    for (int i = 0; i < voiceCount; ++i) {
        const int channels = i % 4 == 3 ? 2 : 1;
        voices.push_back(lib->dsCreateDSB(engineWav(kRate, channels, kRate, 55.0 + i), 1, nullptr));
        lib->dsPlayLoopingEx(voices.back(), -1200, 0, 0);
    }
    std::vector<float> out(2 * kBlock);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> rate(22050, 120000);
    int64_t frames = 0;
    for (auto _ : state) {
        {
            ronka::audio::Batch batch(*lib);
            for (SoundBuffer v : voices) lib->dsSetFrequency(v, rate(rng));
        }
        lib->renderFrames(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        frames += kBlock;
    }
    const double seconds = static_cast<double>(frames) / kRate;
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["voice_s_per_cpu_s"] = benchmark::Counter(seconds * voiceCount, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_MixLoopingVoices)->Arg(1)->Arg(32);

void BM_SetVolume(benchmark::State& state) {
    auto lib = OpenALSoundLibrary::createLoopback();
    SoundBuffer b = lib->dsCreateDSB(engineWav(44100, 1, 4410, 110.0), 1, nullptr);
    lib->dsPlayLooping(b);
    int32_t v = 0;
    for (auto _ : state) {
        lib->dsSetVolume(b, v);
        v = v == 0 ? -2500 : 0;
    }
}
BENCHMARK(BM_SetVolume);

void BM_SetFrequency(benchmark::State& state) {
    auto lib = OpenALSoundLibrary::createLoopback();
    SoundBuffer b = lib->dsCreateDSB(engineWav(44100, 1, 4410, 110.0), 1, nullptr);
    lib->dsPlayLooping(b);
    int32_t r = 44100;
    for (auto _ : state) {
        lib->dsSetFrequency(b, r);
        r = r == 44100 ? 61234 : 44100;
    }
}
BENCHMARK(BM_SetFrequency);

// A 2 MB 16-bit stereo WAV (about 11.9 s) read, decoded and handed to OpenAL.
void BM_LoadSoundBuffer2MB(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "ronka-bench-2mb.wav";
    const auto image = engineWav(44100, 2, (2u << 20) / 4, 110.0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
    auto lib = OpenALSoundLibrary::createLoopback();
    NoMessages messages;
    for (auto _ : state) {
        SoundBuffer b = ronka::audio::LoadSoundBuffer(*lib, messages, path.string(), 1);
        if (b == 0) state.SkipWithError("load failed");
        lib->dsFree(b);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSoundBuffer2MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
