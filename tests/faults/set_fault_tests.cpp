// A user's set changing under the running engine: its folder deleted, a
// recording replaced by something unreadable between two car changes. The
// engine plays through the real mixer's loopback device on the built
// example set, and what comes out is measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/openal_sound_library.h"
#include "render_session.h"
#include "soundset/slots.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"

namespace ronka {
namespace {

namespace fs = std::filesystem;
namespace slot = soundset::slot;

constexpr int kRate = 44100;

double rms(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(s / double(x.size()));
}

double peak(const std::vector<float>& x) {
    double p = 0;
    for (float v : x) p = std::max(p, std::isfinite(v) ? double(std::fabs(v)) : 1e9);
    return p;
}

// The engine as the program runs it in user mode, on a program folder of
// its own holding a copy of the example XRT set, played datagram by
// datagram through a loopback device.
class LiveSet : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path media = RONKA_MEDIA_DIR;
        ASSERT_TRUE(fs::is_directory(media / "User Files" / "XRT")) << media;
        fs::create_directory_symlink(media / "Sounds", root / "Sounds");
        fs::create_directories(root / "User Files");
        restoreSet();
        ASSERT_TRUE(lib && lib->isOpen());
        render::RenderOptions o;
        o.root = root.str();
        o.userMode = 1;
        o.knob = 10;
        rig = std::make_unique<render::EngineRig>(*lib, o);
    }
    void TearDown() override {
        rig.reset();
        if (lib) lib->dsQuit();
    }

    void restoreSet() {
        fs::copy(fs::path(RONKA_MEDIA_DIR) / "User Files" / "XRT", root / "User Files" / "XRT",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }
    static std::string setFile(const std::string& name) { return "User Files/XRT/" + name; }

    // Datagrams of the car every 10 ms for ms milliseconds, a watchdog
    // tick every 100 ms; returns the left channel of what was mixed.
    std::vector<float> drive(const char* car, int ms) {
        std::vector<float> left;
        std::vector<float> block(2 * kRate / 100);
        for (int at = 0; at < ms; at += 10, t += 10) {
            telemetry::OutGaugeFrame f;
            f.time = t + 10;
            f.car = car;
            f.gear = 1;
            f.rpm = 4500;
            f.throttle = 0.8f;
            f.fuel = 0.5f;
            rig->engine().onDatagram(telemetry::encodeOutGauge(f));
            if (t % 100 == 0) rig->engine().onWatchdogTick();
            lib->renderFrames(block.data(), kRate / 100);
            for (std::size_t i = 0; i < block.size(); i += 2) left.push_back(block[i]);
        }
        return left;
    }

    test::TempDir root;
    std::unique_ptr<audio::OpenALSoundLibrary> lib = audio::OpenALSoundLibrary::createLoopback(kRate);
    std::unique_ptr<render::EngineRig> rig;
    uint32_t t = 0;
};

TEST_F(LiveSet, AFolderDeletedWhilePlayingIsMissedOnlyAtTheNextCarChange) {
    const double playing = rms(drive("XRT", 500));
    ASSERT_GT(playing, 0.01);
    const std::size_t buffers = lib->bufferCount();

    // The recordings are in memory: the car goes on sounding.
    fs::remove_all(root / "User Files" / "XRT");
    EXPECT_GT(rms(drive("XRT", 300)), 0.5 * playing);

    // Away and back: a car without a folder is silent, without a word.
    drive("UF1", 200);
    const auto gone = drive("XRT", 500);
    EXPECT_LT(peak(gone), 1e-4);
    for (audio::SoundBuffer b : rig->engine().state().slots) EXPECT_EQ(b, 0);
    EXPECT_TRUE(rig->warnings().empty());

    // Put back, it plays again at the next car change, with no buffer more
    // than before.
    restoreSet();
    drive("UF1", 200);
    EXPECT_GT(rms(drive("XRT", 500)), 0.5 * playing);
    EXPECT_EQ(lib->bufferCount(), buffers);
    EXPECT_TRUE(rig->warnings().empty());
}

// What a recording can turn into between two car changes.
struct Damage {
    const char* name;
    std::string (*contents)(const std::string& original);
};

const Damage kDamages[] = {
    {"Noise",
     [](const std::string& original) {
         std::mt19937 gen(3);
         std::string s(original.size(), '\0');
         for (char& c : s) c = static_cast<char>(gen());
         return s;
     }},
    {"CutShort", [](const std::string& original) { return original.substr(0, original.size() / 3); }},
    {"Empty", [](const std::string&) { return std::string(); }},
    {"HeaderOnly", [](const std::string& original) { return original.substr(0, 44); }},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedRecording : public LiveSet, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecording, IsReportedOnceAndTheRestOfTheSetPlays) {
    const double playing = rms(drive("XRT", 500));
    ASSERT_GT(playing, 0.01);
    const std::size_t buffers = lib->bufferCount();
    drive("UF1", 200);

    // The band that carries 4500 rpm on the throttle.
    const std::string name = "XRT_on_mid.wav";
    const std::string original = root.read(setFile(name));
    ASSERT_GT(original.size(), 1000u);
    root.write(setFile(name), GetParam().contents(original));

    const auto damaged = drive("XRT", 500);
    ASSERT_EQ(rig->warnings().size(), 1u);
    EXPECT_NE(rig->warnings()[0].find(name), std::string::npos) << rig->warnings()[0];
    EXPECT_EQ(rig->engine().state().slot(slot::on_mid), 0);
    EXPECT_NE(rig->engine().state().slot(slot::on_high), 0);
    // The neighbouring bands still sound, and nothing of the damaged file
    // reaches the output as noise.
    EXPECT_GT(rms(damaged), 0.1 * playing);
    EXPECT_LT(peak(damaged), 1.0);
    EXPECT_EQ(lib->bufferCount(), buffers - 1);

    // Mended, it is back at the next car change without a further warning.
    root.write(setFile(name), original);
    drive("UF1", 200);
    EXPECT_GT(rms(drive("XRT", 500)), 0.5 * playing);
    EXPECT_EQ(rig->warnings().size(), 1u);
    EXPECT_EQ(lib->bufferCount(), buffers);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRecording, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ronka
