#include "engine/builtin_sets.h"

#include <filesystem>
#include <span>

#include "audio/load_sound_buffer.h"

namespace ronka::engine {

using namespace bi;

constinit const std::array<BuiltinFile, 22> kBf1Files{{
    {engine(1), "Sounds/BF1/BF1_OFF_LOW.wav"},
    {engine(2), "Sounds/BF1/BF1_OFF_MID.wav"},
    {engine(3), "Sounds/BF1/BF1_OFF_HIGH.wav"},
    {engine(4), "Sounds/BF1/BF1_OFF_MAX.wav"},
    {engine(7), "Sounds/BF1/BF1_ON_HIGH.wav"},
    {engine(8), "Sounds/BF1/BF1_ON_MAX.wav"},
    {backfire1, "Sounds/BF1/BF1_backfire1.wav"},
    {backfire2, "Sounds/BF1/BF1_backfire2.wav"},
    {kTcBuffer, "Sounds/BF1/BF1_TC.wav"},
    {starter, "Sounds/BF1/BF1_STARTER.wav"},
    {bf1ShiftUp(1), "Sounds/BF1/BF1_Shift_UP.wav"},
    {bf1ShiftUp(2), "Sounds/BF1/BF1_Shift_UP_2.wav"},
    {bf1ShiftUp(3), "Sounds/BF1/BF1_Shift_UP_3.wav"},
    {bf1ShiftUp(4), "Sounds/BF1/BF1_Shift_UP_4.wav"},
    {bf1ShiftUp(5), "Sounds/BF1/BF1_Shift_UP_5.wav"},
    {bf1ShiftDown(1), "Sounds/BF1/BF1_Shift_DOWN.wav"},
    {bf1ShiftDown(2), "Sounds/BF1/BF1_Shift_DOWN_2.wav"},
    {bf1ShiftDown(3), "Sounds/BF1/BF1_Shift_DOWN_3.wav"},
    {bf1ShiftDown(4), "Sounds/BF1/BF1_Shift_DOWN_4.wav"},
    {bf1ShiftDown(5), "Sounds/BF1/BF1_Shift_DOWN_5.wav"},
    {bf1ShiftDown(6), "Sounds/BF1/BF1_Shift_DOWN_6.wav"},
    {bf1ShiftDown(7), "Sounds/BF1/BF1_Shift_DOWN_7.wav"},
}};

constinit const std::array<BuiltinFile, 27> kFzrFiles{{
    {engine(1), "Sounds/FZR/FZR_offverylow.wav"},
    {engine(2), "Sounds/FZR/FZR_offlow.wav"},
    {engine(3), "Sounds/FZR/FZR_offmid.wav"},
    {engine(4), "Sounds/FZR/FZR_offhigh.wav"},
    {engine(5), "Sounds/FZR/FZR_onverylow.wav"},
    {engine(6), "Sounds/FZR/FZR_onlow.wav"},
    {engine(7), "Sounds/FZR/FZR_onmid.wav"},
    {engine(8), "Sounds/FZR/FZR_onhigh.wav"},
    {backfire1, "Sounds/FZR/FZR_backfire.wav"},
    {backfire2, "Sounds/FZR/FZR_afterfire.wav"},
    {dt(1), "Sounds/FZR/FZR_tw_offverylow.wav"},
    {dt(2), "Sounds/FZR/FZR_tw_offmid.wav"},
    {dt(3), "Sounds/FZR/FZR_tw_onverylow.wav"},
    {dt(4), "Sounds/FZR/FZR_tw_onhigh.wav"},
    {brakes, "Sounds/FZR/FZR_BrakeSqueal.wav"},
    {road_noise, "Sounds/FZR/FZR_RoadNoise.wav"},
    {shiftUp(1), "Sounds/_shift/up_1.wav"},
    {shiftUp(2), "Sounds/_shift/up_2.wav"},
    {shiftUp(3), "Sounds/_shift/up_3.wav"},
    {shiftUp(4), "Sounds/_shift/up_4.wav"},
    {shiftUp(5), "Sounds/_shift/up_5.wav"},
    {shiftUp(6), "Sounds/_shift/up_6.wav"},
    {shift_change, "Sounds/_shift/change.wav"},
    {shiftDown(1), "Sounds/_shift/down_1.wav"},
    {shiftDown(2), "Sounds/_shift/down_2.wav"},
    {shiftDown(3), "Sounds/_shift/down_3.wav"},
    {shiftDown(4), "Sounds/_shift/down_4.wav"},
}};

namespace {

void loadFiles(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st,
               std::span<const BuiltinFile> files) {
    freeBuiltinBuffers(lib, st);
    lib.dsFree(st.system.tc);
    for (const BuiltinFile& f : files) {
        const std::string path = (std::filesystem::path(root) / std::filesystem::path(f.path)).string();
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
    // BF1 has no separate low on-throttle recordings: the off recordings
    // carry the bottom of the rev range.
    if (st.layerOn(soundset::kLayerEngine))
        for (int n : {1, 2, 3, 4, 7, 8}) lib.dsPlayLooping(st.builtinBuffer(engine(n)));
    return kBf1Name;
}

std::string loadFzrSet(audio::SoundLibrary& lib, Messages& messages, const std::string& root, EngineState& st) {
    loadFiles(lib, messages, root, st, kFzrFiles);
    if (st.layerOn(soundset::kLayerEngine))
        for (int n = 1; n <= 8; ++n) lib.dsPlayLooping(st.builtinBuffer(engine(n)));
    if (st.layerOn(soundset::kLayerDrivetrain))
        for (int n = 1; n <= 4; ++n) lib.dsPlayLooping(st.builtinBuffer(dt(n)));
    if (st.layerOn(soundset::kLayerRoadNoise)) lib.dsPlayLooping(st.builtinBuffer(road_noise));
    return kFzrName;
}

}  // namespace ronka::engine
