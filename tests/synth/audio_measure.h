#pragma once
// Measuring recordings: reading WAVs through libsndfile, spectra, levels
// and how a loop joins its end to its start.

#include <complex>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace ronka::test {

struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<std::vector<double>> channel;  // samples per channel, full scale 1.0
    std::size_t frames() const { return channel.empty() ? 0 : channel.front().size(); }
    // Average of the channels.
    std::vector<double> mono() const;
};

// Reads any WAV libsndfile reads; nullopt when it cannot.
std::optional<Recording> readRecording(const std::filesystem::path& path);

double peakLevel(const std::vector<double>& x);
double rmsLevel(const std::vector<double>& x);
double toDb(double gain);

// Magnitude spectrum of x, Hann-windowed and zero-padded to a power of two
// of at least `minSize` points (frequency step rate / size). Reads the
// signal round as a loop when it is shorter than the transform.
struct Spectrum {
    std::vector<double> mag;
    double binHz = 0;
    // Frequency of the strongest peak in [loHz, hiHz], refined between bins.
    double peakHz(double loHz, double hiHz) const;
    // Largest magnitude within +-halfWidthHz of f.
    double levelAt(double f, double halfWidthHz) const;
    // Median magnitude in [loHz, hiHz]: the noise floor of a band.
    double medianIn(double loHz, double hiHz) const;
    // Share of the energy up to upToHz that lies within toleranceHz of a
    // multiple of periodHz: 1 for a signal repeating with that period, near
    // 0 for noise.
    double periodicShare(double periodHz, double upToHz, double toleranceHz) const;
    // Centre of gravity of the energy in [loHz, hiHz].
    double centroidHz(double loHz, double hiHz) const;
};
Spectrum spectrumOf(const std::vector<double>& x, int rate, std::size_t minSize = 1u << 16);

// How a looping recording joins its last sample to its first, against the
// same measures taken everywhere inside the recording.
struct SeamReport {
    double seamStep = 0;        // |x[0] - x[n-1]|
    double stepP999 = 0;        // 99.9th percentile of |x[i+1] - x[i]| inside
    double seamBend = 0;        // second difference centred on x[n-1] or x[0], the larger: a change of slope
    double bendP999 = 0;        // the same percentile of the second difference inside
    double seamRms = 0;         // RMS of the 10 ms either side of the seam
    double windowRmsMin = 0;    // least and greatest RMS of 20 ms windows inside
    double windowRmsMax = 0;
};
SeamReport measureSeam(const std::vector<double>& x, int rate);

}  // namespace ronka::test
