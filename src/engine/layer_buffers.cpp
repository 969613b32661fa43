/*
 * Builds at compile time, for each layer and mode, the list of looping buffers that layer
 * controls, and resolves a list entry to its handle in an EngineState. Built-in lists come from
 * kBuiltinLoops. User lists take each layer's slots, except those played once.
 */
#include "engine/layer_buffers.h"

namespace ronka::engine {

namespace {

struct BufferList {
    std::array<LayerBuffer, soundset::kSlotCount> buffers{};
    std::size_t count = 0;
    constexpr void add(LayerBuffer b) { buffers[count++] = b; }
};

// [layer][mode]: mode 0 the built-in sets, 1 the user sets.
constexpr std::array<std::array<BufferList, 2>, soundset::kLayerCount> buildTable() {
    std::array<std::array<BufferList, 2>, soundset::kLayerCount> table{};
    for (const BuiltinLoop& loop : kBuiltinLoops)
        table[static_cast<std::size_t>(loop.layer)][0].add({LayerBuffer::Set::BuiltIn, loop.buffer});
    for (int k = 0; k < soundset::kLayerCount; ++k)
        for (int i : soundset::layerSlots(k))
            if (soundset::kSlots[static_cast<std::size_t>(i)].play != soundset::SlotPlay::Once)
                table[static_cast<std::size_t>(k)][1].add({LayerBuffer::Set::User, i});
    return table;
}

constexpr auto kTable = buildTable();

}  // namespace

std::span<const LayerBuffer> layerBuffers(int layer, int mode) {
    if (!soundset::isLayer(layer)) return {};
    // Any non-zero mode selects the user-set list, and an invalid layer yields an empty span.
    const BufferList& list = kTable[static_cast<std::size_t>(layer)][mode != 0 ? 1 : 0];
    return {list.buffers.data(), list.count};
}

audio::SoundBuffer handleOf(const EngineState& st, LayerBuffer b) {
    // A negative or out-of-range index yields handle 0 rather than reading outside the arrays.
    if (b.index < 0) return 0;
    const auto i = static_cast<std::size_t>(b.index);
    if (b.set == LayerBuffer::Set::User) return i < st.slots.size() ? st.slots[i] : 0;
    return i < st.builtin.size() ? st.builtin[i] : 0;
}

}  // namespace ronka::engine
