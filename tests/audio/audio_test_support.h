#pragma once
// Making WAV images with libsndfile and measuring what the mixer renders.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ronka::audio {
class OpenALSoundLibrary;
}

namespace ronka::test {

// A tone per channel (0 Hz: silence), or given samples.
struct ToneWav {
    int format = 0;        // libsndfile SF_FORMAT_* (container | encoding); 0: 16-bit WAV
    int rate = 44100;
    int channels = 1;
    double seconds = 1.0;
    std::vector<double> tones = {441.0};  // Hz, one per channel (the last repeats)
    double amplitude = 0.5;
};

// The samples a ToneWav describes, interleaved.
std::vector<float> toneSamples(const ToneWav& wav);
// A complete file image; throws std::runtime_error when libsndfile refuses.
std::vector<uint8_t> makeWav(const ToneWav& wav);
std::vector<uint8_t> makeWav(int format, int rate, int channels, std::span<const float> interleaved,
                             std::span<const int> channelMap = {});
std::string asString(std::span<const uint8_t> bytes);

struct Render {
    int rate = 44100;
    std::vector<float> left, right;
};
// Mixes frames more frames through a loopback library.
Render render(audio::OpenALSoundLibrary& lib, int frames);
std::vector<int16_t> render16(audio::OpenALSoundLibrary& lib, int frames);

std::span<const float> tail(const std::vector<float>& v, std::size_t skip);
double rms(std::span<const float> x);
double dB(double ratio);
double peak(std::span<const float> x);
// The largest difference between neighbouring samples: a click shows as a
// step far beyond what the signal's own slope makes.
double largestStep(std::span<const float> x);
// Frequency of a steady tone from its rising zero crossings (interpolated,
// with a hysteresis of a tenth of the peak against noise near zero).
double frequencyOf(std::span<const float> x, int rate);
// Amplitude and phase (radians, of a cosine at sample 0) of the component at
// freq, by projection over the whole span under a Hann window.
double toneAmplitude(std::span<const float> x, double freq, int rate);
double tonePhase(std::span<const float> x, double freq, int rate);

}  // namespace ronka::test
