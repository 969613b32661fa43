#pragma once
// The eight sound layers: the groups of a set's sounds that the main window
// switches one mute switch each, per car and mode. Their slots come from the
// slot table (slots.h: layerSlots), their switch pictures from the picture
// numbers (resources/picture_numbers.h: muteBitmap). Plain data without
// dependencies, so that the pictures can draw the captions.

#include <array>
#include <string_view>

namespace ronka::soundset {

enum Layer : int {
    kLayerEngine = 0,
    kLayerDrivetrain = 1,
    kLayerShift = 2,
    kLayerBackfire = 3,
    kLayerTurbo = 4,
    kLayerFuel = 5,
    kLayerBrakes = 6,
    kLayerRoadNoise = 7,
};
inline constexpr int kLayerCount = 8;

// How a layer's sounds play, which decides what stopping and muting it does.
enum class LayerSounds {
    // Engine and drivetrain: loops started silent at every car change and
    // cross-faded by every datagram; the built-in sets have them too.
    Bands,
    // Gear shifts and backfires: played once per event; nothing to stop.
    OneShots,
    // Turbo and valve, fuel warning, brakes, road noise: each started by its
    // own rule when there is reason to.
    Effects,
};

struct LayerInfo {
    Layer layer;
    std::string_view caption;  // on its mute switch and in its tool tip
    LayerSounds sounds;
};

inline constexpr std::array<LayerInfo, kLayerCount> kLayerTable{{
    {kLayerEngine, "Engine", LayerSounds::Bands},
    {kLayerDrivetrain, "Drive Train", LayerSounds::Bands},
    {kLayerShift, "Shift", LayerSounds::OneShots},
    {kLayerBackfire, "Back Fire", LayerSounds::OneShots},
    {kLayerTurbo, "Turbo", LayerSounds::Effects},
    {kLayerFuel, "Fuel Warning", LayerSounds::Effects},
    {kLayerBrakes, "Brakes", LayerSounds::Effects},
    {kLayerRoadNoise, "Road Noise", LayerSounds::Effects},
}};

constexpr bool isLayer(int k) { return k >= 0 && k < kLayerCount; }

// The caption of layer k; empty for anything else.
constexpr std::string_view layerCaption(int k) { return isLayer(k) ? kLayerTable[static_cast<std::size_t>(k)].caption : ""; }

constexpr LayerSounds layerSounds(int k) {
    return isLayer(k) ? kLayerTable[static_cast<std::size_t>(k)].sounds : LayerSounds::OneShots;
}

namespace detail {
constexpr bool layersInOrder() {
    for (std::size_t k = 0; k < kLayerTable.size(); ++k)
        if (kLayerTable[k].layer != static_cast<int>(k)) return false;
    return true;
}
}  // namespace detail
static_assert(detail::layersInOrder());

}  // namespace ronka::soundset
