#pragma once
// The built-in sound sets of BF1 and FZR: fixed recordings under Sounds/ and
// fixed mixing numbers, played in built-in mode instead of the user's sets.

#include <array>
#include <string>
#include <string_view>

#include "audio/sound_library.h"
#include "core/messages.h"
#include "engine/engine_state.h"
#include "engine/key_state.h"
#include "engine/random_source.h"
#include "telemetry/outgauge.h"

namespace ronka::engine {

// One file of a built-in set and the buffer it fills: an index into
// BuiltinBuffers, or kTcBuffer for the traction-control buffer.
struct BuiltinFile {
    int buffer;
    std::string_view path;  // relative to the program's directory
};
inline constexpr int kTcBuffer = -1;

// The files of each set in load order.
extern const std::array<BuiltinFile, 22> kBf1Files;
extern const std::array<BuiltinFile, 27> kFzrFiles;

inline constexpr const char* kBf1Name = "BMW Sauber";
inline constexpr const char* kFzrName = "FZ50 GTR ";

// Frees every built-in buffer (not the traction-control buffer).
void freeBuiltinBuffers(audio::SoundLibrary& lib, EngineState& st);
// Stops every built-in buffer and the traction-control and pit-limiter
// loops: a car without a built-in set is silent but for the turn signal.
void stopBuiltinBuffers(audio::SoundLibrary& lib, EngineState& st);

// Frees the built-in buffers and the traction-control buffer, loads the set
// from root and starts its loops for the layers that are on. Returns the
// name the main window shows for the car.
std::string loadBf1Set(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st);
std::string loadFzrSet(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st);

// One datagram of the built-in sets.
void mixBf1(audio::SoundLibrary& lib, EngineState& st, const telemetry::OutGaugePacket& p, RandomSource& random,
            KeyState& keys);
void mixFzr(audio::SoundLibrary& lib, EngineState& st, const telemetry::OutGaugePacket& p, RandomSource& random);

}  // namespace ronka::engine
