/*
 * Builds audio file images in memory and measures rendered mixes for the audio tests. makeWav has
 * libsndfile write through virtual I/O callbacks into a Sink's byte vector, so no file touches
 * disk, and toneSamples supplies the sines a ToneWav describes. render and render16 pull frames
 * from a loopback OpenALSoundLibrary, and render splits the interleaved stereo into left and
 * right. The other functions reduce a span of samples to one number: level, largest step, pitch
 * from zero crossings, or amplitude and phase at one frequency.
 */
#include "audio_test_support.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "audio/openal_sound_library.h"

namespace ronka::test {

namespace {

// Backing store for libsndfile's virtual I/O. After a seek, pos may pass the end, and a write
// there zero-fills the gap by resizing.
struct Sink {
    std::vector<uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t sinkLength(void* u) { return static_cast<sf_count_t>(static_cast<Sink*>(u)->bytes.size()); }
// A negative target clamps to 0, and any whence other than SEEK_CUR or SEEK_END counts from the
// start.
sf_count_t sinkSeek(sf_count_t off, int whence, void* u) {
    auto* s = static_cast<Sink*>(u);
    const sf_count_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? sinkLength(u) : 0;
    s->pos = std::max<sf_count_t>(0, base + off);
    return s->pos;
}
// Reads at most what lies between pos and the end, so a read at or past the end returns 0.
sf_count_t sinkRead(void* ptr, sf_count_t count, void* u) {
    auto* s = static_cast<Sink*>(u);
    const sf_count_t avail = std::max<sf_count_t>(0, sinkLength(u) - s->pos);
    const sf_count_t n = std::min(count, avail);
    std::memcpy(ptr, s->bytes.data() + s->pos, static_cast<std::size_t>(n));
    s->pos += n;
    return n;
}
sf_count_t sinkWrite(const void* ptr, sf_count_t count, void* u) {
    auto* s = static_cast<Sink*>(u);
    const auto end = static_cast<std::size_t>(s->pos + count);
    if (end > s->bytes.size()) s->bytes.resize(end);
    std::memcpy(s->bytes.data() + s->pos, ptr, static_cast<std::size_t>(count));
    s->pos += count;
    return count;
}
sf_count_t sinkTell(void* u) { return static_cast<Sink*>(u)->pos; }

}  // namespace

std::vector<float> toneSamples(const ToneWav& wav) {
    // The frame count is seconds * rate, rounded, so 1.0 s at 44100 Hz gives 44100 frames; channel
    // c of frame i sits at i * ch + c.
    const auto frames = static_cast<std::size_t>(std::llround(wav.seconds * wav.rate));
    const auto ch = static_cast<std::size_t>(wav.channels);
    std::vector<float> out(frames * ch);
    for (std::size_t c = 0; c < ch; ++c) {
        // Channels beyond the list reuse its last tone; an empty list or a 0 Hz tone gives
        // silence, since sin(0) is 0.
        const double f = wav.tones.empty() ? 0.0 : wav.tones[std::min(c, wav.tones.size() - 1)];
        for (std::size_t i = 0; i < frames; ++i)
            out[i * ch + c] = static_cast<float>(
                wav.amplitude * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / wav.rate));
    }
    return out;
}

std::vector<uint8_t> makeWav(int format, int rate, int channels, std::span<const float> interleaved,
                             std::span<const int> channelMap) {
    Sink sink;
    SF_VIRTUAL_IO vio{sinkLength, sinkSeek, sinkRead, sinkWrite, sinkTell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format ? format : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open_virtual(&vio, SFM_WRITE, &info, &sink);
    // There is no handle yet, so sf_strerror(nullptr) reports why the open failed.
    if (!f) throw std::runtime_error(std::string("libsndfile: ") + sf_strerror(nullptr));
    if (!channelMap.empty() &&
        sf_command(f, SFC_SET_CHANNEL_MAP_INFO, const_cast<int*>(channelMap.data()),
                   static_cast<int>(channelMap.size_bytes())) != SF_TRUE) {
        sf_close(f);
        throw std::runtime_error("libsndfile cannot store this channel map");
    }
    // The integer division drops a trailing partial frame.
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    const sf_count_t written = sf_writef_float(f, interleaved.data(), frames);
    // The handle is closed before the count check so it is released even on a short write, and
    // before returning so the image holds everything libsndfile writes on closing.
    sf_close(f);
    if (written != frames) throw std::runtime_error("libsndfile wrote fewer frames");
    return sink.bytes;
}

std::vector<uint8_t> makeWav(const ToneWav& wav) {
    const auto samples = toneSamples(wav);
    return makeWav(wav.format, wav.rate, wav.channels, samples);
}

std::string asString(std::span<const uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Render render(audio::OpenALSoundLibrary& lib, int frames) {
    // Holds two interleaved floats per frame; renderFrames returns false when the library has no
    // loopback device.
    std::vector<float> mix(std::size_t{2} * static_cast<std::size_t>(frames));
    if (!lib.renderFrames(mix.data(), frames)) throw std::runtime_error("not a loopback library");
    Render r;
    r.rate = lib.sampleRate();
    r.left.resize(static_cast<std::size_t>(frames));
    r.right.resize(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        r.left[i] = mix[2 * i];
        r.right[i] = mix[2 * i + 1];
    }
    return r;
}

std::vector<int16_t> render16(audio::OpenALSoundLibrary& lib, int frames) {
    std::vector<int16_t> mix(std::size_t{2} * static_cast<std::size_t>(frames));
    if (!lib.renderFrames(mix.data(), frames)) throw std::runtime_error("not a loopback library");
    return mix;
}

// skip is clamped, so skipping past the end gives an empty span.
std::span<const float> tail(const std::vector<float>& v, std::size_t skip) {
    return std::span<const float>(v).subspan(std::min(skip, v.size()));
}

double rms(std::span<const float> x) {
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (float v : x) sum += double(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// A ratio of 0.5 gives about -6.02 dB, and a ratio of 0 gives minus infinity.
double dB(double ratio) { return 20.0 * std::log10(ratio); }

double peak(std::span<const float> x) {
    double p = 0.0;
    for (float v : x) p = std::max(p, std::fabs(double(v)));
    return p;
}

double largestStep(std::span<const float> x) {
    double step = 0;
    for (std::size_t i = 1; i < x.size(); ++i) step = std::max(step, double(std::fabs(x[i] - x[i - 1])));
    return step;
}

double frequencyOf(std::span<const float> x, int rate) {
    // A crossing counts only after the signal has been below -h since the
    // last one, so the noise of a coarse encoding near zero cannot add
    // crossings; silence (before a start, after an end) adds none either.
    const double h = 0.1 * peak(x);
    // Silent or empty input has peak 0 and reports 0 Hz.
    if (h <= 0.0) return 0.0;
    double first = -1.0, last = -1.0;
    int crossings = 0;
    bool armed = false;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < -h) armed = true;
        if (armed && x[i - 1] < 0.0f && x[i] >= 0.0f) {
            // Linear interpolation finds the crossing: samples -0.2 then 0.6 put it at (i-1) +
            // 0.25.
            const double t = static_cast<double>(i - 1) + x[i - 1] / (double(x[i - 1]) - x[i]);
            if (crossings == 0) first = t;
            last = t;
            ++crossings;
            armed = false;
        }
    }
    if (crossings < 2) return 0.0;
    // Divides the cycles between the first and last crossing by their distance: 11 crossings 1000
    // samples apart at 44100 Hz give 10 * 44100 / 1000 = 441 Hz.
    return (crossings - 1) * double(rate) / (last - first);
}

namespace {
// Projection onto a complex tone under a Hann window, normalised so that
// a*cos(w n + phi) gives (a, phi) exactly. The window keeps other tones and
// a span that is not a whole number of cycles from leaking into the result
// (a plain sum would let a tone 441 Hz away through at a few tenths of a
// percent).
void project(std::span<const float> x, double freq, int rate, double& c, double& s) {
    c = s = 0.0;
    if (x.size() < 2) return;
    const double w = 2.0 * std::numbers::pi * freq / rate;
    const double n = static_cast<double>(x.size() - 1);
    double weight = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i);
        // The window is 0 at both ends and 1 mid-span, since n is the last index.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / n);
        c += hann * x[i] * std::cos(w * t);
        s += hann * x[i] * std::sin(w * t);
        weight += hann;
    }
    // For a*cos(w t + phi), the weighted sums tend to (a/2)cos(phi) and -(a/2)sin(phi) times
    // weight, so doubling over weight leaves c = a cos(phi) and s = -a sin(phi).
    c *= 2.0 / weight;
    s *= 2.0 / weight;
}
}  // namespace

double toneAmplitude(std::span<const float> x, double freq, int rate) {
    double c, s;
    project(x, freq, rate, c, s);
    return std::hypot(c, s);
}

double tonePhase(std::span<const float> x, double freq, int rate) {
    double c, s;
    project(x, freq, rate, c, s);
    // Negating s undoes its sign, giving phi in (-pi, pi].
    return std::atan2(-s, c);
}

}  // namespace ronka::test
