/*
 * Aligns a 16-bit stereo capture with a float stereo render and measures how they differ.
 * compareOutput first reduces both to mono. It finds the lag by correlating 5 ms RMS level series
 * at millisecond steps around expectedOffset. Next it correlates coarser levels over the overlap.
 * Last, it scans the raw capture after that lag for near-zero runs while the render is loud.
 * Prefix sums of squares turn each window's RMS into one subtraction.
 */
#include "output_analysis.h"

#include <algorithm>
#include <cmath>

namespace ronka::outputpath {

namespace {

// Sums of squares up to each frame, so any window's energy is one subtraction.
std::vector<double> squareSums(std::span<const float> x) {
    std::vector<double> s(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) s[i + 1] = s[i] + double(x[i]) * double(x[i]);
    return s;
}

double rmsDb(const std::vector<double>& sums, std::size_t from, std::size_t to, double floorDb) {
    if (to <= from) return floorDb;
    // max(0, ...) absorbs a slightly negative difference from rounding; a window of 0.1 throughout
    // has mean square 0.01, which gives -20 dB.
    const double ms = std::max(0.0, sums[to] - sums[from]) / double(to - from);
    return ms > 0 ? std::max(floorDb, 10.0 * std::log10(ms)) : floorDb;
}

}  // namespace

double OutputComparison::longestSilenceMs() const {
    double m = 0;
    for (const auto& s : silences) m = std::max(m, s.lengthMs);
    return m;
}

int OutputComparison::dropouts(double minMs) const {
    return static_cast<int>(std::count_if(silences.begin(), silences.end(),
                                          [&](const Silence& s) { return s.lengthMs >= minMs; }));
}

std::vector<double> levelsDb(std::span<const float> mono, std::size_t window, std::size_t hop, double floorDb) {
    std::vector<double> out;
    if (window == 0 || hop == 0 || mono.size() < window) return out;
    const auto sums = squareSums(mono);
    // Windows start every hop frames and must fit wholly: 10 frames with window 5 and hop 1 give 6
    // levels, and a tail shorter than a window is dropped.
    for (std::size_t at = 0; at + window <= mono.size(); at += hop) out.push_back(rmsDb(sums, at, at + window, floorDb));
    return out;
}

double correlation(std::span<const double> a, std::span<const double> b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 2) return 0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(n);
    mb /= double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

std::vector<float> toMono(std::span<const float> s) {
    std::vector<float> m(s.size() / 2);
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (s[2 * i] + s[2 * i + 1]);
    return m;
}

std::vector<float> toMono(std::span<const int16_t> s) {
    std::vector<float> m(s.size() / 2);
    // Dividing the sum by 65536 is the average scaled to 32768 full range; an odd trailing sample
    // is dropped.
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = (float(s[2 * i]) + float(s[2 * i + 1])) / 65536.0f;
    return m;
}

OutputComparison compareOutput(std::span<const float> render, std::span<const int16_t> capture, int rate,
                               int64_t expectedOffset, const ComparisonOptions& options) {
    OutputComparison result;
    const std::vector<float> r = toMono(render);
    const std::vector<float> c = toMono(capture);
    if (r.empty() || c.empty() || rate <= 0) return result;
    constexpr double kFloorDb = -80;

    // The lag: the level in 5 ms windows every millisecond (or so), the
    // render's against the capture's at each lag, the best match taken.
    const std::size_t hop = std::max(1, rate / 1000);
    // At 44100 Hz: hop 44 frames, window 220 (about 5 ms), msPerHop about 0.998, minLag -20 hops
    // and, for 500 ms, maxLag 501 hops.
    const std::size_t window = 5 * hop;
    const double msPerHop = 1000.0 * double(hop) / rate;
    const int64_t minLag = -static_cast<int64_t>(std::lround(20.0 / msPerHop));
    const int64_t maxLag = static_cast<int64_t>(std::lround(options.maxLatencyMs / msPerHop));
    // envC starts at base, so lag k stands for capture frame base + k*hop; base is clamped to 0
    // when expectedOffset is under about 20 ms.
    const int64_t base = std::max<int64_t>(0, expectedOffset + minLag * int64_t(hop));
    if (base >= int64_t(c.size())) return result;
    const auto envR = levelsDb(r, window, hop, kFloorDb);
    const auto envC = levelsDb(std::span<const float>(c).subspan(std::size_t(base)), window, hop, kFloorDb);
    // Any lag that is tried beats -2, even one scoring 0 against a flat series, so a best still
    // below -1 means no lag was tried.
    double best = -2;
    int64_t bestOffset = 0;
    // The search ends past expectedOffset + maxLag hops, at the end of envC, or once fewer than
    // two windows overlap.
    for (int64_t k = 0; base + k * int64_t(hop) <= expectedOffset + maxLag * int64_t(hop); ++k) {
        if (std::size_t(k) >= envC.size()) break;
        const std::size_t n = std::min(envR.size(), envC.size() - std::size_t(k));
        if (n < 2) break;
        const double q = correlation(std::span<const double>(envR).first(n), std::span<const double>(envC).subspan(std::size_t(k), n));
        if (q > best) {
            best = q;
            bestOffset = base + k * int64_t(hop);
        }
    }
    if (best < -1) return result;
    result.aligned = true;
    // Example: expectedOffset 55125 and sound 20 ms late put the best offset near 56007, so
    // latencyMs is about 20, to within a hop.
    result.latencyMs = 1000.0 * double(bestOffset - expectedOffset) / rate;

    // The capture over the render's span, as far as it goes.
    const std::size_t span = std::min(r.size(), c.size() - std::size_t(bestOffset));
    const std::span<const float> heard(c.data() + bestOffset, span);
    // Non-overlapping windows of windowMs: 2205 frames for 50 ms at 44100 Hz, with a -60 dB floor.
    const std::size_t w = std::max<std::size_t>(1, std::size_t(options.windowMs * rate / 1000.0));
    const auto levelsR = levelsDb(std::span<const float>(r).first(span), w, w, -60);
    const auto levelsC = levelsDb(heard, w, w, -60);
    result.envelopeCorrelation = correlation(levelsR, levelsC);

    // Silences: runs where both channels are at most one step from zero
    // while the render, over the same stretch, is sounding.
    const auto sumsR = squareSums(r);
    const std::size_t minRun = std::max<std::size_t>(1, std::size_t(options.minSilenceMs * rate / 1000.0));
    auto silent = [&](std::size_t i) {
        const std::size_t f = std::size_t(bestOffset) + i;
        // Reads the raw 16-bit samples, so each channel must be within one step of zero; capture
        // frame bestOffset + i lines up with render frame i.
        return std::abs(capture[2 * f]) <= 1 && std::abs(capture[2 * f + 1]) <= 1;
    };
    for (std::size_t i = 0; i < span;) {
        if (!silent(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < span && silent(j)) ++j;
        // A run [i, j) is listed only if it lasts minRun frames (44 for 1 ms at 44100 Hz) and the
        // render is loud over the same frames. Silence that the render has too is therefore not
        // listed. A 529-frame run gives 12 ms.
        if (j - i >= minRun && rmsDb(sumsR, i, j, kFloorDb) >= options.soundingDb)
            result.silences.push_back({1000.0 * double(i) / rate, 1000.0 * double(j - i) / rate});
        i = j;
    }
    return result;
}

}  // namespace ronka::outputpath
