/*
 * Loads the built-in BF1 and FZR sets and drives their engine bands. A load frees the old built-in
 * and traction-control buffers, fills each buffer from its file under root, then starts the band
 * loops, plus the FZR drivetrain and road-noise loops, for the layers that are on; the
 * per-datagram mixers then call driveBuiltinGroup to level and pitch those loops.
 */
#include "engine/builtin_sets.h"

#include <filesystem>
#include <span>

#include "audio/load_sound_buffer.h"
#include "core/number.h"
#include "engine/mixing.h"

namespace ronka::engine {

using namespace bi;

// Example: BF1 at 8000 rpm gives 2.0 x 8000 + 17500 = 33500; FZR at 5000 rpm gives 22400.
int32_t builtinTach(const BuiltinEngineNote& note, double rpm) {
    return toInt32(note.tachPerRpm * rpm + note.tachOffset);
}

void driveBuiltinGroup(audio::SoundLibrary& lib, const EngineState& st, const BuiltinEngineNote& note,
                       const BuiltinBandGroup& group, const std::array<int32_t, 4>& levels, int32_t tach,
                       double rpm, bool aboveIdle) {
    // Only bandCount entries of levels are read, so a two-band group ignores the last two.
    for (int i = 0; i < group.bandCount; ++i) {
        const BuiltinBand& band = group.bands[static_cast<std::size_t>(i)];
        const int32_t level = levels[static_cast<std::size_t>(i)];
        const audio::SoundBuffer b = st.builtinBuffer(band.buffer);
        // Above idle each band's rate is tach x rateScale + rateOffset: BF1's second off band at T
        // = 33500 plays 40250.
        if (aboveIdle)
            driveLoop(lib, b, level, group.threshold, total(tach * band.rateScale, band.rateOffset),
                      total(level, st.master_vol, band.volumeOffset));
        else
            lib.dsSetVolume(b, total(level, band.idleOffset, -(group.idleFadePerRpm * (note.idleRpm - rpm)),
                                     st.master_vol));
    }
}

namespace {

// No level is set first: the mixer of the same datagram sets it.
void startBandLoops(audio::SoundLibrary& lib, const EngineState& st, const BuiltinEngineNote& note) {
    if (!st.layerOn(soundset::kLayerEngine)) return;
    for (const BuiltinBandGroup* g : {&note.off, &note.on})
        for (int i = 0; i < g->bandCount; ++i)
            lib.dsPlayLooping(st.builtinBuffer(g->bands[static_cast<std::size_t>(i)].buffer));
}

void loadFiles(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st,
               std::span<const BuiltinFile> files) {
    // The traction-control buffer is freed on its own because freeBuiltinBuffers covers only
    // st.builtin.
    freeBuiltinBuffers(lib, st);
    lib.dsFree(st.system.tc);
    for (const BuiltinFile& f : files) {
        const std::string path = (std::filesystem::path(root) / std::filesystem::path(f.path)).string();
        // kTcBuffer routes the file to st.system.tc; every other value indexes st.builtin.
        audio::SoundBuffer& target =
            f.buffer == kTcBuffer ? st.system.tc : st.builtin[static_cast<std::size_t>(f.buffer)];
        target = audio::LoadSoundBuffer(lib, messages, path, 1);
    }
}

}  // namespace

void freeBuiltinBuffers(audio::SoundLibrary& lib, EngineState& st) {
    for (audio::SoundBuffer& b : st.builtin) lib.dsFree(b);
}

void stopBuiltinBuffers(audio::SoundLibrary& lib, EngineState& st) {
    for (audio::SoundBuffer b : st.builtin) lib.dsStop(b);
    lib.dsStop(st.system.tc);
    lib.dsStop(st.system.revlimiter);
}

std::string loadBf1Set(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st) {
    loadFiles(lib, messages, root, st, kBf1Files);
    startBandLoops(lib, st, kBf1Note);
    return kBf1Name;
}

std::string loadFzrSet(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st) {
    loadFiles(lib, messages, root, st, kFzrFiles);
    startBandLoops(lib, st, kFzrNote);
    if (st.layerOn(soundset::kLayerDrivetrain))
        for (int n = 1; n <= 4; ++n) lib.dsPlayLooping(st.builtinBuffer(dt(n)));
    if (st.layerOn(soundset::kLayerRoadNoise)) lib.dsPlayLooping(st.builtinBuffer(road_noise));
    return kFzrName;
}

}  // namespace ronka::engine
