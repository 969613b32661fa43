#pragma once
// A sound library that only remembers: every call as a line of text, and
// the state of each buffer (playing, looping, volume, rate). Buffers are
// created from any image whose first bytes are "RIFF"; anything else fails
// with an error text. Like the real mixer, Stop pauses only what is playing
// and Cont resumes only what Stop paused; a one-shot never ends by itself.

#include <map>
#include <string>
#include <vector>

#include "audio/sound_library.h"

namespace ronka::test {

class FakeSoundLibrary : public audio::SoundLibrary {
public:
    struct Buffer {
        std::size_t bytes = 0;
        bool playing = false;
        bool paused = false;  // stopped while playing: Cont resumes it
        bool looping = false;
        int32_t volume = 0;
        int32_t rate = 44100;
        int plays = 0;  // how often it was started from the start
    };

    bool dsInit2(std::intptr_t, int mode) override;
    void dsSetFormat(int rate, int bits, int channels) override;
    void dsSetGlobalFocus(int focus) override;
    audio::SoundBuffer dsCreateDSB(std::span<const uint8_t> wav, int flag, std::string* error) override;
    void dsFree(audio::SoundBuffer& buffer) override;
    void dsPlayLooping(audio::SoundBuffer b) override;
    void dsPlayNR(audio::SoundBuffer b) override;
    void dsPlay(audio::SoundBuffer b) override;
    void dsPlayEx(audio::SoundBuffer b, int32_t volume, int32_t, int32_t) override;
    void dsPlayLoopingEx(audio::SoundBuffer b, int32_t volume, int32_t, int32_t) override;
    void dsStop(audio::SoundBuffer b) override;
    void dsCont(audio::SoundBuffer b) override;
    bool dsIsPlaying(audio::SoundBuffer b) override;
    void dsSetVolume(audio::SoundBuffer b, int32_t volume) override;
    void dsSetFrequency(audio::SoundBuffer b, int32_t rate) override;
    void dsQuit() override;

    // Live buffers by handle; freed ones are removed.
    const std::map<audio::SoundBuffer, Buffer>& buffers() const { return buffers_; }
    const Buffer* find(audio::SoundBuffer b) const;
    // The calls made, one line each ("PlayLooping 3", "SetVolume 3 -1200").
    std::vector<std::string> calls;
    int created = 0;
    int freed = 0;

private:
    Buffer* live(audio::SoundBuffer b);
    void start(audio::SoundBuffer b, bool looping);
    void log(const std::string& what, audio::SoundBuffer b, const std::string& args = {});

    std::map<audio::SoundBuffer, Buffer> buffers_;
    audio::SoundBuffer next_ = 1;
};

}  // namespace ronka::test
