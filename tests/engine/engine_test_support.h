#pragma once
// Fakes and a fixture for driving the sound engine without a window or a
// sound card: scripted random numbers, a keyboard, a recording status view,
// a sound library that also tracks batches, and a virtual-clock fuel timer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/builtin_sets.h"
#include "engine/engine.h"
#include "engine/engine_state.h"
#include "engine/layers.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "telemetry/outgauge.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"

namespace ronka::engine::test {

using audio::SoundBuffer;
using telemetry::OutGaugePacket;
// The calls made on one buffer, without its handle ("SetFrequency 24000").
using Calls = std::vector<std::string>;

// Hands out the numbers it was given, in order; any further draw fails the test.
class ScriptedRandom final : public RandomSource {
public:
    void push(std::initializer_list<double> values) { queue.insert(queue.end(), values); }
    double next() override {
        if (queue.empty()) {
            ADD_FAILURE() << "a random number was drawn that the test did not expect";
            return 0.0;
        }
        const double v = queue.front();
        queue.pop_front();
        ++draws;
        return v;
    }
    std::deque<double> queue;
    int draws = 0;
};

class FakeKeys final : public KeyState {
public:
    bool downOrPressedSinceLastQuery(char key) override {
        asked.push_back(key);
        return down;
    }
    bool down = false;
    std::vector<char> asked;
};

class RecordingView final : public StatusView {
public:
    void setCarName(const std::string& t) override { carName = t; log.push_back("name:" + t); }
    void setStatusText(const std::string& t) override { status = t; log.push_back("status:" + t); }
    // The pictures the window would show for what the engine says.
    void setMuteSwitch(int k, bool on) override { mutePicture.at(static_cast<std::size_t>(k)) = res::muteBitmap(k, on); }
    void setMuteVisible(int k, bool v) override { muteVisible.at(static_cast<std::size_t>(k)) = v; }
    void setMode(bool userSets) override { modePicture = res::modeBitmap(userSets); }
    void setKnob(int32_t knob) override {
        knobPicture = engine::knobPicture(knob);
        knobText = knobCaption(knob);
    }
    void showCaution(const std::string& text) override {
        cautions.push_back(text);
        if (onCaution) onCaution();
    }

    std::string carName, status;
    std::array<int, 8> mutePicture{};
    std::array<bool, 8> muteVisible{true, true, true, true, true, true, true, true};
    int modePicture = 0, knobPicture = 0;
    std::string knobText;
    std::vector<std::string> cautions, log;
    std::function<void()> onCaution;
};

class TrackingSoundLibrary final : public ronka::test::FakeSoundLibrary {
public:
    void beginBatch() override { ++depth; ++batches; }
    void endBatch() override { --depth; }
    int depth = 0, batches = 0;
};

inline std::vector<uint8_t> datagram(const OutGaugePacket& p) {
    telemetry::OutGaugeFrame f;
    f.time = p.time;
    for (int i = 0; i < 3; ++i) {
        const char c = static_cast<char>((static_cast<uint32_t>(p.car) >> (8 * i)) & 0xFF);
        if (c != 0) f.car.push_back(c);
    }
    f.flags = p.dash_flags;  // in the first layout: DashLights and ShowLights stay 0
    f.gear = p.gear;
    f.speed = p.speed;
    f.rpm = p.rpm;
    f.turbo = p.turbo;
    f.fuel = p.fuel;
    f.throttle = p.throttle;
    f.brake = p.brake;
    return telemetry::encodeOutGauge(f);
}

inline constexpr int32_t kXRT = telemetry::carCodeValue("XRT");
inline constexpr int32_t kUF1 = telemetry::carCodeValue("UF1");
inline constexpr int32_t kBF1 = telemetry::carCodeValue("BF1");
inline constexpr int32_t kFZR = telemetry::carCodeValue("FZR");
inline const std::string kRiff = "RIFF....WAVEfmt ";

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        for (auto& car : knobs) car = {10, 10};
        for (auto& layer : layers)
            for (auto& mode : layer) mode.fill(1);
    }

    // Every buffer the engine can hold, created in the fake (layer tests).
    void createAllBuffers() {
        for (auto& b : st.slots) b = create();
        for (auto& b : st.builtin) b = create();
        st.system = {create(), create(), create()};
        lib.calls.clear();
    }
    SoundBuffer create() {
        const std::vector<uint8_t> wav(kRiff.begin(), kRiff.end());
        return lib.dsCreateDSB(wav, 1, nullptr);
    }
    void loop(SoundBuffer b) {
        lib.dsPlayLooping(b);
        lib.calls.clear();
    }

    const ronka::test::FakeSoundLibrary::Buffer& buf(SoundBuffer b) const {
        const auto* p = lib.find(b);
        if (!p) throw std::runtime_error("no such buffer " + std::to_string(b));
        return *p;
    }
    // The calls made on one buffer since the last clear, without the handle
    // ("SetVolume -1200").
    std::vector<std::string> callsOn(SoundBuffer b) const {
        std::vector<std::string> out;
        for (const std::string& line : lib.calls) {
            std::istringstream in(line);
            std::string op, handle, rest;
            in >> op >> handle;
            std::getline(in, rest);
            if (handle == std::to_string(b)) out.push_back(op + rest);
        }
        return out;
    }
    bool called(SoundBuffer b, const std::string& op) const {
        for (const std::string& c : callsOn(b))
            if (c.rfind(op, 0) == 0) return true;
        return false;
    }

    void writeUserFile(const std::string& code, const std::string& suffix, const std::string& contents) {
        root.write("User Files/" + code + "/" + code + suffix, contents);
    }
    void writeAllSlots(const std::string& code) {
        for (const auto& s : soundset::kSlots) writeUserFile(code, std::string(s.suffix), kRiff);
    }
    void writeSetFile(const std::string& code, const soundset::SoundSetRecord& rec) {
        root.write("User Files/" + code + "/" + code + ".dat", soundset::formatSetLine(rec));
    }
    // Every recording of both built-in sets and the program's own sounds.
    void writeBuiltinFiles() {
        for (const BuiltinFile& f : kBf1Files) root.write(f.path, kRiff);
        for (const BuiltinFile& f : kFzrFiles) root.write(f.path, kRiff);
        for (const char* f : {"Sounds/_misc/Revlimiter.wav", "Sounds/_misc/winker.wav"}) root.write(f, kRiff);
    }

    // A user set on disk for the car (all 33 recordings and its set file),
    // user mode on, and one datagram of the car so that it is loaded. The
    // calls of the loading are cleared.
    void loadUserCar(int32_t car, const soundset::SoundSetRecord& rec) {
        const std::string code(telemetry::findCar(car)->code);
        writeAllSlots(code);
        writeSetFile(code, rec);
        st.user_mode = 1;
        handle(OutGaugePacket{.time = 1, .car = car});
        lib.calls.clear();
    }

    void send(const OutGaugePacket& p) { engine.onDatagram(datagram(p)); }
    void handle(const OutGaugePacket& p) { engine.handlePacket(p); }

    SoundBuffer slot(int index) const { return st.slot(index); }
    SoundBuffer builtin(int index) const { return st.builtinBuffer(index); }

    // The buffers started once (PlayNR), in call order.
    std::vector<SoundBuffer> playedOnce() const {
        std::vector<SoundBuffer> out;
        for (const std::string& line : lib.calls)
            if (line.rfind("PlayNR ", 0) == 0) out.push_back(std::stoi(line.substr(7)));
        return out;
    }
    // The buffers the calls went to, in the order each was first addressed.
    std::vector<SoundBuffer> buffersInCallOrder() const {
        std::vector<SoundBuffer> out;
        for (const std::string& line : lib.calls) {
            std::istringstream in(line);
            std::string op;
            SoundBuffer b = 0;
            in >> op >> b;
            if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
        }
        return out;
    }

    KnobTable knobs{};
    LayerTable layers{};
    EngineState st{knobs, layers};
    TrackingSoundLibrary lib;
    ronka::test::FakeMessages messages;
    ScriptedRandom random;
    FakeKeys keys;
    RecordingView view;
    int64_t clock = 0;
    VirtualTimer fuelTimer{[this] { return clock; }, 3000, false};
    ronka::test::TempDir root;
    Engine engine{st, EngineServices{lib, messages, fuelTimer, random, keys, view, root.str(), root.str()}};
};

}  // namespace ronka::engine::test
