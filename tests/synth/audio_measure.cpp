/*
 * Reads WAV files through libsndfile into per-channel double samples and measures them. It gives
 * peak and RMS levels, and a magnitude spectrum from a Hann-windowed radix-2 FFT. It also reports
 * how a loop's last samples join its first. spectrumOf fills a Spectrum's mag and binHz, and every
 * Spectrum query turns a frequency into a bin index by dividing by binHz.
 */
#include "audio_measure.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ronka::test {

std::vector<double> Recording::mono() const {
    std::vector<double> m(frames(), 0.0);
    // Each sample is divided by the channel count before it is added, so the sum is the average.
    // Every channel must have frames() samples, and with no channels the result is empty.
    for (const auto& c : channel)
        for (std::size_t i = 0; i < m.size(); ++i) m[i] += c[i] / static_cast<double>(channel.size());
    return m;
}

std::optional<Recording> readRecording(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.string().c_str(), SFM_READ, &info);
    if (!f) return std::nullopt;
    Recording r;
    r.rate = info.samplerate;
    r.channels = info.channels;
    // libsndfile delivers interleaved frames, so the buffer holds frames × channels values.
    std::vector<double> data(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_double(f, data.data(), info.frames);
    sf_close(f);
    // A short read or a file with no channels is rejected. The file is closed first, so it is
    // closed on both paths.
    if (got != info.frames || info.channels < 1) return std::nullopt;
    r.channel.assign(static_cast<std::size_t>(info.channels), std::vector<double>(static_cast<std::size_t>(got)));
    // De-interleaves the frames: sample c of frame i is at i × channels + c. For example, the
    // right channel of stereo frame 3 is at index 7.
    for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i)
        for (std::size_t c = 0; c < r.channel.size(); ++c) r.channel[c][i] = data[i * r.channel.size() + c];
    return r;
}

double peakLevel(const std::vector<double>& x) {
    double p = 0;
    for (double v : x) p = std::max(p, std::abs(v));
    return p;
}

double rmsLevel(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v * v;
    return x.empty() ? 0.0 : std::sqrt(s / static_cast<double>(x.size()));
}

// Clamping at 1e-12 turns zero gain into −240 dB rather than −infinity.
double toDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-12)); }

namespace {

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal permutation: j is kept as the bit-reverse of i by adding one from the top bit
    // down. With n = 8, index 1 swaps with 4 and 3 swaps with 6. n must be a power of two.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Butterfly stages of doubling length. The twiddle w turns by e^(−2πi/len) at each step within
    // a block.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    // Takes k = floor(p × (size − 1)) with no interpolation, so 0.999 of 1001 values picks index
    // 999. v is a copy, so nth_element leaves the caller's data unreordered.
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

Spectrum spectrumOf(const std::vector<double>& x, int rate, std::size_t minSize) {
    // n is the smallest power of two not below minSize; with minSize 1 << 17 and 88200 samples, n
    // stays 131072.
    std::size_t n = 1;
    while (n < minSize) n <<= 1;
    // The window spans the recording or the transform, whichever is shorter.
    const std::size_t used = std::min(n, x.size());
    std::vector<std::complex<double>> a(n, 0.0);
    for (std::size_t i = 0; i < used; ++i) {
        // The Hann window spans only the samples used. The rest of a is zero padding, and samples
        // past n are dropped.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(used));
        a[i] = x[i] * w;
    }
    fft(a);
    Spectrum s;
    // binHz = rate / n, for example 44100 / 131072 ≈ 0.336 Hz. Only the n/2 bins below Nyquist are
    // kept.
    s.binHz = static_cast<double>(rate) / static_cast<double>(n);
    s.mag.resize(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) s.mag[i] = std::abs(a[i]);
    return s;
}

double Spectrum::peakHz(double loHz, double hiHz) const {
    // Clamping lo to at least 1 and hi to at most size − 2 guarantees that best − 1 and best + 1
    // exist for the interpolation.
    const auto lo = static_cast<std::size_t>(std::max(1.0, std::floor(loHz / binHz)));
    const auto hi = std::min(mag.size() - 2, static_cast<std::size_t>(std::ceil(hiHz / binHz)));
    std::size_t best = lo;
    for (std::size_t i = lo; i <= hi; ++i)
        if (mag[i] > mag[best]) best = i;
    // Parabola through the log magnitudes of the peak and its neighbours.
    const double a = std::log(mag[best - 1] + 1e-30), b = std::log(mag[best] + 1e-30), c = std::log(mag[best + 1] + 1e-30);
    const double d = a - 2 * b + c;
    // A negative d means the parabola opens downward and its vertex gives the offset in bins.
    // Otherwise the bin centre is returned.
    const double off = d < 0 ? 0.5 * (a - c) / d : 0.0;
    return (static_cast<double>(best) + off) * binHz;
}

double Spectrum::levelAt(double f, double halfWidthHz) const {
    // Takes bins from floor to ceil around f, clamped to the spectrum. For f = 110.3 Hz, ±1.5 Hz,
    // and 0.336 Hz bins, that is bins 323 to 333.
    const auto lo = static_cast<std::size_t>(std::max(0.0, std::floor((f - halfWidthHz) / binHz)));
    const auto hi = std::min(mag.size() - 1, static_cast<std::size_t>(std::ceil((f + halfWidthHz) / binHz)));
    double m = 0;
    for (std::size_t i = lo; i <= hi; ++i) m = std::max(m, mag[i]);
    return m;
}

double Spectrum::medianIn(double loHz, double hiHz) const {
    // Both band edges are truncated to bins. For an even count, percentile 0.5 picks the lower
    // middle value.
    const auto lo = static_cast<std::size_t>(std::max(0.0, loHz / binHz));
    const auto hi = std::min(mag.size() - 1, static_cast<std::size_t>(hiHz / binHz));
    std::vector<double> v(mag.begin() + static_cast<long>(lo), mag.begin() + static_cast<long>(hi) + 1);
    return percentile(std::move(v), 0.5);
}

double Spectrum::periodicShare(double periodHz, double upToHz, double toleranceHz) const {
    double all = 0, periodic = 0;
    // Skips the DC bin. With periodHz 100 and tolerance 2, bins within 2 Hz of each multiple of
    // 100 count as periodic, which is about 4 % of the energy of flat noise. Bins below 2 Hz count
    // as near the zeroth multiple.
    for (std::size_t i = 1; i < mag.size() && static_cast<double>(i) * binHz < upToHz; ++i) {
        const double e = mag[i] * mag[i];
        const double f = static_cast<double>(i) * binHz;
        all += e;
        if (std::abs(f - periodHz * std::round(f / periodHz)) < toleranceHz) periodic += e;
    }
    return all > 0 ? periodic / all : 0.0;
}

double Spectrum::centroidHz(double loHz, double hiHz) const {
    double w = 0, wf = 0;
    // Weights each frequency by its energy, the squared magnitude, not by the magnitude.
    for (std::size_t i = 1; i < mag.size(); ++i) {
        const double f = static_cast<double>(i) * binHz;
        if (f < loHz || f > hiHz) continue;
        const double e = mag[i] * mag[i];
        w += e;
        wf += e * f;
    }
    return w > 0 ? wf / w : 0.0;
}

SeamReport measureSeam(const std::vector<double>& x, int rate) {
    SeamReport r;
    const std::size_t n = x.size();
    // With fewer than 4 samples the report stays all zero; the seam bend reads x[1] and x[n−2].
    if (n < 4) return r;
    std::vector<double> steps, bends;
    steps.reserve(n);
    bends.reserve(n);
    for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    for (std::size_t i = 2; i < n; ++i) bends.push_back(std::abs(x[i] - 2 * x[i - 1] + x[i - 2]));
    // The seam is measured as if x[n−1] were followed by x[0].
    r.seamStep = std::abs(x[0] - x[n - 1]);
    r.seamBend = std::max(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), std::abs(x[1] - 2 * x[0] + x[n - 1]));
    r.stepP999 = percentile(steps, 0.999);
    r.bendP999 = percentile(bends, 0.999);

    // half is 10 ms of samples, 441 at 44100 Hz, so a window is 882 samples. rmsFrom wraps its
    // index modulo n, which lets seamRms start 10 ms before the end and run across the seam.
    const auto half = static_cast<std::size_t>(0.01 * rate);
    const std::size_t w = 2 * half;
    auto rmsFrom = [&](std::size_t start) {  // reads round the loop
        double s = 0;
        for (std::size_t i = 0; i < w; ++i) {
            const double v = x[(start + i) % n];
            s += v * v;
        }
        return std::sqrt(s / static_cast<double>(w));
    };
    r.seamRms = rmsFrom(n - half);
    r.windowRmsMin = 1e9;
    r.windowRmsMax = 0;
    // Windows advance by half / 4 samples, 110 at 44100 Hz, so 2.5 ms. A recording shorter than
    // one window leaves the minimum at 1e9 and the maximum at 0.
    for (std::size_t start = 0; start + w <= n; start += half / 4) {
        const double v = rmsFrom(start);
        r.windowRmsMin = std::min(r.windowRmsMin, v);
        r.windowRmsMax = std::max(r.windowRmsMax, v);
    }
    return r;
}

}  // namespace ronka::test
