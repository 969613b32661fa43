// The OpenAL sound library measured through its offline loopback device:
// every test renders the mix and looks at the samples.

#include "audio/openal_sound_library.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <numbers>
#include <thread>

#include "audio_test_support.h"

namespace ronka::audio {
namespace {

using test::makeWav;
using test::render;
using test::rms;
using test::tail;
using test::ToneWav;

constexpr int kRate = 44100;
// Frames after a change before measuring: OpenAL Soft ramps a gain change
// over one mixer update (on the loopback up to 2048 frames of a render call)
// and its output limiter delays everything by about 1 ms (44 frames).
constexpr std::size_t kSettle = 2048 + 64;

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        lib = OpenALSoundLibrary::createLoopback(kRate);
        ASSERT_TRUE(lib && lib->isOpen());
        ASSERT_TRUE(lib->dsInit2(0, 2));
        lib->dsSetFormat(kRate, 16, 2);
        lib->dsSetGlobalFocus(-1);
    }

    SoundBuffer load(const ToneWav& wav) {
        std::string error;
        const SoundBuffer b = lib->dsCreateDSB(makeWav(wav), 1, &error);
        EXPECT_NE(b, 0) << error;
        return b;
    }
    // A loop of exactly 441 cycles of 441 Hz, so it loops without a seam.
    SoundBuffer tone(double hz = 441.0, double amplitude = 0.5, int rate = kRate, int channels = 1) {
        ToneWav wav;
        wav.rate = rate;
        wav.channels = channels;
        wav.tones = {hz};
        wav.amplitude = amplitude;
        return load(wav);
    }
    SoundBuffer oneShot(double seconds) {
        ToneWav wav;
        wav.seconds = seconds;
        return load(wav);
    }

    std::unique_ptr<OpenALSoundLibrary> lib;
};

// ---- pitch -----------------------------------------------------------------

struct PitchCase {
    const char* name;
    int recordingRate;
    int playRate;
    double expectHz;  // a 441 Hz tone in the recording
};

class Pitch : public Loopback, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(Pitch, PlaysAtRateOverTheRecordingsOwnRate) {
    const auto& c = GetParam();
    SoundBuffer b = tone(441.0, 0.5, c.recordingRate);
    lib->dsSetFrequency(b, c.playRate);
    lib->dsPlayLooping(b);
    const auto out = render(*lib, kRate);
    EXPECT_NEAR(test::frequencyOf(tail(out.left, kSettle), kRate), c.expectHz, c.expectHz * 2e-4);
    EXPECT_NEAR(test::frequencyOf(tail(out.right, kSettle), kRate), c.expectHz, c.expectHz * 2e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, Pitch,
                         ::testing::Values(PitchCase{"own_rate", 44100, 44100, 441.0},
                                           PitchCase{"double_rate", 44100, 88200, 882.0},
                                           PitchCase{"half_rate", 44100, 22050, 220.5},
                                           PitchCase{"one_and_a_half", 44100, 66150, 661.5},
                                           PitchCase{"low_recording_own_rate", 22050, 22050, 441.0},
                                           PitchCase{"low_recording_at_44100", 22050, 44100, 882.0},
                                           PitchCase{"high_recording_own_rate", 96000, 96000, 441.0},
                                           PitchCase{"high_recording_at_48000", 96000, 48000, 220.5},
                                           PitchCase{"odd_recording_at_44100", 8000, 44100, 2431.0125}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Loopback, RateChangesWhilePlaying) {
    SoundBuffer b = tone();
    lib->dsPlayLooping(b);
    render(*lib, 4410);
    lib->dsSetFrequency(b, 66150);
    const auto out = render(*lib, kRate / 2);
    EXPECT_NEAR(test::frequencyOf(tail(out.left, kSettle), kRate), 661.5, 0.2);
}

TEST_F(Loopback, RatesOutsideTheRangeAreLimited) {
    // An 8820 Hz tone: at 100 Hz it plays at 20 Hz, at 200000 Hz at 40000 Hz
    // (folded to 4100 Hz in a 44100 Hz mix) -- use 441 Hz for the top end.
    SoundBuffer high = tone(8820.0);
    SoundBuffer low = tone(441.0);
    auto measure = [&](SoundBuffer b, int32_t rate, int frames) {
        lib->dsSetFrequency(b, rate);
        lib->dsPlayLooping(b);
        auto out = render(*lib, frames);
        lib->dsStop(b);
        render(*lib, 256);
        return out.left;
    };
    const auto atFloor = measure(high, OpenALSoundLibrary::kMinRate, 2 * kRate);
    const auto atCeiling = measure(low, OpenALSoundLibrary::kMaxRate, kRate / 2);
    EXPECT_EQ(measure(high, 50, 2 * kRate), atFloor);
    EXPECT_EQ(measure(high, 0, 2 * kRate), atFloor);
    EXPECT_EQ(measure(high, INT32_MIN, 2 * kRate), atFloor);
    EXPECT_EQ(measure(low, 500000, kRate / 2), atCeiling);
    EXPECT_EQ(measure(low, INT32_MAX, kRate / 2), atCeiling);
    // 100 Hz is coarse in OpenAL Soft's fixed-point step (see the header).
    EXPECT_NEAR(test::frequencyOf(tail(atFloor, kSettle), kRate), 20.0, 20.0 * 0.04);
    EXPECT_NEAR(test::frequencyOf(tail(atCeiling, kSettle), kRate), 441.0 * 200000 / 44100, 1.0);
}

// ---- level -------------------------------------------------------------------

struct VolumeCase {
    const char* name;
    int32_t volume;
    double expectDb;  // relative to volume 0
};

class Volume : public Loopback, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(Volume, SetsTheLevelInHundredthsOfADecibel) {
    const auto& c = GetParam();
    SoundBuffer b = tone(441.0, 0.1);
    lib->dsPlayLooping(b);
    const double reference = rms(tail(render(*lib, 8192).left, kSettle));
    lib->dsSetVolume(b, c.volume);
    const double level = rms(tail(render(*lib, 8192).left, kSettle));
    EXPECT_NEAR(test::dB(level / reference), c.expectDb, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Levels, Volume,
                         ::testing::Values(VolumeCase{"minus_6_dB", -600, -6.0},
                                           VolumeCase{"minus_20_dB", -2000, -20.0},
                                           VolumeCase{"minus_60_dB", -6000, -60.0},
                                           VolumeCase{"plus_6_dB", 600, 6.0},
                                           VolumeCase{"plus_12_dB", 1200, 12.0},
                                           VolumeCase{"above_12_dB_is_limited", 3000, 12.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Loopback, VolumeZeroPlaysTheRecordingAtItsOwnLevel) {
    SoundBuffer b = tone(441.0, 0.5);
    lib->dsPlayLooping(b);
    const auto out = render(*lib, 8192);
    EXPECT_NEAR(test::toneAmplitude(tail(out.left, kSettle), 441.0, kRate), 0.5, 0.005);
}

class Silence : public Loopback, public ::testing::WithParamInterface<int32_t> {};

TEST_P(Silence, IsExactlyZeroFromTheFirstSample) {
    SoundBuffer b = tone();
    lib->dsPlayLoopingEx(b, GetParam(), 0, 0);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    const auto out = render(*lib, 8192);
    EXPECT_EQ(test::peak(out.left), 0.0);
    EXPECT_EQ(test::peak(out.right), 0.0);
    for (int16_t v : test::render16(*lib, 8192)) ASSERT_EQ(v, 0);
    EXPECT_TRUE(lib->dsIsPlaying(b));
}

TEST_P(Silence, IsExactlyZeroAfterTurningDownAPlayingSound) {
    SoundBuffer b = tone();
    lib->dsPlayLooping(b);
    render(*lib, 4096);
    lib->dsSetVolume(b, GetParam());
    render(*lib, 4096);  // the fade
    const auto out = render(*lib, 8192);
    EXPECT_EQ(test::peak(out.left), 0.0);
    EXPECT_EQ(test::peak(out.right), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Volumes, Silence, ::testing::Values(-10000, -10001, -100000, INT32_MIN));

TEST_F(Loopback, VolumeStepsAreRampedNotJumped) {
    // The largest change between neighbouring samples of a steady 441 Hz
    // sine of amplitude 0.5 is 0.5 * 2 pi 441 / 44100 = 0.031. The volume
    // changes where the tone is near its crest, so a jump from full level
    // to silence (or back) would step by almost 0.5.
    SoundBuffer b = tone(441.0, 0.5);
    lib->dsPlayLooping(b);
    render(*lib, 4025);  // 40.25 cycles: at the crest
    lib->dsSetVolume(b, -10000);
    const auto down = render(*lib, 4100);
    lib->dsSetVolume(b, 0);
    const auto up = render(*lib, 4096);
    const double sineStep = 0.5 * 2 * std::numbers::pi * 441.0 / kRate;
    for (const auto* x : {&down.left, &up.left})
        for (std::size_t i = 1; i < x->size(); ++i)
            ASSERT_LE(std::fabs((*x)[i] - (*x)[i - 1]), 2 * sineStep) << i;
    EXPECT_EQ(test::peak(tail(down.left, kSettle)), 0.0);
    EXPECT_NEAR(test::toneAmplitude(tail(up.left, kSettle), 441.0, kRate), 0.5, 0.005);
}

TEST_F(Loopback, ALoudMixIsLimitedInsteadOfClipping) {
    std::vector<SoundBuffer> voices;
    for (int i = 0; i < 8; ++i) {
        voices.push_back(tone(441.0 * (i + 1), 0.99));
        lib->dsPlayLoopingEx(voices.back(), OpenALSoundLibrary::kMaxVolume, 0, 0);
    }
    const auto out = render(*lib, kRate);
    EXPECT_LE(test::peak(out.left), 1.0);
    EXPECT_LE(test::peak(out.right), 1.0);
    EXPECT_GT(rms(tail(out.left, kSettle)), 0.1);
    // The 16-bit form saturates at worst; it never wraps around.
    const auto pcm = test::render16(*lib, kRate / 4);
    for (std::size_t i = 2; i < pcm.size(); ++i)
        ASSERT_LT(std::abs(int(pcm[i]) - int(pcm[i - 2])), 32768) << i;
}

// ---- channels ----------------------------------------------------------------

TEST_F(Loopback, MonoPlaysCentredAtFullLevel) {
    SoundBuffer b = tone(441.0, 0.5);
    lib->dsPlayLooping(b);
    const auto out = render(*lib, 8192);
    EXPECT_EQ(out.left, out.right);
    EXPECT_NEAR(test::dB(rms(tail(out.left, kSettle)) / (0.5 / std::sqrt(2.0))), 0.0, 0.05);
}

TEST_F(Loopback, StereoKeepsItsChannels) {
    ToneWav wav;
    wav.channels = 2;
    wav.tones = {441.0, 882.0};
    SoundBuffer b = load(wav);
    lib->dsPlayLooping(b);
    const auto out = render(*lib, 8192);
    const auto l = tail(out.left, kSettle), r = tail(out.right, kSettle);
    EXPECT_NEAR(test::toneAmplitude(l, 441.0, kRate), 0.5, 0.005);
    EXPECT_NEAR(test::toneAmplitude(r, 882.0, kRate), 0.5, 0.005);
    EXPECT_LT(test::toneAmplitude(l, 882.0, kRate), 1e-4);
    EXPECT_LT(test::toneAmplitude(r, 441.0, kRate), 1e-4);
}

TEST_F(Loopback, SixChannelFileIsMixedToStereo) {
    // A WAVE-order 5.1 file with the tone on the front right only.
    std::vector<float> samples(6 * 44100, 0.0f);
    for (std::size_t i = 0; i < 44100; ++i)
        samples[6 * i + 1] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 441.0 * double(i) / kRate));
    std::string error;
    SoundBuffer b = lib->dsCreateDSB(makeWav(SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 6, samples), 1, &error);
    ASSERT_NE(b, 0) << error;
    lib->dsPlayLooping(b);
    const auto out = render(*lib, 8192);
    EXPECT_LT(test::peak(tail(out.left, kSettle)), 1e-4);
    EXPECT_GT(test::toneAmplitude(tail(out.right, kSettle), 441.0, kRate), 0.1);
}

// ---- starting, stopping, resuming ---------------------------------------------

TEST_F(Loopback, StopKeepsThePositionAndContResumesTheLoopInPhase) {
    SoundBuffer b = tone(441.0, 0.5);
    lib->dsPlayLooping(b);
    const auto before = render(*lib, 10000);
    lib->dsStop(b);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    const auto paused = render(*lib, 7777);  // not a whole number of cycles
    lib->dsCont(b);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    const auto after = render(*lib, 10000);

    // Silent while stopped (after the output limiter's 1 ms look-ahead).
    EXPECT_EQ(test::peak(tail(paused.left, 256)), 0.0);
    // Continuous: the phase at the start of the resumed part is the phase
    // the tone had reached when it stopped, and the loop goes on for good.
    const std::size_t w = 2000;
    const double stopPhase =
        test::tonePhase(std::span<const float>(before.left).subspan(before.left.size() - w), 441.0, kRate) +
        2 * std::numbers::pi * 441.0 * double(w) / kRate;
    const double resumePhase = test::tonePhase(std::span<const float>(after.left).subspan(256, w), 441.0, kRate) -
                               2 * std::numbers::pi * 441.0 * 256.0 / kRate;
    EXPECT_NEAR(std::remainder(resumePhase - stopPhase, 2 * std::numbers::pi), 0.0, 0.02);
    EXPECT_NEAR(test::toneAmplitude(tail(after.left, 256), 441.0, kRate), 0.5, 0.01);
}

// A loop resumed mid-waveform fades in instead of stepping from silence to
// wherever its wave stood: the largest step between samples stays near the
// tone's own steepest slope. Stopping at every phase of the cycle.
TEST_F(Loopback, ContFadesInWithoutAStep) {
    SoundBuffer b = tone(441.0, 0.5);
    const double ownStep = 2 * std::numbers::pi * 441.0 / kRate * 0.5;
    for (int stopAt : {1000, 1025, 1050, 1075}) {
        lib->dsPlayLooping(b);
        render(*lib, stopAt);
        lib->dsStop(b);
        render(*lib, 4410);
        {
            audio::Batch batch(*lib);  // as a datagram resumes a band
            lib->dsCont(b);
            lib->dsSetVolume(b, 0);
        }
        const auto after = render(*lib, 8192);
        double step = 0;
        for (std::size_t i = 1; i < after.left.size(); ++i)
            step = std::max(step, double(std::fabs(after.left[i] - after.left[i - 1])));
        EXPECT_LT(step, 1.5 * ownStep) << "stopped at " << stopAt;
        EXPECT_NEAR(test::toneAmplitude(tail(after.left, 2048), 441.0, kRate), 0.5, 0.01) << stopAt;
        lib->dsStop(b);
    }
}

TEST_F(Loopback, AOneShotEndsByItselfOnTime) {
    SoundBuffer b = oneShot(0.1);  // 4410 frames
    lib->dsPlayNR(b);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    const auto first = render(*lib, 2205);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    const auto rest = render(*lib, 6615);
    EXPECT_FALSE(lib->dsIsPlaying(b));

    std::vector<float> all = first.left;
    all.insert(all.end(), rest.left.begin(), rest.left.end());
    std::size_t last = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] != 0.0f) last = i;
    // 4410 frames plus the limiter's look-ahead of about 1 ms.
    EXPECT_GE(last, 4400u);
    EXPECT_LE(last, 4410u + 64u);
    EXPECT_EQ(test::peak(render(*lib, 4410).left), 0.0);
}

class OneShotStart : public Loopback, public ::testing::WithParamInterface<int> {};

TEST_P(OneShotStart, PlaysOnceAtItsVolume) {
    SoundBuffer b = oneShot(0.1);
    switch (GetParam()) {
        case 0: lib->dsPlay(b); break;
        case 1: lib->dsPlayNR(b); break;
        case 2: lib->dsPlayEx(b, -600, 0, 0); break;
    }
    const auto out = render(*lib, 8820);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    const double expect = GetParam() == 2 ? 0.5 * std::pow(10.0, -0.3) : 0.5;
    EXPECT_NEAR(test::toneAmplitude(std::span<const float>(out.left).subspan(100, 4000), 441.0, kRate), expect,
                0.005);
    EXPECT_EQ(test::peak(tail(out.left, 4410 + 64)), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Calls, OneShotStart, ::testing::Values(0, 1, 2),
                         [](const auto& p) {
                             return std::string(p.param == 0 ? "dsPlay" : p.param == 1 ? "dsPlayNR" : "dsPlayEx");
                         });

TEST_F(Loopback, ContAfterAOneShotHasEndedLeavesItSilent) {
    SoundBuffer b = oneShot(0.05);
    lib->dsPlay(b);
    render(*lib, 4410);
    ASSERT_FALSE(lib->dsIsPlaying(b));
    lib->dsCont(b);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    EXPECT_EQ(test::peak(render(*lib, 4410).left), 0.0);
    // dsPlay starts it again.
    lib->dsPlay(b);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    EXPECT_GT(test::peak(render(*lib, 1000).left), 0.4);
}

TEST_F(Loopback, ContOnASoundNeverStartedDoesNothing) {
    SoundBuffer b = tone();
    lib->dsCont(b);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    EXPECT_EQ(test::peak(render(*lib, 4410).left), 0.0);
}

TEST_F(Loopback, ContResumesAOneShotAsAOneShot) {
    SoundBuffer b = oneShot(0.1);
    lib->dsPlay(b);
    render(*lib, 2000);
    lib->dsStop(b);
    render(*lib, 3000);
    lib->dsCont(b);
    const auto out = render(*lib, 4410);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    std::size_t last = 0;
    for (std::size_t i = 0; i < out.left.size(); ++i)
        if (out.left[i] != 0.0f) last = i;
    // The 2410 frames that were left, after the limiter's look-ahead.
    EXPECT_GE(last, 2400u);
    EXPECT_LE(last, 2410u + 64u);
}

TEST_F(Loopback, StartingAgainStartsFromTheBeginning) {
    // The first frames after a start are the same whether the sound was
    // fresh, playing, stopped or finished.
    SoundBuffer b = oneShot(0.5);
    lib->dsPlay(b);
    const auto fresh = render(*lib, 1500);
    render(*lib, 1234);
    for (int how = 0; how < 3; ++how) {
        if (how == 1) lib->dsStop(b);
        if (how == 2) render(*lib, kRate);  // runs to its end
        lib->dsPlay(b);
        const auto again = render(*lib, 1500);
        const auto a = std::span<const float>(again.left).subspan(100, 1000);
        const auto f = std::span<const float>(fresh.left).subspan(100, 1000);
        EXPECT_NEAR(test::tonePhase(a, 441.0, kRate), test::tonePhase(f, 441.0, kRate), 0.01) << how;
        EXPECT_NEAR(test::toneAmplitude(a, 441.0, kRate), 0.5, 0.005) << how;
        render(*lib, 777);
    }
}

TEST_F(Loopback, LoopingAndOneShotSwitchOnTheNextStart) {
    SoundBuffer b = oneShot(0.05);  // 2205 frames
    lib->dsPlayLooping(b);
    render(*lib, 10000);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    lib->dsPlay(b);
    render(*lib, 4410);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    lib->dsPlayLoopingEx(b, -600, 0, 0);
    const auto out = render(*lib, 10000);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    EXPECT_NEAR(rms(tail(out.left, kSettle)), 0.5 / std::sqrt(2.0) * std::pow(10.0, -0.3), 0.005);
}

TEST_F(Loopback, AnEmptyRecordingLoadsButNeverSounds) {
    std::string error;
    SoundBuffer b = lib->dsCreateDSB(makeWav(0, kRate, 1, {}), 1, &error);
    ASSERT_NE(b, 0) << error;
    lib->dsPlayLooping(b);
    const auto out = render(*lib, 1000);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    EXPECT_EQ(test::peak(out.left), 0.0);
    lib->dsFree(b);
    EXPECT_EQ(b, 0);
}

// ---- fading out ------------------------------------------------------------------

// A sound that stops being heard fades out instead of dropping to zero in
// one sample. Measured across the moment of the call, at the tone's peaks
// and zero crossings: no step between samples beyond twice the tone's own
// steepest one (two copies of the tone may overlap while one fades out and
// the other starts), and silence once the fade is over.
enum class Cut { Stop, StopInABatchWithSilence, StopAndContAtOnce, StopThenFree, Free, Restart };

struct CutCase {
    const char* name;
    Cut cut;
    bool oneShot;
    bool soundsAfter;  // the sound goes on (or starts over) after the call
};

class FadeOut : public Loopback, public ::testing::WithParamInterface<CutCase> {};

TEST_P(FadeOut, HasNoStepAndEndsInSilenceOrGoesOn) {
    const auto& c = GetParam();
    const double ownStep = 2 * std::numbers::pi * 441.0 / kRate * 0.5;
    for (int phase : {0, 25, 50, 75}) {  // frames into the tone's 100-frame cycle
        SCOPED_TRACE(phase);
        SoundBuffer b = c.oneShot ? oneShot(1.0) : tone(441.0, 0.5);
        if (c.oneShot)
            lib->dsPlay(b);
        else
            lib->dsPlayLooping(b);
        std::vector<float> out = render(*lib, 3000 + phase).left;
        switch (c.cut) {
            case Cut::Stop: lib->dsStop(b); break;
            case Cut::StopInABatchWithSilence: {
                Batch batch(*lib);  // as a car change silences and stops its loops
                lib->dsSetVolume(b, OpenALSoundLibrary::kSilentVolume);
                lib->dsStop(b);
                break;
            }
            case Cut::StopAndContAtOnce:
                lib->dsStop(b);
                lib->dsCont(b);
                break;
            case Cut::StopThenFree:
                lib->dsStop(b);
                lib->dsFree(b);
                break;
            case Cut::Free: lib->dsFree(b); break;
            case Cut::Restart: lib->dsPlay(b); break;
        }
        EXPECT_EQ(lib->dsIsPlaying(b), c.soundsAfter);
        const auto after = render(*lib, 4410);
        out.insert(out.end(), after.left.begin(), after.left.end());
        EXPECT_LT(test::largestStep(out), 2 * ownStep);
        const auto rest = std::span<const float>(after.left).subspan(512);
        if (c.soundsAfter)
            EXPECT_NEAR(test::toneAmplitude(rest, 441.0, kRate), 0.5, 0.01);
        else
            EXPECT_EQ(test::peak(rest), 0.0);
        EXPECT_EQ(lib->fadingCount(), 0u);  // paused or gone once rendered
        lib->dsFree(b);
    }
    EXPECT_EQ(lib->bufferCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Calls, FadeOut,
                         ::testing::Values(CutCase{"Stop", Cut::Stop, false, false},
                                           CutCase{"StopOneShot", Cut::Stop, true, false},
                                           CutCase{"StopInABatchWithSilence", Cut::StopInABatchWithSilence, false,
                                                   false},
                                           CutCase{"StopAndContAtOnce", Cut::StopAndContAtOnce, false, true},
                                           CutCase{"StopThenFree", Cut::StopThenFree, false, false},
                                           CutCase{"Free", Cut::Free, false, false},
                                           CutCase{"RestartOneShot", Cut::Restart, true, true},
                                           CutCase{"RestartLoop", Cut::Restart, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The fade of a stop is short: silent within kFadeMs and the limiter's
// look-ahead, while the loudness over the fade falls steadily.
TEST_F(Loopback, AStopFadesWithinAFewMilliseconds) {
    SoundBuffer b = tone(441.0, 0.5);
    lib->dsPlayLooping(b);
    render(*lib, 3025);
    lib->dsStop(b);
    const auto out = render(*lib, 1000);
    const std::size_t fade = kRate * OpenALSoundLibrary::kFadeMs / 1000;
    EXPECT_EQ(test::peak(tail(out.left, fade + 64)), 0.0);
    const auto firstHalf = std::span<const float>(out.left).subspan(0, fade / 2);
    const auto secondHalf = std::span<const float>(out.left).subspan(fade / 2, fade / 2);
    EXPECT_GT(test::peak(firstHalf), 0.25);
    EXPECT_LT(test::peak(secondHalf), test::peak(firstHalf));
}

// A stop taken back before the mixer heard it is as if it had never been
// (the tone goes on in phase at its level); a resume after the fade goes on
// from where the fade began, at its level and pitch within a few ms.
TEST_F(Loopback, ContinuesAfterAStop) {
    for (bool rendered : {false, true}) {
        SCOPED_TRACE(rendered);
        SoundBuffer b = tone(441.0, 0.5);
        lib->dsPlayLoopingEx(b, -600, 0, 0);
        const auto before = render(*lib, 3025);
        lib->dsStop(b);
        if (rendered) render(*lib, 3000);
        {
            Batch batch(*lib);
            lib->dsCont(b);
        }
        EXPECT_TRUE(lib->dsIsPlaying(b));
        const auto after = render(*lib, 4410);
        const auto settled = std::span<const float>(after.left).subspan(256, 2048);  // from 5.8 ms on
        EXPECT_NEAR(test::toneAmplitude(settled, 441.0, kRate), 0.5 * std::pow(10.0, -0.3), 0.005);
        EXPECT_NEAR(test::frequencyOf(settled, kRate), 441.0, 0.5);
        // In phase with where the stop was made.
        const double w = 2000;
        const double stopPhase =
            test::tonePhase(std::span<const float>(before.left).subspan(before.left.size() - 2000), 441.0, kRate) +
            2 * std::numbers::pi * 441.0 * w / kRate;
        const double resumePhase = test::tonePhase(settled, 441.0, kRate) - 2 * std::numbers::pi * 441.0 * 256.0 / kRate;
        EXPECT_NEAR(std::remainder(resumePhase - stopPhase, 2 * std::numbers::pi), 0.0, 0.05);
        lib->dsFree(b);
    }
}

// A sound stopped and freed or restarted while it fades never comes back
// unasked, and nothing is left behind.
TEST_F(Loopback, AFadingSoundStaysDownAndLeavesNothing) {
    SoundBuffer a = tone(441.0, 0.5);
    SoundBuffer b = tone(882.0, 0.5);
    lib->dsPlayLooping(a);
    lib->dsPlayLooping(b);
    render(*lib, 2000);
    lib->dsStop(a);
    lib->dsPlayNR(b);  // b restarts; its old playback fades out
    lib->dsStop(b);    // and the new one is stopped at once
    EXPECT_FALSE(lib->dsIsPlaying(a));
    EXPECT_FALSE(lib->dsIsPlaying(b));
    EXPECT_EQ(test::peak(tail(render(*lib, 4410).left, 512)), 0.0);
    EXPECT_EQ(lib->fadingCount(), 0u);
    EXPECT_EQ(test::peak(render(*lib, 44100).left), 0.0);
    lib->dsStop(a);
    lib->dsFree(a);
    lib->dsCont(b);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    lib->dsStop(b);
    EXPECT_EQ(lib->fadingCount(), 1u);
    lib->dsQuit();  // with the fade still on its way
    EXPECT_EQ(lib->fadingCount(), 0u);
    EXPECT_EQ(lib->bufferCount(), 0u);
}

// On an output the pause is made at a later call once the device's clock
// shows the fade has been mixed; no thread of ours waits for it.
TEST(OutputFade, AStopIsCompletedByALaterCallAfterTheMixerPlayedTheFade) {
    auto lib = OpenALSoundLibrary::createNullOutput();
    ASSERT_TRUE(lib && lib->isOpen());
    SoundBuffer b = lib->dsCreateDSB(makeWav(ToneWav{}), 1, nullptr);
    ASSERT_NE(b, 0);
    lib->dsPlayLooping(b);
    lib->dsStop(b);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    EXPECT_EQ(lib->fadingCount(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lib->fadingCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(lib->dsIsPlaying(b));
    }
    EXPECT_EQ(lib->fadingCount(), 0u);
    lib->dsCont(b);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    lib->dsFree(b);
    EXPECT_EQ(lib->fadingCount(), 1u);  // a sounding one fades before it goes
}

// ---- handles -------------------------------------------------------------------

TEST_F(Loopback, HandlesThatAreZeroFreedOrUnknownDoNothing) {
    SoundBuffer live = tone(441.0, 0.5);
    SoundBuffer freed = tone(882.0, 0.5);
    const SoundBuffer freedValue = freed;
    lib->dsPlayLooping(freed);
    lib->dsFree(freed);
    EXPECT_EQ(freed, 0);
    lib->dsPlayLooping(live);
    render(*lib, 4096);

    for (SoundBuffer h : {SoundBuffer{0}, freedValue, SoundBuffer{987654}, SoundBuffer{-3}}) {
        lib->dsPlayLooping(h);
        lib->dsPlayNR(h);
        lib->dsPlay(h);
        lib->dsPlayEx(h, 0, 0, 0);
        lib->dsPlayLoopingEx(h, 0, 0, 0);
        lib->dsSetVolume(h, -10000);
        lib->dsSetFrequency(h, 100);
        lib->dsStop(h);
        lib->dsCont(h);
        EXPECT_FALSE(lib->dsIsPlaying(h)) << h;
        SoundBuffer copy = h;
        lib->dsFree(copy);
        EXPECT_EQ(copy, 0);
    }
    EXPECT_EQ(lib->bufferCount(), 1u);
    const auto out = render(*lib, 8192);
    EXPECT_NEAR(test::toneAmplitude(out.left, 441.0, kRate), 0.5, 0.005);
    EXPECT_LT(test::toneAmplitude(out.left, 882.0, kRate), 1e-4);
}

TEST_F(Loopback, AFreedHandleIsNotGivenOutAgain) {
    SoundBuffer first = tone();
    const SoundBuffer old = first;
    lib->dsFree(first);
    std::vector<SoundBuffer> later;
    for (int i = 0; i < 20; ++i) later.push_back(tone());
    for (SoundBuffer h : later) {
        EXPECT_GT(h, 0);
        EXPECT_NE(h, old);
    }
    lib->dsPlayLooping(old);
    EXPECT_EQ(test::peak(render(*lib, 2048).left), 0.0);
}

TEST_F(Loopback, BadImagesGiveZeroAndSayWhy) {
    std::string error;
    EXPECT_EQ(lib->dsCreateDSB({}, 1, &error), 0);
    EXPECT_FALSE(error.empty());
    const std::string junk = "RIFF....WAVEjunk";
    error.clear();
    EXPECT_EQ(lib->dsCreateDSB(std::span(reinterpret_cast<const uint8_t*>(junk.data()), junk.size()), 1, &error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(lib->dsCreateDSB({}, 1, nullptr), 0);
    EXPECT_EQ(lib->bufferCount(), 0u);
}

TEST_F(Loopback, CreateResWorksLikeCreateDSB) {
    const auto image = makeWav(ToneWav{});
    SoundBuffer b = lib->dsCreateRes(image, 1);
    ASSERT_NE(b, 0);
    lib->dsPlayLooping(b);
    EXPECT_NEAR(test::frequencyOf(tail(render(*lib, 8192).left, kSettle), kRate), 441.0, 0.1);
}

// ---- batches ---------------------------------------------------------------------

TEST_F(Loopback, ABatchReachesTheMixerAllAtOnce) {
    // A cross-fade from a 441 Hz loop to a 1323 Hz loop, and a rate change.
    SoundBuffer a = tone(441.0, 0.5);
    SoundBuffer b = tone(1323.0, 0.5);
    lib->dsPlayLoopingEx(a, 0, 0, 0);
    lib->dsPlayLoopingEx(b, -10000, 0, 0);
    render(*lib, 4096);

    auto levels = [&] {
        const auto out = render(*lib, 8192);
        const auto x = tail(out.left, kSettle);
        return std::array<double, 3>{test::toneAmplitude(x, 441.0, kRate), test::toneAmplitude(x, 1323.0, kRate),
                                     test::toneAmplitude(x, 1764.0, kRate)};
    };
    {
        Batch outer(*lib);
        lib->dsSetVolume(a, -10000);
        {
            Batch inner(*lib);
            lib->dsSetVolume(b, 0);
        }
        lib->dsSetFrequency(b, 58800);  // 1323 Hz -> 1764 Hz
        const auto held = levels();     // nothing has changed yet
        EXPECT_NEAR(held[0], 0.5, 0.005);
        EXPECT_LT(held[1], 1e-4);
        EXPECT_LT(held[2], 1e-4);
    }
    const auto applied = levels();
    EXPECT_LT(applied[0], 1e-4);
    EXPECT_LT(applied[1], 1e-3);
    EXPECT_NEAR(applied[2], 0.5, 0.005);
}

TEST_F(Loopback, AnUnbalancedEndBatchIsHarmless) {
    SoundBuffer b = tone();
    lib->endBatch();
    lib->dsPlayLooping(b);
    lib->dsSetVolume(b, -600);
    const auto out = render(*lib, 8192);
    EXPECT_NEAR(test::toneAmplitude(tail(out.left, kSettle), 441.0, kRate), 0.5 * std::pow(10.0, -0.3), 0.005);
}

// ---- format and lifetime ---------------------------------------------------------

TEST_F(Loopback, SetFormatChangesTheLoopbackRate) {
    SoundBuffer b = tone();
    lib->dsSetFormat(48000, 16, 2);
    ASSERT_EQ(lib->sampleRate(), 48000);
    lib->dsPlayLooping(b);
    const auto out = render(*lib, 48000);
    EXPECT_EQ(out.rate, 48000);
    EXPECT_NEAR(test::frequencyOf(tail(out.left, kSettle), 48000), 441.0, 0.1);
    lib->dsSetFormat(1, 16, 2);  // refused; the rate stays
    EXPECT_EQ(lib->sampleRate(), 48000);
}

TEST_F(Loopback, QuitClosesEverythingAndInitOpensAgain) {
    SoundBuffer b = tone();
    lib->dsPlayLooping(b);
    lib->beginBatch();
    lib->dsQuit();
    EXPECT_FALSE(lib->isOpen());
    EXPECT_EQ(lib->bufferCount(), 0u);
    float frame[2];
    EXPECT_FALSE(lib->renderFrames(frame, 1));
    lib->dsPlayLooping(b);
    EXPECT_FALSE(lib->dsIsPlaying(b));
    EXPECT_EQ(lib->dsCreateDSB(makeWav(ToneWav{}), 1, nullptr), 0);
    lib->dsQuit();

    ASSERT_TRUE(lib->dsInit2(0, 2));
    SoundBuffer again = tone();
    EXPECT_NE(again, b);
    lib->dsPlayLooping(again);
    EXPECT_NEAR(test::frequencyOf(tail(render(*lib, 8192).left, kSettle), kRate), 441.0, 0.1);
}

TEST_F(Loopback, RenderingIsDeterministic) {
    auto run = [] {
        auto l = OpenALSoundLibrary::createLoopback(kRate);
        ToneWav wav;
        wav.tones = {441.0};
        SoundBuffer b = l->dsCreateDSB(makeWav(wav), 1, nullptr);
        l->dsPlayLoopingEx(b, -300, 0, 0);
        l->dsSetFrequency(b, 50000);
        auto first = render(*l, 3000);
        l->dsSetFrequency(b, 30000);
        l->dsSetVolume(b, 200);
        auto second = render(*l, 3000);
        first.left.insert(first.left.end(), second.left.begin(), second.left.end());
        return first.left;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(Loopback, TwoLibrariesMixIndependently) {
    auto other = OpenALSoundLibrary::createLoopback(kRate);
    SoundBuffer mine = tone(441.0);
    ToneWav wav;
    wav.tones = {882.0};
    SoundBuffer theirs = other->dsCreateDSB(makeWav(wav), 1, nullptr);
    ASSERT_NE(theirs, 0);
    lib->dsPlayLooping(mine);
    other->dsPlayLooping(theirs);
    const auto a = render(*lib, 8192), b = render(*other, 8192);
    EXPECT_NEAR(test::frequencyOf(tail(a.left, kSettle), kRate), 441.0, 0.1);
    EXPECT_NEAR(test::frequencyOf(tail(b.left, kSettle), kRate), 882.0, 0.1);
}

}  // namespace
}  // namespace ronka::audio
