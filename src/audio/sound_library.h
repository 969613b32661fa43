#pragma once
// The mixer every sound of the program goes through: buffers made from WAV
// images, each played looping or once, with its own volume and rate.
//
// Volumes are hundredths of a decibel (0 full level, -10000 and below
// silent, up to +1200 louder); rates are in Hz, a recording playing at its
// own pitch at its own sample rate. Every operation accepts the handle 0 and
// handles already freed, and then does nothing. Called from one thread only.

#include <cstdint>
#include <span>
#include <string>

namespace ronka::audio {

using SoundBuffer = int32_t;  // 0 = none

class SoundLibrary {
public:
    virtual ~SoundLibrary() = default;

    // Opens the library; once, first. mode is 2 in the program.
    virtual bool dsInit2(std::intptr_t window, int mode) = 0;
    // Output format of the mixer (44100, 16, 2 in the program).
    virtual void dsSetFormat(int rate, int bits, int channels) = 0;
    // -1: keep playing while another window has the focus.
    virtual void dsSetGlobalFocus(int focus) = 0;

    // A new buffer from a whole WAV file image (the image may be released
    // afterwards). Returns 0 when the image cannot be decoded and then puts
    // a description of the problem into *error when error is not null.
    virtual SoundBuffer dsCreateDSB(std::span<const uint8_t> wav, int flag, std::string* error) = 0;
    // As dsCreateDSB, for the program's own resources.
    virtual SoundBuffer dsCreateRes(std::span<const uint8_t> wav, int flag) {
        return dsCreateDSB(wav, flag, nullptr);
    }
    // Releases the buffer and sets the variable to 0.
    virtual void dsFree(SoundBuffer& buffer) = 0;

    virtual void dsPlayLooping(SoundBuffer buffer) = 0;  // endless loop from the start
    virtual void dsPlayNR(SoundBuffer buffer) = 0;       // once from the start
    virtual void dsPlay(SoundBuffer buffer) = 0;         // once from the start
    virtual void dsPlayEx(SoundBuffer buffer, int32_t volume, int32_t a, int32_t b) = 0;
    virtual void dsPlayLoopingEx(SoundBuffer buffer, int32_t volume, int32_t a, int32_t b) = 0;
    virtual void dsStop(SoundBuffer buffer) = 0;         // stops, keeping the position
    virtual void dsCont(SoundBuffer buffer) = 0;         // resumes the way it was started
    virtual bool dsIsPlaying(SoundBuffer buffer) = 0;    // true only while it sounds
    virtual void dsSetVolume(SoundBuffer buffer, int32_t volume) = 0;
    virtual void dsSetFrequency(SoundBuffer buffer, int32_t rate) = 0;
    // Closes the library; once, last. Frees whatever is left.
    virtual void dsQuit() = 0;

    // Changes made between beginBatch and endBatch reach the mixer together
    // (one datagram's cross-fade is never heard half applied). Nesting is
    // allowed; the outermost endBatch applies.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

// Holds a batch open for the life of the scope.
class Batch {
public:
    explicit Batch(SoundLibrary& lib) : lib_(lib) { lib_.beginBatch(); }
    ~Batch() { lib_.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    SoundLibrary& lib_;
};

}  // namespace ronka::audio
