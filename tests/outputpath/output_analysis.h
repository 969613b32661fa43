#pragma once
// What reached the sound server, compared with the offline render of the
// same drive: how late it is, whether it follows the render's level, and
// where it fell silent while the render sounds (a dropout: the program's
// stream ran dry and the server played nothing).
//
// Both are stereo, interleaved, at one rate. The capture starts before the
// drive; `expectedOffset` is the capture frame at which the render's frame
// 0 would lie if the sound came out the instant its datagram was sent (from
// the clocks of the sender and the capture).

#include <cstdint>
#include <span>
#include <vector>

namespace ronka::outputpath {

struct Silence {
    double atMs = 0;      // where it starts, in drive time
    double lengthMs = 0;
};

struct OutputComparison {
    bool aligned = false;        // a lag was found where both sound alike
    double latencyMs = 0;        // capture behind the datagrams' send times
    double envelopeCorrelation = 0;  // of the levels in 50 ms windows
    std::vector<Silence> silences;   // in the capture, while the render sounds
    double longestSilenceMs() const;
    // Silences of at least minMs.
    int dropouts(double minMs) const;
};

struct ComparisonOptions {
    double maxLatencyMs = 500;   // latencies searched: -20 ms .. this
    double windowMs = 50;        // level windows for the correlation
    double minSilenceMs = 1;     // shorter silences are not listed
    double soundingDb = -50;     // the render counts as sounding above this RMS
};

// RMS level in dB (floored at floorDb) of windows of `window` frames every
// `hop` frames of a mono signal.
std::vector<double> levelsDb(std::span<const float> mono, std::size_t window, std::size_t hop, double floorDb);

// Pearson correlation of two equally long series (0 when one is constant).
double correlation(std::span<const double> a, std::span<const double> b);

// Left and right averaged.
std::vector<float> toMono(std::span<const float> interleavedStereo);
std::vector<float> toMono(std::span<const int16_t> interleavedStereo);

OutputComparison compareOutput(std::span<const float> render, std::span<const int16_t> capture, int rate,
                               int64_t expectedOffset, const ComparisonOptions& options = {});

}  // namespace ronka::outputpath
