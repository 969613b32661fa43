#pragma once
// Which buffers belong to which sound layer, in both kinds of set: what a
// mute switch stops and starts, what the watchdog silences and what a change
// to the built-in sets stops. The user sets' side comes from the slot table;
// the built-in sets' loops are listed once here.

#include <array>
#include <span>

#include "engine/engine_state.h"
#include "soundset/slots.h"

namespace ronka::engine {

// The loops of the built-in sets, by layer, in the order they are started.
struct BuiltinLoop {
    int layer;
    int buffer;  // index into BuiltinBuffers
};
inline constexpr std::array<BuiltinLoop, 14> kBuiltinLoops{{
    {soundset::kLayerEngine, bi::engine(1)},   {soundset::kLayerEngine, bi::engine(2)},
    {soundset::kLayerEngine, bi::engine(3)},   {soundset::kLayerEngine, bi::engine(4)},
    {soundset::kLayerEngine, bi::engine(5)},   {soundset::kLayerEngine, bi::engine(6)},
    {soundset::kLayerEngine, bi::engine(7)},   {soundset::kLayerEngine, bi::engine(8)},
    {soundset::kLayerDrivetrain, bi::dt(1)},   {soundset::kLayerDrivetrain, bi::dt(2)},
    {soundset::kLayerDrivetrain, bi::dt(3)},   {soundset::kLayerDrivetrain, bi::dt(4)},
    {soundset::kLayerBrakes, bi::brakes},      {soundset::kLayerRoadNoise, bi::road_noise},
}};

// The built-in engine and drivetrain loops (indexes into BuiltinBuffers),
// in kBuiltinLoops order: what a change to the built-in sets and the
// watchdog silence.
struct BuiltinBandLoops {
    std::array<int, kBuiltinLoops.size()> buffer{};
    std::size_t count = 0;
    constexpr const int* begin() const { return buffer.data(); }
    constexpr const int* end() const { return buffer.data() + count; }
};
constexpr BuiltinBandLoops builtinBandLoops() {
    BuiltinBandLoops loops;
    for (const BuiltinLoop& loop : kBuiltinLoops)
        if (soundset::layerSounds(loop.layer) == soundset::LayerSounds::Bands) loops.buffer[loops.count++] = loop.buffer;
    return loops;
}

// One buffer of a layer: a slot of the user set (index into soundset::kSlots)
// or a buffer of the built-in sets (index into BuiltinBuffers).
struct LayerBuffer {
    enum class Set { User, BuiltIn };
    Set set;
    int index;
    constexpr bool operator==(const LayerBuffer&) const = default;
};

// The buffers the mute switch of layer k acts on in a mode (0 built-in, 1
// user), in the order they are started. User sets: the layer's slots that
// keep sounding, its loops and the fuel warning's repeat, not the one-shots
// (shifts, backfires, the valve). Built-in sets: the layer's loops.
std::span<const LayerBuffer> layerBuffers(int layer, int mode);

// The handle a layer buffer has now; 0 for an index outside its table.
audio::SoundBuffer handleOf(const EngineState& st, LayerBuffer b);

}  // namespace ronka::engine
