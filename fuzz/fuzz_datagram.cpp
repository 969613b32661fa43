// The datagram handler: the sound engine run by a script of steps over a
// recording fake sound library, in a program folder that holds complete,
// partial and damaged sets.
//
// The script is a row of steps, each an operation byte (taken modulo 9)
// followed by its operands; the input ends where the bytes end:
//   0  a datagram as it comes: a length byte n, then n bytes
//   1  a datagram of a chosen car: a car byte (0..18 the table's cars, 19
//      an unknown code, 20 no code, else the code the bytes hold), then up
//      to 92 bytes of datagram (zeros where the input ends)
//   2  a watchdog tick, 100 ms later
//   3  a fuel-warning tick, when the timer is on
//   4  the mode button (not while the editor is open)
//   5  the editor: opens it on a car (car byte) when closed, starts a test
//      run when open, ends the test run during one
//   6  the editor closes (when open and not in a test run)
//   7  a set value changes: position byte, then a 32-bit float
//   8  the window: a byte that toggles one layer switch, sets the current
//      car's knob and holds or releases the starter key
// After every step the engine must have closed its batch and hold only
// handles of live buffers; at the end, freeing its buffers must leave none.

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/builtin_sets.h"
#include "engine/engine.h"
#include "engine/engine_state.h"
#include "engine/random_source.h"
#include "engine/status_view.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "fuzz_entries.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "telemetry/outgauge.h"
#include "temp_dir.h"

namespace ronka::fuzz {

namespace {

// A program folder made once per process and removed at its end.
class ProgramFolder {
public:
    ProgramFolder() {
        const std::string wav = "RIFF....WAVEfmt ";
        for (const engine::BuiltinFile& f : engine::kBf1Files) dir_.write(f.path, wav);
        for (const engine::BuiltinFile& f : engine::kFzrFiles) dir_.write(f.path, wav);
        dir_.write("Sounds/_misc/Revlimiter.wav", wav);
        dir_.write("Sounds/_misc/winker.wav", wav);
        // One built-in recording that cannot be read.
        dir_.write(engine::kFzrFiles[3].path, "garbage");

        // XRT: a complete set.
        for (const soundset::SlotInfo& s : soundset::kSlots) dir_.write(slotFile("XRT", s), wav);
        dir_.write("User Files/XRT/XRT.dat", soundset::formatSetLine(soundset::SoundSetRecord::defaults()));
        // FZR: every other recording, some of them damaged or folders, and
        // a set file of junk.
        for (std::size_t i = 0; i < soundset::kSlots.size(); i += 2)
            dir_.write(slotFile("FZR", soundset::kSlots[i]), i % 6 == 0 ? "garbage" : wav);
        std::filesystem::create_directories(dir_ / slotFile("FZR", soundset::kSlots[1]));
        dir_.write("User Files/FZR/FZR.dat", "junk,,1e999,-1e999,nan,.5,-.5,2147483648,-2147483649\r\n\r\n,4e9");
        // BF1: a set file of extremes and no recordings.
        std::string extremes;
        for (int i = 0; i < soundset::kFieldCount; ++i) extremes += i % 2 ? "2147483647," : "-3.4e38,";
        dir_.write("User Files/BF1/BF1.dat", extremes);
        // UF1: an empty folder. Every other car: nothing.
        std::filesystem::create_directories(dir_ / "User Files/UF1");
    }

    std::string root() const { return dir_.str(); }

private:
    static std::string slotFile(const std::string& code, const soundset::SlotInfo& s) {
        return "User Files/" + code + "/" + code + std::string(s.suffix);
    }

    test::TempDir dir_;
};

class Script {
public:
    explicit Script(std::span<const uint8_t> data) : data_(data) {}
    bool done() const { return pos_ >= data_.size(); }
    uint8_t byte() { return done() ? 0 : data_[pos_++]; }
    std::span<const uint8_t> take(std::size_t n) {
        n = std::min(n, data_.size() - pos_);
        const auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    float float32() {
        std::array<uint8_t, 4> b{};
        const auto s = take(4);
        std::copy(s.begin(), s.end(), b.begin());
        float f;
        std::memcpy(&f, b.data(), sizeof f);
        return f;
    }

private:
    std::span<const uint8_t> data_;
    std::size_t pos_ = 0;
};

class BatchCountingLibrary final : public test::FakeSoundLibrary {
public:
    void beginBatch() override { ++depth; }
    void endBatch() override { --depth; }
    int depth = 0;
};

class HeldKey final : public engine::KeyState {
public:
    bool downOrPressedSinceLastQuery(char) override { return down; }
    bool down = false;
};

constexpr std::size_t kMaxSteps = 4096;

void checkHandles(const engine::EngineState& st, const test::FakeSoundLibrary& lib) {
    auto live = [&lib](audio::SoundBuffer b) { return b == 0 || lib.find(b) != nullptr; };
    for (audio::SoundBuffer b : st.slots) RONKA_FUZZ_CHECK(live(b));
    for (audio::SoundBuffer b : st.builtin) RONKA_FUZZ_CHECK(live(b));
    RONKA_FUZZ_CHECK(live(st.system.tc) && live(st.system.revlimiter) && live(st.system.winker));
}

}  // namespace

void datagramHandler(std::span<const uint8_t> data) {
    static const ProgramFolder folder;

    engine::KnobTable knobs{};
    engine::LayerTable layers{};
    for (auto& car : knobs) car = {10, 10};
    for (auto& layer : layers)
        for (auto& mode : layer) mode.fill(1);
    engine::EngineState st(knobs, layers);
    BatchCountingLibrary lib;
    test::FakeMessages messages;
    int64_t clock = 0;
    engine::VirtualTimer fuelTimer([&clock] { return clock; }, 3000, false);
    engine::SeededRandom random(1);
    HeldKey keys;
    engine::NullStatusView view;
    engine::Engine eng(st, engine::EngineServices{lib, messages, fuelTimer, random, keys, view, folder.root(), folder.root()});

    Script script(data);
    engine::startUp(st, view, script.byte() & 1);
    eng.loadSystemBuffers();

    for (std::size_t step = 0; step < kMaxSteps && !script.done(); ++step) {
        switch (script.byte() % 9) {
            case 0: {
                const auto bytes = script.take(script.byte());
                eng.onDatagram(bytes);
                break;
            }
            case 1: {
                const uint8_t car = script.byte();
                std::array<uint8_t, 92> bytes{};
                const auto given = script.take(bytes.size());
                std::copy(given.begin(), given.end(), bytes.begin());
                int32_t code = 0;
                if (car < telemetry::kCarCount)
                    code = telemetry::kCarTable[car].value;
                else if (car == telemetry::kCarCount)
                    code = telemetry::carCodeValue("ZZZ");
                if (car <= telemetry::kCarCount + 1)
                    for (int i = 0; i < 4; ++i)
                        bytes[static_cast<std::size_t>(4 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
                eng.onDatagram(bytes);
                break;
            }
            case 2:
                clock += 100;
                eng.onWatchdogTick();
                break;
            case 3:
                if (const auto at = fuelTimer.nextTick()) {
                    clock = std::max(clock, *at);
                    fuelTimer.markFired();
                    eng.onFuelTimerTick();
                }
                break;
            case 4:
                if (st.edit_mode == 0 && st.test_run == 0) {
                    fuelTimer.setEnabled(false);
                    st.last_car_code = engine::kCarCodeNone;
                    st.user_mode = st.user_mode != 0 ? 0 : 1;
                }
                break;
            case 5: {
                const uint8_t car = script.byte();
                if (st.test_run != 0) {
                    eng.endTestRun();
                } else if (st.edit_mode != 0) {
                    eng.startTestRun();
                } else {
                    // The editor opens and loads the car it edits.
                    st.user_mode = 1;
                    st.edit_mode = 1;
                    eng.carChangeMuteStop();
                    for (int n = 1; n <= 8; ++n) lib.dsFree(st.builtin[static_cast<std::size_t>(engine::bi::engine(n))]);
                    for (int n = 1; n <= 4; ++n) lib.dsFree(st.builtin[static_cast<std::size_t>(engine::bi::dt(n))]);
                    fuelTimer.setEnabled(false);
                    st.selected_car = car % engine::kCarSlots;
                    const std::string code(telemetry::carCode(st.selected_car));
                    soundset::loadCarSlots(lib, messages, folder.root(), code, st.slots);
                    if (!code.empty()) soundset::readSetFile(folder.root(), code, st.record);
                }
                break;
            }
            case 6:
                if (st.edit_mode != 0 && st.test_run == 0) {
                    st.edit_mode = 0;
                    st.last_car_code = engine::kCarCodeReload;
                }
                break;
            case 7: {
                const int position = script.byte() % soundset::kFieldCount + 1;
                st.record.set(position, static_cast<double>(script.float32()));
                break;
            }
            case 8: {
                const uint8_t b = script.byte();
                const auto layer = static_cast<std::size_t>(b % engine::kLayers);
                st.layer_on[layer] = st.layer_on[layer] != 0 ? 0 : 1;
                const int32_t knob = b % 25;
                st.vol_knob[static_cast<std::size_t>(st.car())][static_cast<std::size_t>(st.mode())] = knob;
                st.master_vol = engine::masterVolForKnob(knob);
                keys.down = (b & 0x80) != 0;
                break;
            }
        }
        RONKA_FUZZ_CHECK(lib.depth == 0);
        checkHandles(st, lib);
        // The call log is not what is checked here; keep it from growing.
        lib.calls.clear();
    }

    eng.freeAllBuffers();
    RONKA_FUZZ_CHECK(lib.buffers().empty());
}

}  // namespace ronka::fuzz
