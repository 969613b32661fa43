#pragma once
// One entry per parser of outside input: each takes arbitrary bytes, runs
// them through the real code and checks what must hold whatever the bytes
// are (values in range, files written back reading the same, no sound
// buffer left behind). libFuzzer calls them from fuzz_main.cpp; the normal
// test suite feeds them every seed and every input that once failed.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ronka::fuzz {

using Entry = void (*)(std::span<const uint8_t> data);

struct Target {
    std::string_view name;  // also the folder of its seeds and regression inputs
    Entry run;
};

// A script of datagrams, timer ticks, mode switches, editor and test-run
// steps and set value changes for the sound engine over a recording fake
// sound library, in a program folder with complete, partial and damaged
// sets (see fuzz_datagram.cpp for the script's bytes).
void datagramHandler(std::span<const uint8_t> data);
// A car's set file as text.
void setFile(std::span<const uint8_t> data);
// ronka.dat as text.
void settingsFile(std::span<const uint8_t> data);
// A drive file as text.
void driveFile(std::span<const uint8_t> data);
// A WAV image, decoded every way and made into a sound of the OpenAL Soft
// loopback device.
void wavLoader(std::span<const uint8_t> data);
// The text of the port dialog's box.
void portText(std::span<const uint8_t> data);

inline constexpr std::array<Target, 6> kTargets{{
    {"datagram", datagramHandler},
    {"set_file", setFile},
    {"settings_file", settingsFile},
    {"drive_file", driveFile},
    {"wav", wavLoader},
    {"port_text", portText},
}};

const Target* findTarget(std::string_view name);

// What happens when a check fails: by default the message goes to stderr
// and the process aborts, which libFuzzer records as a crash. The test
// suite installs a handler that throws, to name the input that failed.
using CheckFailureHandler = std::function<void(const std::string& message)>;
void setCheckFailureHandler(CheckFailureHandler handler);

void checkFailed(const char* condition, const char* file, int line);

}  // namespace ronka::fuzz

#define RONKA_FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::ronka::fuzz::checkFailed(#condition, __FILE__, __LINE__))
