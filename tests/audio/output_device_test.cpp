// The outputs that play in real time: the default device and the null output
// that stands in for it on a machine without sound hardware.

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/openal_sound_library.h"
#include "audio_test_support.h"

namespace ronka::audio {
namespace {

using namespace std::chrono_literals;

// Polls until the sound stops; false if it still plays after the deadline.
bool waitUntilSilent(OpenALSoundLibrary& lib, SoundBuffer b, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (lib.dsIsPlaying(b)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Whether OpenAL Soft can open the system's default device on this machine.
bool haveDefaultDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device) alcCloseDevice(device);
    return device != nullptr;
}

// A device asked for by name that is not there: the default device or,
// without one, the null output plays, and the name is kept to be reported.
TEST(Output, ANameOfNoDeviceGivesTheDefaultOrTheNullOutputAndKeepsTheName) {
    auto lib = OpenALSoundLibrary::createOutput("Speakers that were unplugged");
    ASSERT_TRUE(lib && lib->isOpen());
    EXPECT_EQ(lib->outputKind(), haveDefaultDevice() ? OutputKind::Device : OutputKind::NullOutput);
    EXPECT_EQ(lib->outputInfo().missingDevice, "Speakers that were unplugged");
    ASSERT_TRUE(lib->dsInit2(0, 2));
    test::ToneWav wav;
    wav.seconds = 0.2;
    std::string error;
    SoundBuffer b = lib->dsCreateDSB(test::makeWav(wav), 1, &error);
    ASSERT_NE(b, 0) << error;
    lib->dsPlayEx(b, -10000, 0, 0);
    EXPECT_TRUE(waitUntilSilent(*lib, b, 10s));
    lib->dsFree(b);
    lib->dsQuit();
}

TEST(Output, OpensTheDefaultDeviceOrElseTheNullOutput) {
    auto lib = OpenALSoundLibrary::createOutput();
    ASSERT_TRUE(lib && lib->isOpen());
    EXPECT_EQ(lib->outputKind(), haveDefaultDevice() ? OutputKind::Device : OutputKind::NullOutput);
    ASSERT_TRUE(lib->dsInit2(0, 2));
    lib->dsSetFormat(44100, 16, 2);
    lib->dsSetGlobalFocus(-1);
    const OutputInfo info = lib->outputInfo();
    EXPECT_EQ(info.kind, lib->outputKind());
    EXPECT_GE(info.sampleRate, 8000);
    EXPECT_GT(info.updateFrames, 0);
    EXPECT_FALSE(info.name.empty());
    float frame[2];
    EXPECT_FALSE(lib->renderFrames(frame, 1));  // only the loopback renders on demand

    test::ToneWav wav;
    wav.seconds = 0.3;
    std::string error;
    SoundBuffer b = lib->dsCreateDSB(test::makeWav(wav), 1, &error);
    ASSERT_NE(b, 0) << error;
    lib->dsPlayEx(b, -10000, 0, 0);  // inaudible on a real device
    EXPECT_TRUE(waitUntilSilent(*lib, b, 10s));
    lib->dsFree(b);
    lib->dsQuit();
}

TEST(Output, ADeviceThatCannotBeOpenedGivesTheNullOutput) {
    auto lib = OpenALSoundLibrary::createOutput("no such sound device");
    ASSERT_TRUE(lib && lib->isOpen());
    EXPECT_EQ(lib->outputKind(), OutputKind::NullOutput);
    EXPECT_EQ(lib->outputInfo().name, "null output");
    test::ToneWav wav;
    wav.seconds = 0.05;
    SoundBuffer b = lib->dsCreateDSB(test::makeWav(wav), 1, nullptr);
    ASSERT_NE(b, 0);
    lib->dsPlay(b);
    EXPECT_TRUE(lib->dsIsPlaying(b));
    EXPECT_TRUE(waitUntilSilent(*lib, b, 10s));
}

TEST(NullOutput, PlaysInRealTime) {
    auto lib = OpenALSoundLibrary::createNullOutput();
    ASSERT_TRUE(lib && lib->isOpen());
    EXPECT_EQ(lib->outputKind(), OutputKind::NullOutput);
    EXPECT_EQ(lib->outputInfo().updateFrames, 441);

    test::ToneWav wav;
    wav.seconds = 0.6;
    SoundBuffer once = lib->dsCreateDSB(test::makeWav(wav), 1, nullptr);
    wav.seconds = 0.1;
    SoundBuffer loop = lib->dsCreateDSB(test::makeWav(wav), 1, nullptr);
    ASSERT_NE(once, 0);
    ASSERT_NE(loop, 0);

    lib->dsPlayLooping(loop);
    const auto started = std::chrono::steady_clock::now();
    lib->dsPlayNR(once);
    // The clock drives the mix: the one-shot is still going right after its
    // start and ends by itself, never before its 0.6 s have passed (less one
    // 10 ms update); the 0.1 s loop outlives it.
    EXPECT_TRUE(lib->dsIsPlaying(once));
    EXPECT_TRUE(waitUntilSilent(*lib, once, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 590ms);
    EXPECT_TRUE(lib->dsIsPlaying(loop));
    lib->dsStop(loop);
    EXPECT_FALSE(lib->dsIsPlaying(loop));
    lib->dsCont(loop);
    EXPECT_TRUE(lib->dsIsPlaying(loop));

    // A rate change restarts the pump at the new rate and keeps the sounds.
    lib->dsSetFormat(48000, 16, 2);
    EXPECT_EQ(lib->sampleRate(), 48000);
    EXPECT_EQ(lib->outputInfo().updateFrames, 480);
    EXPECT_TRUE(lib->dsIsPlaying(loop));
    lib->dsPlayNR(once);
    EXPECT_TRUE(waitUntilSilent(*lib, once, 10s));
}

TEST(NullOutput, QuitStopsThePumpAndInitStartsItAgain) {
    auto lib = OpenALSoundLibrary::createNullOutput();
    lib->dsQuit();
    EXPECT_FALSE(lib->isOpen());
    ASSERT_TRUE(lib->dsInit2(0, 2));
    EXPECT_EQ(lib->outputKind(), OutputKind::NullOutput);
    test::ToneWav wav;
    wav.seconds = 0.05;
    SoundBuffer b = lib->dsCreateDSB(test::makeWav(wav), 1, nullptr);
    lib->dsPlay(b);
    EXPECT_TRUE(waitUntilSilent(*lib, b, 10s));
}

}  // namespace
}  // namespace ronka::audio
