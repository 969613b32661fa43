// The sound library on a real output: OpenAL Soft's PulseAudio backend
// against a server of the test's own, with the program's alsoft.conf, what
// it plays recorded at the server's null sink. A resumed loop sounds again
// without waiting for another call, the output's threads run at real-time
// priority where the process may have it, and a server that ends leaves a
// library that goes on working silently.

#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/openal_sound_library.h"
#include "output_analysis.h"
#include "pulse_server.h"
#include "sink_capture.h"
#include "temp_dir.h"

namespace ronka::outputpath {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using audio::OpenALSoundLibrary;
using audio::SoundBuffer;

// A looping tone as a 16-bit mono WAV image: 441 Hz, whole cycles.
std::vector<uint8_t> toneWav(double amplitude, int frames = 44100) {
    auto put = [](std::vector<uint8_t>& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
    put(w, 36 + 2 * uint32_t(frames), 4);
    for (char c : std::string("WAVEfmt ")) w.push_back(uint8_t(c));
    put(w, 16, 4);
    put(w, 1, 2);
    put(w, 1, 2);
    put(w, 44100, 4);
    put(w, 88200, 4);
    put(w, 2, 2);
    put(w, 16, 2);
    for (char c : std::string("data")) w.push_back(uint8_t(c));
    put(w, 2 * uint32_t(frames), 4);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * 441.0 * i / 44100.0);
        put(w, uint32_t(uint16_t(int16_t(std::lround(v * 32767)))), 2);
    }
    return w;
}

// RMS of the left channel over the last `ms` of a recording.
double lastRms(const std::vector<int16_t>& s, int ms) {
    const std::size_t n = std::min(s.size() / 2, std::size_t(ms) * 441 / 10);
    double sum = 0;
    for (std::size_t i = s.size() / 2 - n; i < s.size() / 2; ++i) sum += double(s[2 * i]) * double(s[2 * i]);
    return n ? std::sqrt(sum / double(n)) / 32768.0 : 0.0;
}

// Threads of this process that run under SCHED_RR.
int realtimeThreadsNow() {
    int n = 0;
    for (const auto& t : fs::directory_iterator("/proc/self/task"))
        if ((sched_getscheduler(std::stoi(t.path().filename().string())) & ~SCHED_RESET_ON_FORK) == SCHED_RR) ++n;
    return n;
}

class PulseOutput : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        // OpenAL Soft reads these when it opens a device; the program's own
        // configuration (periods, backends) comes from the build.
        for (const auto& [name, value] : server.clientEnvironment()) ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv("ALSOFT_CONF", RONKA_ALSOFT_CONF, 1);
        ::unsetenv("ALSOFT_DRIVERS");
        lib = OpenALSoundLibrary::createOutput();
        ASSERT_TRUE(lib && lib->isOpen());
        ASSERT_EQ(lib->outputKind(), audio::OutputKind::Device) << "OpenAL Soft did not reach the server";
    }
    void TearDown() override {
        if (lib) lib->dsQuit();
    }

    test::TempDir work;
    PulseServer server{work.path()};
    std::unique_ptr<OpenALSoundLibrary> lib;
};

TEST_F(PulseOutput, AResumedLoopSoundsAgainWithoutWaitingForAnotherCall) {
    SinkCapture capture(server, (work / "parec.log").string());
    std::string error;
    ASSERT_TRUE(capture.start(&error)) << error;
    SoundBuffer tone = lib->dsCreateDSB(toneWav(0.5), 1, &error);
    ASSERT_NE(tone, 0) << error;
    {
        audio::Batch batch(*lib);
        lib->dsSetVolume(tone, 0);
        lib->dsPlayLooping(tone);
    }
    std::this_thread::sleep_for(400ms);
    {
        audio::Batch batch(*lib);  // a datagram whose engine speed leaves the band
        lib->dsStop(tone);
    }
    std::this_thread::sleep_for(300ms);
    {
        audio::Batch batch(*lib);  // the next datagram brings it back
        lib->dsCont(tone);
        lib->dsSetVolume(tone, 0);
    }
    // No datagram follows (the simulator paused): the loop sounds anyway.
    std::this_thread::sleep_for(600ms);
    EXPECT_TRUE(lib->dsIsPlaying(tone));
    ASSERT_EQ(capture.stop(), 0);
    EXPECT_NEAR(lastRms(capture.samples(), 300), 0.5 / std::sqrt(2.0), 0.05);
}

TEST_F(PulseOutput, TheOutputThreadsRunAtRealTimePriorityWhereTheProcessMayHaveIt) {
    const audio::OutputInfo info = lib->outputInfo();
    // The mixer and the server connection's thread that wakes it, at least.
    EXPECT_GE(info.threads, 2);
    rlimit rt{};
    ::getrlimit(RLIMIT_RTPRIO, &rt);
    if (::geteuid() == 0 || rt.rlim_cur > 0) {
        EXPECT_EQ(info.realtimeThreads, info.threads) << info.realtimeError;
        EXPECT_GE(realtimeThreadsNow(), info.threads);
    } else if (info.realtimeThreads < info.threads) {
        // Without the right and without RealtimeKit the reason is kept.
        EXPECT_FALSE(info.realtimeError.empty());
    }
}

TEST_F(PulseOutput, WhenTheServerEndsTheLibraryNoticesAndGoesOnSilently) {
    std::string error;
    SoundBuffer loop = lib->dsCreateDSB(toneWav(0.3), 1, &error);
    ASSERT_NE(loop, 0) << error;
    lib->dsPlayLooping(loop);
    EXPECT_FALSE(lib->outputLost());
    ASSERT_EQ(server.stop(10s), 0);

    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!lib->outputLost() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(lib->outputLost());
    // Everything still works, quietly: new sounds, starts, stops, frees.
    for (int i = 0; i < 50; ++i) {
        audio::Batch batch(*lib);
        SoundBuffer b = lib->dsCreateDSB(toneWav(0.3, 4410), 1, nullptr);
        EXPECT_NE(b, 0);
        lib->dsPlayNR(b);
        lib->dsSetVolume(loop, -100 * (i % 10));
        lib->dsSetFrequency(loop, 30000 + 500 * i);
        lib->dsStop(loop);
        lib->dsCont(loop);
        lib->dsFree(b);
    }
    EXPECT_FALSE(lib->dsIsPlaying(loop));
    lib->dsFree(loop);
    lib->dsQuit();
    EXPECT_FALSE(lib->isOpen());
}

// A server with two sound cards (null sinks): OpenAL Soft names both, the
// library plays on the one chosen by name, and on the default one, saying
// which name it did not find, when the name is of none.
class PulseDevices : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        for (const auto& [name, value] : server.clientEnvironment()) ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv("ALSOFT_CONF", RONKA_ALSOFT_CONF, 1);
        ::unsetenv("ALSOFT_DRIVERS");
    }

    // Plays a tone of level 0.5 on the library for a while; the level that
    // reached each sink, the default first.
    std::pair<double, double> levelsAtTheSinks(OpenALSoundLibrary& lib) {
        SinkCapture first(server, (work / "first.log").string(), 10, PulseServer::kMonitor);
        SinkCapture other(server, (work / "other.log").string(), 10, PulseServer::kOtherMonitor);
        std::string error;
        EXPECT_TRUE(first.start(&error)) << error;
        EXPECT_TRUE(other.start(&error)) << error;
        SoundBuffer tone = lib.dsCreateDSB(toneWav(0.5), 1, &error);
        EXPECT_NE(tone, 0) << error;
        lib.dsSetVolume(tone, 0);
        lib.dsPlayLooping(tone);
        std::this_thread::sleep_for(700ms);
        first.stop();
        other.stop();
        lib.dsFree(tone);
        return {lastRms(first.samples(), 300), lastRms(other.samples(), 300)};
    }

    test::TempDir work;
    PulseServer server{work.path(), true};
};

TEST_F(PulseDevices, EveryCardIsListedAndTheOneChosenByNamePlays) {
    const std::vector<std::string> names = audio::OpenALDevice::outputDeviceNames();
    for (const char* card : {PulseServer::kSinkDescription, PulseServer::kOtherSinkDescription})
        EXPECT_NE(std::find(names.begin(), names.end(), card), names.end()) << card;

    for (const bool other : {true, false}) {
        SCOPED_TRACE(other ? "the other card" : "the default card by name");
        auto lib = OpenALSoundLibrary::createOutput(other ? PulseServer::kOtherSinkDescription
                                                          : PulseServer::kSinkDescription);
        ASSERT_TRUE(lib && lib->isOpen());
        ASSERT_EQ(lib->outputKind(), audio::OutputKind::Device);
        EXPECT_EQ(lib->outputInfo().missingDevice, "");
        const auto [atDefault, atOther] = levelsAtTheSinks(*lib);
        EXPECT_NEAR(other ? atOther : atDefault, 0.5 / std::sqrt(2.0), 0.05);
        EXPECT_LT(other ? atDefault : atOther, 1e-4);
        lib->dsQuit();
    }
}

TEST_F(PulseDevices, ANameOfNoCardPlaysOnTheDefaultOneAndSaysWhichNameWasNotFound) {
    auto lib = OpenALSoundLibrary::createOutput("Speakers that were unplugged");
    ASSERT_TRUE(lib && lib->isOpen());
    ASSERT_EQ(lib->outputKind(), audio::OutputKind::Device);
    EXPECT_EQ(lib->outputInfo().missingDevice, "Speakers that were unplugged");
    const auto [atDefault, atOther] = levelsAtTheSinks(*lib);
    EXPECT_NEAR(atDefault, 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_LT(atOther, 1e-4);
    lib->dsQuit();
}

}  // namespace
}  // namespace ronka::outputpath
