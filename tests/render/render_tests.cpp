// End to end: drives rendered through the engine, the real mixer's loopback
// device and the recordings the build synthesises, measured by what comes
// out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "render_session.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "telemetry/outgauge.h"
#include "temp_dir.h"

namespace ronka::render {
namespace {

namespace fs = std::filesystem;
using telemetry::DriveFile;
using telemetry::DriveRow;
using telemetry::OutGaugeFrame;
namespace pos = soundset::pos;

constexpr int kRate = 44100;

// A program directory of its own holding the built media, so that no
// settings file of a developer's run leaks in.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path media = RONKA_MEDIA_DIR;
        ASSERT_TRUE(fs::is_directory(media / "Sounds")) << media;
        fs::create_directory_symlink(media / "Sounds", root / "Sounds");
        fs::create_directory_symlink(media / "User Files", root / "User Files");
    }

    // Mutes layer k for a car in a mode through the settings file.
    void muteLayer(int k, int mode, int car) {
        settings.layer_table[k][mode][car] = 0;
        ASSERT_TRUE(app::writeSettingsFile((root / app::kSettingsFileName).string(), settings));
    }

    // Left channel of the whole render.
    std::vector<float> render(const DriveFile& drive, int mode, int tailMs = 1000, const RowHook& beforeRow = {}) {
        RenderOptions o;
        o.root = root.str();
        o.userMode = mode;
        o.knob = 10;  // the default knob
        o.tailMs = tailMs;
        std::vector<float> left;
        std::string error;
        const auto stats = renderDrive(
            o, drive,
            [&](const float* f, int n) {
                for (int i = 0; i < n; ++i) left.push_back(f[2 * i]);
            },
            &error, beforeRow);
        EXPECT_TRUE(stats.has_value()) << error;
        if (stats) {
            EXPECT_TRUE(stats->warnings.empty()) << stats->warnings.front();
        }
        return left;
    }

    test::TempDir root;
    app::Settings settings = app::defaultSettings();
};

// Steady datagrams at 100 per second: each segment holds an engine speed
// for `ms` milliseconds.
struct Segment {
    float rpm;
    int ms;
};

DriveFile steadyDrive(const char* car, float throttle, std::initializer_list<Segment> segments) {
    DriveFile d;
    uint32_t t = 0;
    for (const Segment& s : segments)
        for (int at = 0; at < s.ms; at += 10, t += 10) {
            DriveRow r;
            r.tMs = t;
            r.frame.time = t + 10;
            r.frame.car = car;
            r.frame.gear = 1;  // neutral: no shifts
            r.frame.rpm = s.rpm;
            r.frame.throttle = throttle;
            r.frame.fuel = 0.8f;
            d.rows.push_back(r);
        }
    return d;
}

std::span<const float> window(const std::vector<float>& x, double fromS, double toS) {
    const auto a = static_cast<std::size_t>(fromS * kRate);
    const auto b = std::min(x.size(), static_cast<std::size_t>(toS * kRate));
    return {x.data() + a, b > a ? b - a : 0};
}

double rms(std::span<const float> x) {
    double s = 0;
    for (float v : x) s += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(s / double(x.size()));
}

double peak(std::span<const float> x) {
    double p = 0;
    for (float v : x) p = std::max(p, double(std::fabs(v)));
    return p;
}

// Fundamental of a periodic signal between 40 and 2000 Hz by normalised
// autocorrelation: the shortest lag whose correlation comes near the
// best one (so that a lag of two periods is not taken for one), refined
// with a parabola through its neighbours.
double fundamental(std::span<const float> x) {
    const int minLag = kRate / 2000, maxLag = kRate / 40;
    const std::size_t n = x.size() - static_cast<std::size_t>(maxLag);
    std::vector<double> r(static_cast<std::size_t>(maxLag) + 2, 0.0);
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i) energy += double(x[i]) * x[i];
    for (int lag = minLag; lag <= maxLag + 1 && static_cast<std::size_t>(lag) < x.size() - n; ++lag) {
        double s = 0, e2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            s += double(x[i]) * x[i + lag];
            e2 += double(x[i + lag]) * x[i + lag];
        }
        r[lag] = s / std::sqrt(energy * e2 + 1e-30);
    }
    const double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag);
    for (int lag = minLag + 1; lag < maxLag; ++lag) {
        if (r[lag] >= 0.6 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double d = a - 2 * b + c;
            const double shift = d != 0 ? 0.5 * (a - c) / d : 0.0;
            return kRate / (lag + shift);
        }
    }
    return 0.0;
}

// The built-in sets pitch their engine bands by fixed rules of engine
// speed; the note must follow those rules. Full throttle in neutral keeps
// the off-throttle group silent, and the drivetrain is muted so that only
// the engine is heard.
struct PitchCase {
    const char* car;
    int carIndex;
    float rpmLow, rpmHigh;
    double (*rate)(double rpm);  // playback rate of the dominant band
};

class BuiltInPitch : public RenderTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(BuiltInPitch, TheNoteRisesWithEngineSpeedByThePlaybackRate) {
    const PitchCase& c = GetParam();
    muteLayer(1, 0, c.carIndex);
    const auto out = render(steadyDrive(c.car, 1.0f, {{c.rpmLow, 1500}, {c.rpmHigh, 1500}}), 0, 0);
    const double low = fundamental(window(out, 0.8, 1.4));
    const double high = fundamental(window(out, 2.3, 2.9));
    ASSERT_GT(low, 0.0);
    ASSERT_GT(high, 0.0);
    EXPECT_NEAR(high / low, c.rate(c.rpmHigh) / c.rate(c.rpmLow), 0.03 * c.rate(c.rpmHigh) / c.rate(c.rpmLow))
        << "low " << low << " Hz, high " << high << " Hz";
    EXPECT_GT(rms(window(out, 0.8, 1.4)), 0.01);
    EXPECT_LT(peak(out), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, BuiltInPitch,
    ::testing::Values(PitchCase{"FZR", 19, 3000.f, 5500.f, [](double rpm) { return rpm * 4.8 - 1600; }},
                      PitchCase{"BF1", 16, 5000.f, 8000.f, [](double rpm) { return 2 * rpm + 17500; }}),
    [](const auto& p) { return std::string(p.param.car); });

// Magnitude spectrum of x: Hann window, FFT zero-padded to 2^17 points.
struct Spectrum {
    std::vector<double> mag;
    double binHz = double(kRate) / double(1u << 17);

    explicit Spectrum(std::span<const float> x) {
        const std::size_t n = 1u << 17;
        std::vector<std::complex<double>> a(n);
        for (std::size_t i = 0; i < x.size() && i < n; ++i)
            a[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(x.size() - 1)));
        for (std::size_t i = 1, j = 0; i < n; ++i) {
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        for (std::size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
            for (std::size_t i = 0; i < n; i += len) {
                std::complex<double> w = 1.0;
                for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                    const auto u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
            }
        }
        for (std::size_t i = 0; i < n / 2; ++i) mag.push_back(std::abs(a[i]));
    }
    // Largest magnitude within 4 bins (1.3 Hz) of f.
    double at(double f) const {
        const auto c = static_cast<long>(std::lround(f / binHz));
        double m = 0;
        for (long k = std::max(1L, c - 4); k <= c + 4 && k < long(mag.size()); ++k)
            m = std::max(m, mag[std::size_t(k)]);
        return m;
    }
    // Strongest peak between loHz and hiHz, refined between bins.
    double peakHz(double loHz, double hiHz) const {
        const auto lo = static_cast<std::size_t>(loHz / binHz), hi = static_cast<std::size_t>(hiHz / binHz);
        std::size_t best = lo;
        for (std::size_t i = lo; i <= hi; ++i)
            if (mag[i] > mag[best]) best = i;
        const double l = std::log(mag[best - 1]), c = std::log(mag[best]), r = std::log(mag[best + 1]);
        const double d = l - 2 * c + r;
        return (double(best) + (d < 0 ? 0.5 * (l - r) / d : 0.0)) * binHz;
    }
    // The note of an engine: the strongest peak between loHz and hiHz, or
    // half its frequency when that is the fundamental and the peak its
    // second harmonic (odd harmonics of the half, at 0.5 and 1.5 times the
    // peak, together as strong as the peak; the half orders of an engine
    // stay well under that).
    double noteHz(double loHz, double hiHz) const {
        const double f = peakHz(loHz, hiHz);
        if (f / 2 >= loHz && at(f / 2) + at(1.5 * f) >= at(f)) return peakHz(0.98 * f / 2, 1.02 * f / 2);
        return f;
    }
};

// Where one band of a built-in set fades into the next, the note must go
// on as the engine speed rises, not jump: 1000 rpm below the crossover the
// lower band leads (its neighbour 10 dB under it), 1000 rpm above it the
// upper one, and the pitch from one to the other must be what each band's
// rate law makes of those 2000 rpm when both play one note at the crossover
// itself (within 1.5 %, a quarter of a semitone).
struct Crossover {
    const char* car;
    int carIndex;
    float throttle;
    float rpm;
    double (*lower)(double rpm);  // playback rates of the two bands
    double (*upper)(double rpm);
    int cylinders;
};

class BuiltInCrossover : public RenderTest, public ::testing::WithParamInterface<Crossover> {};

TEST_P(BuiltInCrossover, TheNoteDoesNotJumpFromOneBandToTheNext) {
    const Crossover& c = GetParam();
    muteLayer(1, 0, c.carIndex);
    const float below = c.rpm - 1000, above = c.rpm + 1000;
    const auto out = render(steadyDrive(c.car, c.throttle, {{below, 800}, {above, 800}}), 0, 0);
    // Looked for from 0.45 to 2.9 times the engine's firing frequency: the
    // built-in laws play low engine speeds up to twice too high.
    auto note = [&](double fromS, float rpm) {
        const double firing = rpm / 60.0 * c.cylinders / 2.0;
        return Spectrum(window(out, fromS, fromS + 0.5)).noteHz(0.45 * firing, 2.9 * firing);
    };
    const double low = note(0.25, below), high = note(1.05, above);
    const double expected = c.upper(above) / c.upper(c.rpm) * c.lower(c.rpm) / c.lower(below);
    EXPECT_NEAR(high / low / expected, 1.0, 0.015)
        << "from " << low << " Hz to " << high << " Hz, expected " << low * expected << " Hz";
}

double bf1OffLow(double rpm) { return 2 * rpm + 17500 - 5000; }
double bf1OffMid(double rpm) { return 1.5 * (2 * rpm + 17500) - 10000; }
double bf1T(double rpm) { return 2 * rpm + 17500; }
double bf1Max(double rpm) { return 2 * rpm + 17500 - 10000; }
double fzrVeryLowOff(double rpm) { return rpm * 4.8 - 1600 + 22000; }
double fzrT(double rpm) { return rpm * 4.8 - 1600; }
double fzrOnMid(double rpm) { return rpm * 4.8 - 1600 - 1100; }
double fzrOnHigh(double rpm) { return rpm * 4.8 - 1600 + 1100; }

INSTANTIATE_TEST_SUITE_P(Sets, BuiltInCrossover,
                         ::testing::Values(Crossover{"BF1", 16, 0.0f, 6000, bf1OffLow, bf1OffMid, 8},
                                           Crossover{"BF1", 16, 0.0f, 10000, bf1OffMid, bf1T, 8},
                                           Crossover{"BF1", 16, 0.0f, 14000, bf1T, bf1Max, 8},
                                           Crossover{"BF1", 16, 1.0f, 10000, bf1T, bf1Max, 8},
                                           Crossover{"FZR", 19, 0.0f, 2000, fzrVeryLowOff, fzrT, 6},
                                           Crossover{"FZR", 19, 1.0f, 3000, fzrT, fzrT, 6},
                                           Crossover{"FZR", 19, 1.0f, 6000, fzrT, fzrOnMid, 6},
                                           Crossover{"FZR", 19, 1.0f, 9000, fzrOnMid, fzrOnHigh, 6}),
                         [](const auto& p) {
                             return std::string(p.param.car) + (p.param.throttle > 0 ? "On" : "Off") +
                                    std::to_string(static_cast<int>(p.param.rpm));
                         });

// The user's example set pitches by its own range and offset.
TEST_F(RenderTest, AUserSetPitchesByItsRangeAndOffset) {
    soundset::SoundSetRecord rec;
    ASSERT_EQ(soundset::readSetFile(root.str(), "XRT", rec), soundset::ReadResult::Found);
    // Only the engine: every other layer of the XRT muted in user mode.
    for (int k = 1; k < app::kLayers; ++k) settings.layer_table[k][1][7] = 0;
    muteLayer(1, 1, 7);
    const float rpmLow = 0.5f * float(rec.rpm_on(1) + rec.rpm_on(2));   // in the low band
    const float rpmHigh = 0.5f * float(rec.rpm_on(2) + rec.rpm_on(3));  // in the mid band
    const auto out = render(steadyDrive("XRT", 1.0f, {{rpmLow, 1500}, {rpmHigh, 1500}}), 1, 0);
    auto pitch = [&](float rpm, int band) {
        return double(rpm) * rec.gbl_range() + rec.gbl_freq_offset() + rec.band_freq(band);
    };
    const double low = fundamental(window(out, 0.8, 1.4));
    const double high = fundamental(window(out, 2.3, 2.9));
    ASSERT_GT(low, 0.0);
    const double expected = pitch(rpmHigh, 3) / pitch(rpmLow, 2);
    EXPECT_NEAR(high / low, expected, 0.03 * expected) << "low " << low << " Hz, high " << high << " Hz";
}

// When datagrams stop, the watchdog silences every looping sound within two
// of its periods, the dash-light loops included; one-shots end by
// themselves. The BF1 has no user set here: in user mode only its pit
// limiter and traction-control sounds play.
TEST_F(RenderTest, SilenceFollowsWhenDatagramsStop) {
    struct Case {
        const char* what;
        const char* car;
        uint8_t lights;
        float throttle;
    };
    for (const Case c : {Case{"XRT user set", "XRT", 0, 0.6f},
                         Case{"pit limiter", "BF1", telemetry::kFlagPitLimiter, 0.6f},
                         Case{"traction control", "BF1", telemetry::kFlagTractionControl, 1.0f}}) {
        SCOPED_TRACE(c.what);
        DriveFile drive = steadyDrive(c.car, c.throttle, {{4000.f, 1000}});
        for (DriveRow& r : drive.rows) {
            r.frame.flags = c.lights;
            r.frame.speed = 76 / 3.6f;  // the pit lane's speed
        }
        const auto out = render(drive, 1, 1000);
        ASSERT_GE(out.size(), static_cast<std::size_t>(1.9 * kRate));
        EXPECT_GT(rms(window(out, 0.5, 0.99)), 0.01);
        // Last datagram at 0.99 s; the watchdog's first quiet tick comes at
        // 1.1 s at the latest, and the mixer ramps the volume down in a few ms.
        EXPECT_LT(peak(window(out, 1.2, 2.0)), 1e-4);
    }
}

// The BF1 demo drive comes as today's simulator sends it: lights in
// DashLights and ShowLights, the Shift and Ctrl keys held in the flag word
// through the pit limiter. Sent the old way, with the lights in the flag
// word, it must sound the same, sample for sample; and the pit limiter,
// traction control and the turn signals must be heard in it.
TEST_F(RenderTest, BothLayoutsOfTheDashLightsSoundTheSame) {
    const std::string path = std::string(RONKA_DRIVES_DIR) + "/bf1_demo.csv";
    const auto parsed = telemetry::parseDriveFile(path);
    ASSERT_TRUE(parsed.ok()) << describeDriveError(path, *parsed.error);
    const DriveFile& today = parsed.drive;
    // Each ShowLights bit and where the older versions put it in the flags.
    constexpr std::pair<uint32_t, uint16_t> kOldBit[] = {{1, 1},      {2, 2},  {4, 4},  {8, 8},
                                                         {16, 16},    {32, 64}, {64, 128}, {16384, 32}};
    DriveFile older = today;
    for (DriveRow& r : older.rows) {
        OutGaugeFrame& f = r.frame;
        ASSERT_NE(f.dashlights, 0u);
        f.flags = 0;  // no Shift and Ctrl keys in the older versions
        for (const auto& [show, old] : kOldBit)
            if (f.showlights & show) f.flags |= old;
        f.dashlights = f.showlights = 0;
    }
    // When each dash-light sound first has reason to play.
    auto firstRow = [&](auto lit) {
        for (const DriveRow& r : older.rows)
            if (lit(static_cast<uint8_t>(r.frame.flags), r.frame)) return r.tMs / 1000.0;
        ADD_FAILURE() << "never lit";
        return 0.0;
    };
    const double limiterS = firstRow([](uint8_t f, const OutGaugeFrame& fr) {
        return telemetry::pitLimiterAlone(f) && fr.throttle > 0.25f && fr.speed * 3.6f >= 73.0f;
    });
    const double tcS = firstRow([](uint8_t f, const OutGaugeFrame&) { return telemetry::tractionControlShown(f); });
    const double leftS = firstRow([](uint8_t f, const OutGaugeFrame&) { return f == telemetry::kFlagSignalLeft; });
    const double rightS = firstRow([](uint8_t f, const OutGaugeFrame&) { return f == telemetry::kFlagSignalRight; });

    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "user mode: no BF1 set, only the dash-light sounds" : "built-in BF1 set");
        const auto a = render(today, mode, 0);
        const auto b = render(older, mode, 0);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "the two layouts sound different";
        if (mode != 1) continue;
        EXPECT_GT(rms(window(a, limiterS + 0.1, limiterS + 1.0)), 0.01) << "pit limiter at " << limiterS << " s";
        EXPECT_GT(rms(window(a, tcS + 0.1, tcS + 0.5)), 0.01) << "traction control at " << tcS << " s";
        for (const double s : {leftS, rightS})
            EXPECT_GT(peak(window(a, s, s + 0.2)), 0.05) << "signal at " << s << " s";
        EXPECT_LT(peak(window(a, 1.0, 7.0)), 1e-4);  // and nothing else: standing, no light on
    }
}


// A test run plays the editor's unsaved numbers as the saved set will play
// them: the engine's derived values (turbo and brake pitch, the turbo cars'
// louder whistle) come from the editor's record, not from the set file and
// not from the car the engine loaded before. The XRT's example recordings
// with only the turbo and the brake squeal heard; before the XRT, the
// simulator drove the LX6, whose set pitches both far higher and which,
// having no turbo, plays its whistle at the set's own level.
class TestRunRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A User Files folder of our own, so that set files can be written:
        // the example XRT's recordings, and the LX6's set file only.
        const fs::path example = fs::path(RONKA_MEDIA_DIR) / "User Files" / "XRT";
        fs::remove(root / "User Files");
        fs::create_directories(root / "User Files" / "XRT");
        for (const auto& e : fs::directory_iterator(example))
            if (e.path().extension() == ".wav")
                fs::create_symlink(e.path(), root / "User Files" / "XRT" / e.path().filename());
        ASSERT_EQ(soundset::readSetFile(fs::path(RONKA_MEDIA_DIR).string(), "XRT", fileValues),
                  soundset::ReadResult::Found);
        ASSERT_NE(fileValues.turbo_freq(), kEditorTurboFreq);
        ASSERT_NE(fileValues.brakes_freq(), kEditorBrakesFreq);
        soundset::SoundSetRecord lx6 = soundset::SoundSetRecord::defaults();
        lx6.set(pos::turbo_freq, 15000);
        lx6.set(pos::brakes_freq, 8000);
        fs::create_directories(root / "User Files" / "LX6");
        ASSERT_TRUE(soundset::writeSetFile(root.str(), "LX6", lx6));
        for (int k = 0; k < app::kLayers; ++k)
            if (k != soundset::kLayerTurbo && k != soundset::kLayerBrakes) settings.layer_table[k][1][kXrtIndex] = 0;
        muteLayer(0, 1, kXrtIndex);
    }

    void saveXrt(const soundset::SoundSetRecord& rec) { ASSERT_TRUE(soundset::writeSetFile(root.str(), "XRT", rec)); }

    // LX6 for 0.3 s, then the XRT braking hard at 72 km/h for a second, then
    // off the brakes on 1.8 bar of boost (where a steady boost holds the
    // whistle's pitch) for a second.
    static DriveFile drive() {
        DriveFile d;
        for (uint32_t t = 0; t < kXrtFromMs + 2000; t += 10) {
            DriveRow r;
            r.tMs = t;
            r.frame.time = t + 10;
            r.frame.car = t < kXrtFromMs ? "LX6" : "XRT";
            r.frame.gear = 4;
            r.frame.rpm = 3000;
            r.frame.speed = 20;
            r.frame.fuel = 0.8f;
            const bool braking = t >= kXrtFromMs && t < kXrtFromMs + 1000;
            r.frame.brake = braking ? 1.0f : 0.0f;
            r.frame.turbo = t >= kXrtFromMs + 1000 ? 1.8f : 0.0f;
            d.rows.push_back(r);
        }
        return d;
    }

    // What the editor does before the first XRT datagram: it opens the XRT
    // (its recordings and set file), changes the turbo and brake pitch
    // without saving, and starts a test run.
    RowHook editorTestRun() const {
        return [this](EngineRig& rig, std::size_t row) {
            if (row != kXrtFromMs / 10) return;
            engine::Engine& eng = rig.engine();
            engine::EngineState& st = eng.state();
            st.edit_mode = 1;
            eng.carChangeMuteStop();
            soundset::freeSlots(rig.sound(), st.slots);
            soundset::loadCarSlots(rig.sound(), rig.messages(), root.str(), "XRT", st.slots);
            ASSERT_EQ(soundset::readSetFile(root.str(), "XRT", st.record), soundset::ReadResult::Found);
            st.selected_car = kXrtIndex;
            st.record.set(pos::turbo_freq, kEditorTurboFreq);
            st.record.set(pos::brakes_freq, kEditorBrakesFreq);
            eng.startTestRun();
        };
    }

    struct Heard {
        double squealHz, squealRms, whistleHz, whistleRms;
    };
    static Heard measure(const std::vector<float>& out) {
        const double from = kXrtFromMs / 1000.0;
        const auto squeal = window(out, from + 0.2, from + 0.9);
        const auto whistle = window(out, from + 1.2, from + 1.9);
        return {Spectrum(squeal).peakHz(2000, 6000), rms(squeal), Spectrum(whistle).peakHz(3500, 10000), rms(whistle)};
    }

    static constexpr int kXrtIndex = 7;
    static constexpr uint32_t kXrtFromMs = 300;
    static constexpr int32_t kEditorTurboFreq = 0;
    static constexpr int32_t kEditorBrakesFreq = -8000;
    soundset::SoundSetRecord fileValues;
};

TEST_F(TestRunRender, PlaysTheEditorsUnsavedPitchesAsTheSavedSetWill) {
    // The set as its file holds it.
    saveXrt(fileValues);
    const Heard file = measure(render(drive(), 1, 0));
    // The editor's numbers unsaved, in a test run.
    const Heard testRun = measure(render(drive(), 1, 0, editorTestRun()));
    // The editor's numbers saved and driven.
    soundset::SoundSetRecord saved = fileValues;
    saved.set(pos::turbo_freq, kEditorTurboFreq);
    saved.set(pos::brakes_freq, kEditorBrakesFreq);
    saveXrt(saved);
    const Heard savedSet = measure(render(drive(), 1, 0));

    for (const Heard* h : {&file, &testRun, &savedSet}) {
        ASSERT_GT(h->squealRms, 0.005);
        ASSERT_GT(h->whistleRms, 0.005);
    }
    // Playback rates: the whistle at 1.8 bar 60000 + 44100 + turbo_freq, the
    // squeal at full brake above walking pace -500 + 44100 + brakes_freq.
    auto whistleRate = [](double turboFreq) { return 60000 + 44100 + turboFreq; };
    auto squealRate = [](double brakesFreq) { return -500 + 44100 + brakesFreq; };
    const double whistleRatio = whistleRate(kEditorTurboFreq) / whistleRate(fileValues.turbo_freq());
    const double squealRatio = squealRate(kEditorBrakesFreq) / squealRate(fileValues.brakes_freq());
    EXPECT_NEAR(testRun.whistleHz / file.whistleHz, whistleRatio, 0.01 * whistleRatio)
        << "test run " << testRun.whistleHz << " Hz, file's set " << file.whistleHz << " Hz";
    EXPECT_NEAR(testRun.squealHz / file.squealHz, squealRatio, 0.01 * squealRatio)
        << "test run " << testRun.squealHz << " Hz, file's set " << file.squealHz << " Hz";
    // As loud and as high as the saved set: the XRT's whistle 5 dB over
    // the set's level in both.
    EXPECT_NEAR(testRun.whistleHz / savedSet.whistleHz, 1.0, 0.005);
    EXPECT_NEAR(testRun.squealHz / savedSet.squealHz, 1.0, 0.005);
    EXPECT_NEAR(20 * std::log10(testRun.whistleRms / savedSet.whistleRms), 0.0, 1.0);
    EXPECT_NEAR(20 * std::log10(testRun.squealRms / savedSet.squealRms), 0.0, 1.0);
}

}  // namespace
}  // namespace ronka::render
