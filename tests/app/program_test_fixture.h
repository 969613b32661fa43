/*
 * Builds a Program for tests from fakes and virtual parts. Sound goes to a recording library,
 * settings live in a temporary folder, and the two timers tick only when a test advances `now` and
 * calls the tick. RecordingView stores what the program would show, turning mute, mode and knob
 * states into the picture numbers the window would use. Error output collects in a string stream.
 */
#pragma once
// The program over the recording sound library, a temporary program
// directory, virtual timers and a view that writes down what it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/settings_file.h"
#include "engine/random_source.h"
#include "engine/timer.h"
#include "engine/volume_knob.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "resources/picture_numbers.h"
#include "telemetry/poll_reactor.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"

namespace ronka::app {

struct RecordingView final : engine::StatusView {
    std::string carName, status;
    std::vector<std::string> statusLog, carNames;
    std::array<int, 8> mute{};
    int mode = 0, knobPicture = 0;
    std::string knobText;
    void setCarName(const std::string& t) override {
        carName = t;
        carNames.push_back(t);
        // onCarName lets a test act while the engine is still inside its car-change handling.
        if (onCarName) onCarName();
    }
    std::function<void()> onCarName;  // while the engine handles a car change
    void setStatusText(const std::string& t) override {
        status = t;
        statusLog.push_back(t);
    }
    // The pictures the window would show for what the program says.
    void setMuteSwitch(int layer, bool on) override { mute[static_cast<std::size_t>(layer)] = res::muteBitmap(layer, on); }
    void setMuteVisible(int, bool) override {}
    void setMode(bool userSets) override { mode = res::modeBitmap(userSets); }
    void setKnob(int32_t knob) override {
        knobPicture = engine::knobPicture(knob);
        knobText = engine::knobCaption(knob);
    }
    void showCaution(const std::string& t) override {
        ++cautionsOpen;
        maxCautionsOpen = std::max(maxCautionsOpen, cautionsOpen);
        cautions.push_back(t);
        // The hook is cleared before it runs, so a caution opened from inside it does not run it
        // again. cautionsOpen then counts how deeply the notices nest, and maxCautionsOpen keeps
        // the deepest level reached.
        if (auto loop = std::exchange(whileCautionOpen, nullptr)) loop();
        --cautionsOpen;
    }
    std::vector<std::string> cautions;
    std::function<void()> whileCautionOpen;  // the first notice's own event loop
    int cautionsOpen = 0, maxCautionsOpen = 0;
};

inline void sendTo(int port, const std::vector<uint8_t>& bytes) { test::UdpSender(port).send(bytes); }

class ProgramTest : public ::testing::Test {
protected:
    std::unique_ptr<Program> make(std::vector<std::string> forward = {}) {
        // The temporary folder's path fills both folder arguments of ProgramServices.
        return std::make_unique<Program>(ProgramServices{sound, messages, reactor, fuelTimer, random, keys, view,
                                                         root.str(), root.str(), settingsTimer, errors,
                                                         std::move(forward)});
    }
    void writeSettings(const Settings& s) {
        ASSERT_TRUE(writeSettingsFile((root / kSettingsFileName).string(), s));
    }
    Settings readBack() {
        Settings s{};
        EXPECT_TRUE(readSettingsFile((root / kSettingsFileName).string(), s));
        return s;
    }

    test::TempDir root;
    test::FakeSoundLibrary sound;
    test::FakeMessages messages;
    telemetry::PollReactor reactor;
    int64_t now = 0;
    // Both VirtualTimers read the fixture's `now` through this lambda. A test moves time by adding
    // to `now`, e.g. `now += kSettingsWriteDelayMs` before calling the settings tick. The fuel
    // timer's period is 3000.
    engine::VirtualTimer fuelTimer{[this] { return now; }, 3000, false};
    engine::VirtualTimer settingsTimer{[this] { return now; }, kSettingsWriteDelayMs, false};
    std::ostringstream errors;
    // Seed 1 makes every run draw the same random sequence.
    engine::SeededRandom random{1};
    engine::NoKeys keys;
    RecordingView view;
};

}  // namespace ronka::app
