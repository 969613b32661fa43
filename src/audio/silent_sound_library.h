#pragma once
// A sound library that plays nothing, for drawing the windows and measuring
// their rules without a mixer. It takes every recording, with a handle of
// its own for each so that a set's slots count as loaded, or refuses them
// all.

#include "audio/sound_library.h"

namespace ronka::audio {

class SilentSoundLibrary final : public SoundLibrary {
public:
    enum class Recordings { Taken, Refused };
    explicit SilentSoundLibrary(Recordings r = Recordings::Taken) : taken_(r == Recordings::Taken) {}

    bool dsInit2(std::intptr_t, int) override { return true; }
    void dsSetFormat(int, int, int) override {}
    void dsSetGlobalFocus(int) override {}
    SoundBuffer dsCreateDSB(std::span<const uint8_t>, int, std::string*) override { return taken_ ? ++next_ : 0; }
    void dsFree(SoundBuffer& b) override { b = 0; }
    void dsPlayLooping(SoundBuffer) override {}
    void dsPlayNR(SoundBuffer) override {}
    void dsPlay(SoundBuffer) override {}
    void dsPlayEx(SoundBuffer, int32_t, int32_t, int32_t) override {}
    void dsPlayLoopingEx(SoundBuffer, int32_t, int32_t, int32_t) override {}
    void dsStop(SoundBuffer) override {}
    void dsCont(SoundBuffer) override {}
    bool dsIsPlaying(SoundBuffer) override { return false; }
    void dsSetVolume(SoundBuffer, int32_t) override {}
    void dsSetFrequency(SoundBuffer, int32_t) override {}
    void dsQuit() override {}

private:
    bool taken_;
    SoundBuffer next_ = 0;
};

}  // namespace ronka::audio
