// How the synthesised media sound, measured from their samples: levels,
// loop seams, quiet ends of one-shots, the engine recordings' pitch against
// the playback rates that will play them, and the interface sounds' shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "audio_measure.h"
#include "engine/builtin_sets.h"
#include "media_fixture.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"

namespace ronka::test {
namespace {

Recording load(const std::string& rel) {
    auto r = readRecording(mediaRoot() / rel);
    EXPECT_TRUE(r.has_value()) << rel;
    return r.value_or(Recording{});
}

TEST(MediaLevels, NoClippingNoNearSilence) {
    for (const MediaFile& f : programMediaFiles()) {
        SCOPED_TRACE(f.path);
        const Recording r = load(f.path);
        for (const auto& c : r.channel) {
            const double peak = peakLevel(c);
            EXPECT_LE(toDb(peak), -0.5);   // headroom under full scale
            EXPECT_GE(toDb(peak), -12.0);  // and not made quiet by mistake
            EXPECT_GE(toDb(rmsLevel(c)), -40.0);
        }
    }
}

TEST(MediaLoops, EveryLoopJoinsItsEndToItsStartWithoutAStep) {
    int loops = 0;
    for (const MediaFile& f : programMediaFiles()) {
        if (!f.loops) continue;
        ++loops;
        SCOPED_TRACE(f.path);
        const Recording r = load(f.path);
        for (const auto& c : r.channel) {
            const SeamReport s = measureSeam(c, r.rate);
            EXPECT_LE(s.seamStep, s.stepP999);
            EXPECT_LE(s.seamBend, s.bendP999);
            // The level across the seam is one the loop has elsewhere
            // (windows are sampled every 2.5 ms, hence the margin).
            EXPECT_GE(s.seamRms, 0.9 * s.windowRmsMin);
            EXPECT_LE(s.seamRms, 1.1 * s.windowRmsMax);
        }
    }
    // 14 built-in engine bands, 4 drivetrain, brakes, road noise, traction
    // control, limiter, the selection tune, and 15 loops of the example set.
    EXPECT_EQ(loops, 14 + 4 + 2 + 2 + 1 + 15);
}

TEST(MediaOneShots, StartAndEndQuietlySoPlayingThemDoesNotClick) {
    for (const MediaFile& f : programMediaFiles()) {
        if (f.loops) continue;
        SCOPED_TRACE(f.path);
        const Recording r = load(f.path);
        for (const auto& c : r.channel) {
            ASSERT_FALSE(c.empty());
            EXPECT_LE(std::abs(c.front()), 0.01);
            EXPECT_LE(std::abs(c.back()), 0.01);
        }
    }
}

// One engine band: a looping recording of a steady engine speed, played at
// a rate that grows linearly with the engine speed.
struct Band {
    std::string path;
    int cylinders;
    double hzPerRpm;  // playback rate = hzPerRpm * rpm + offsetHz
    double offsetHz;
    bool throttleOn;
    double mixDb = 0;  // the mixer's fixed volume offset of this band, dB
    double recordedRpm = 0;  // filled in by group()

    double rate(double rpm) const { return hzPerRpm * rpm + offsetHz; }
};

// The bands of one throttle group from the lowest engine speeds to the
// highest, and the crossovers between neighbours.
struct BandGroup {
    std::string name;
    std::vector<Band> bands;
    std::vector<double> crossovers;
};

// Where each band must have been recorded. The top band plays at its own
// rate, 44100 Hz, at the speed it was recorded at, so it is in tune there.
// Every lower band plays the same note as its upper neighbour where they
// cross, so the pitch does not jump while one fades into the other.
BandGroup group(std::string name, std::vector<Band> bands, std::vector<double> crossovers) {
    EXPECT_EQ(crossovers.size() + 1, bands.size());
    Band& top = bands.back();
    top.recordedRpm = (44100.0 - top.offsetHz) / top.hzPerRpm;
    for (std::size_t i = bands.size() - 1; i-- > 0;) {
        const double p = crossovers[i];
        bands[i].recordedRpm = bands[i + 1].recordedRpm * bands[i + 1].rate(p) / bands[i].rate(p);
    }
    return {std::move(name), std::move(bands), std::move(crossovers)};
}

// The built-in mixers' bands as the engine plays them (its tables): band i
// at rateScale x T + rateOffset with T = tachPerRpm x rpm + tachOffset, and
// the band's fixed volume offset.
std::vector<BandGroup> builtinGroups(const char* name, const engine::BuiltinEngineNote& note,
                                     std::span<const engine::BuiltinFile> files, int cylinders) {
    std::vector<BandGroup> groups;
    for (const bool on : {false, true}) {
        const engine::BuiltinBandGroup& g = on ? note.on : note.off;
        std::vector<Band> bands;
        std::vector<double> crossovers;
        for (int i = 0; i < g.bandCount; ++i) {
            const engine::BuiltinBand& b = g.bands[static_cast<std::size_t>(i)];
            bands.push_back({std::string(engine::builtinFile(files, b.buffer)), cylinders,
                             b.rateScale * note.tachPerRpm, b.rateScale * note.tachOffset + b.rateOffset, on,
                             b.volumeOffset / 100.0});
            if (i > 0) crossovers.push_back(g.crossovers[static_cast<std::size_t>(i - 1)]);
        }
        groups.push_back(group(std::string(name) + (on ? " on" : " off"), std::move(bands), std::move(crossovers)));
    }
    return groups;
}

std::vector<BandGroup> builtinGroups() {
    std::vector<BandGroup> groups = builtinGroups("BF1", engine::kBf1Note, engine::kBf1Files, 8);
    for (BandGroup& g : builtinGroups("FZR", engine::kFzrNote, engine::kFzrFiles, 6)) groups.push_back(std::move(g));
    return groups;
}

// The example set's bands (a four-cylinder), played by the user-set mixer
// at rpm * gbl_range + gbl_freq_offset + band_freq and at band_vol with its
// set file's values.
std::vector<BandGroup> exampleGroups() {
    soundset::SoundSetRecord rec;
    EXPECT_EQ(soundset::readSetFile(mediaRoot().string(), kExampleCar, rec), soundset::ReadResult::Found);
    std::vector<Band> bands[2];
    for (int i = soundset::slot::off_verylow; i <= soundset::slot::on_high; ++i) {
        const bool on = i >= soundset::slot::on_verylow;
        const int k = on ? i - soundset::slot::on_verylow + 1 : i + 5;  // band_freq and band_vol index
        bands[on].push_back({std::string("User Files/") + kExampleCar + "/" + kExampleCar +
                                 std::string(soundset::kSlots[static_cast<std::size_t>(i)].suffix),
                             4, rec.gbl_range(), static_cast<double>(rec.gbl_freq_offset() + rec.band_freq(k)), on,
                             rec.band_vol(k) / 100.0});
    }
    auto points = [&](bool on) {
        std::vector<double> p;
        for (int n = 1; n <= 3; ++n) p.push_back(on ? rec.rpm_on(n) : rec.rpm_off(n));
        return p;
    };
    return {group(std::string(kExampleCar) + " off", bands[0], points(false)),
            group(std::string(kExampleCar) + " on", bands[1], points(true))};
}

std::vector<Band> bandsOf(const std::vector<BandGroup>& groups) {
    std::vector<Band> all;
    for (const BandGroup& g : groups) all.insert(all.end(), g.bands.begin(), g.bands.end());
    return all;
}

struct BandSound {
    double firingHz;       // expected: cylinders / 2 firings per revolution
    double measuredHz;     // strongest peak from 20 Hz to 1.5 x the firing frequency
    double halfOrderDb;    // level at half the firing frequency against it
    double aboveFloorDb[3];  // firing frequency, its 2nd and 3rd harmonic over the noise around them
    double periodicShare;  // energy in the engine's orders (multiples of the cycle frequency)
    double rmsDb;
};

BandSound measureBand(const Band& b) {
    const Recording r = load(b.path);
    const std::vector<double> x = r.mono();
    const double rpm = b.recordedRpm;
    BandSound s{};
    s.firingHz = rpm / 60.0 * b.cylinders / 2.0;
    const Spectrum sp = spectrumOf(x, r.rate, 1u << 17);
    s.measuredHz = sp.peakHz(20.0, 1.5 * s.firingHz);
    const double at = sp.levelAt(s.firingHz, 1.5);
    s.halfOrderDb = toDb(sp.levelAt(s.firingHz / 2, 1.5) / at);
    for (int h = 1; h <= 3; ++h)
        s.aboveFloorDb[h - 1] =
            toDb(sp.levelAt(h * s.firingHz, 1.5) / sp.medianIn((h - 0.25) * s.firingHz, (h + 0.25) * s.firingHz));
    s.periodicShare = sp.periodicShare(rpm / 120.0, 10000.0, 2.0);
    s.rmsDb = toDb(rmsLevel(x));
    return s;
}

void expectEngineLike(const Band& b) {
    SCOPED_TRACE(b.path);
    const BandSound s = measureBand(b);
    // The fundamental is the firing frequency of the speed it was recorded
    // at, within 0.3 %: no lower order of the crank is stronger.
    EXPECT_NEAR(s.measuredHz, s.firingHz, 0.003 * s.firingHz);
    EXPECT_LE(s.halfOrderDb, -4.0);
    // A series of harmonics standing out of the combustion noise...
    EXPECT_GE(s.aboveFloorDb[0], 25.0);
    EXPECT_GE(s.aboveFloorDb[1], 10.0);
    EXPECT_GE(s.aboveFloorDb[2], 6.0);
    // ...which is there too: neither a bare tone nor bare noise.
    EXPECT_GT(s.periodicShare, 0.15);
    EXPECT_LT(s.periodicShare, 0.97);
}

TEST(EngineBands, BuiltinBandsAreInTuneWithTheBuiltinRates) {
    for (const Band& b : bandsOf(builtinGroups())) expectEngineLike(b);
}

TEST(EngineBands, ExampleSetBandsAreInTuneWithItsSetFile) {
    const std::vector<Band> bands = bandsOf(exampleGroups());
    ASSERT_EQ(bands.size(), 8u);
    for (const Band& b : bands) expectEngineLike(b);
}

// Where two bands cross, the mixer plays each at its own rate: the firing
// frequencies measured in the recordings, scaled by those rates, must give
// one note (within 10 cents), or the engine's pitch jumps at the crossover.
// And there they play at one level: each recording's RMS level plus the
// mixer's offset for it within 1.5 dB of its neighbour's.
TEST(EngineBands, NeighbouringBandsMeetInPitchAndLevelWhereTheyCross) {
    std::vector<BandGroup> groups = builtinGroups();
    for (BandGroup& g : exampleGroups()) groups.push_back(std::move(g));
    for (const BandGroup& g : groups) {
        std::vector<BandSound> sounds;
        for (const Band& b : g.bands) sounds.push_back(measureBand(b));
        for (std::size_t i = 0; i + 1 < g.bands.size(); ++i) {
            SCOPED_TRACE(g.name + " at " + std::to_string(g.crossovers[i]) + " rpm");
            const double p = g.crossovers[i];
            const double lower = sounds[i].measuredHz * g.bands[i].rate(p) / 44100.0;
            const double upper = sounds[i + 1].measuredHz * g.bands[i + 1].rate(p) / 44100.0;
            EXPECT_NEAR(1200.0 * std::log2(upper / lower), 0.0, 10.0) << lower << " Hz against " << upper << " Hz";
            EXPECT_NEAR(sounds[i].rmsDb + g.bands[i].mixDb, sounds[i + 1].rmsDb + g.bands[i + 1].mixDb, 1.5);
        }
    }
}

// Full throttle is louder and cleaner than the overrun, whose firings
// stumble and crackle.
TEST(EngineBands, OnThrottleIsLouderAndSteadierThanOverrun) {
    const std::vector<BandGroup> builtin = builtinGroups();
    const std::vector<std::pair<std::string, std::vector<Band>>> sets = {
        {"BF1", bandsOf({builtin[0], builtin[1]})},
        {"FZR", bandsOf({builtin[2], builtin[3]})},
        {kExampleCar, bandsOf(exampleGroups())},
    };
    for (const auto& [name, bands] : sets) {
        SCOPED_TRACE(name);
        double rms[2] = {0, 0}, share[2] = {0, 0};
        int count[2] = {0, 0};
        for (const Band& b : bands) {
            const BandSound s = measureBand(b);
            rms[b.throttleOn] += s.rmsDb;
            share[b.throttleOn] += s.periodicShare;
            ++count[b.throttleOn];
        }
        ASSERT_GT(count[0], 0);
        ASSERT_GT(count[1], 0);
        EXPECT_GE(rms[1] / count[1], rms[0] / count[0] + 6.0);
        EXPECT_GT(share[1] / count[1], share[0] / count[0] + 0.2);
    }
}

// The interface sounds by resource number: their length fits their use.
TEST(InterfaceSounds, LengthsFitTheirUse) {
    struct Case {
        int number;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {101, 1.0, 4.0},  {102, 1.0, 4.0},   // credits jingles
        {103, 0.1, 0.8},  {104, 0.1, 0.8},   // panel closing and opening
        {105, 8.0, 60.0},                    // the car selection tune, looped
        {106, 0.02, 0.2}, {108, 0.02, 0.2},  // clicks
        {107, 0.3, 2.0},                     // saved chime
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Recording r = load("resources/wave/" + std::to_string(c.number) + ".wav");
        const double seconds = static_cast<double>(r.frames()) / r.rate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
    }
}

// The panel opens with a rising sweep of air and closes with a falling one.
TEST(InterfaceSounds, PanelSweepsRiseOnOpeningAndFallOnClosing) {
    struct Case {
        int number;
        bool rises;
    };
    for (const Case c : {Case{104, true}, Case{103, false}}) {
        SCOPED_TRACE(c.number);
        const Recording r = load("resources/wave/" + std::to_string(c.number) + ".wav");
        const std::vector<double> x = r.mono();
        const auto third = x.size() / 3;
        const std::vector<double> early(x.begin(), x.begin() + static_cast<long>(third));
        const std::vector<double> late(x.begin() + static_cast<long>(third), x.begin() + static_cast<long>(2 * third));
        const double a = spectrumOf(early, r.rate, 1u << 14).centroidHz(300, 8000);
        const double b = spectrumOf(late, r.rate, 1u << 14).centroidHz(300, 8000);
        if (c.rises)
            EXPECT_GT(b, 1.3 * a);
        else
            EXPECT_LT(b, a / 1.3);
    }
}

}  // namespace
}  // namespace ronka::test
