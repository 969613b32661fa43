/*
 * Implements the recording sound library: every call appends one text line to calls, and buffers_
 * holds the state per handle. Handles come from next_, counting up from 1 and never reused, so 0
 * can mean failure or a freed handle. live and find return null for a handle that was never made
 * or was already freed. Play, stop and volume calls on such a handle are still logged but change
 * nothing.
 */
#include "fake_sound_library.h"

#include <cstring>

namespace ronka::test {

void FakeSoundLibrary::log(const std::string& what, audio::SoundBuffer b, const std::string& args) {
    std::string line = what + " " + std::to_string(b);
    if (!args.empty()) line += " " + args;
    calls.push_back(std::move(line));
}

FakeSoundLibrary::Buffer* FakeSoundLibrary::live(audio::SoundBuffer b) {
    auto it = buffers_.find(b);
    return it == buffers_.end() ? nullptr : &it->second;
}

const FakeSoundLibrary::Buffer* FakeSoundLibrary::find(audio::SoundBuffer b) const {
    auto it = buffers_.find(b);
    return it == buffers_.end() ? nullptr : &it->second;
}

bool FakeSoundLibrary::dsInit2(std::intptr_t, int mode) {
    calls.push_back("Init2 " + std::to_string(mode));
    return true;
}
void FakeSoundLibrary::dsSetFormat(int rate, int bits, int channels) {
    calls.push_back("SetFormat " + std::to_string(rate) + " " + std::to_string(bits) + " " +
                    std::to_string(channels));
}
void FakeSoundLibrary::dsSetGlobalFocus(int focus) { calls.push_back("SetGlobalFocus " + std::to_string(focus)); }

audio::SoundBuffer FakeSoundLibrary::dsCreateDSB(std::span<const uint8_t> wav, int, std::string* error) {
    // Only the first four bytes are checked. On failure the call returns handle 0 and leaves
    // created unchanged. It writes the error text only when a pointer is given.
    if (wav.size() < 4 || std::memcmp(wav.data(), "RIFF", 4) != 0) {
        if (error) *error = "not a WAV file";
        calls.push_back("CreateDSB failed");
        return 0;
    }
    const audio::SoundBuffer h = next_++;
    buffers_[h].bytes = wav.size();
    ++created;
    log("CreateDSB", h);
    return h;
}

void FakeSoundLibrary::dsFree(audio::SoundBuffer& b) {
    // freed counts only handles actually removed, so freeing twice counts once. The caller's
    // handle is zeroed either way.
    if (buffers_.erase(b) != 0) {
        ++freed;
        log("Free", b);
    }
    b = 0;
}

// Every start clears paused and counts a play, even when the buffer was already playing.
void FakeSoundLibrary::start(audio::SoundBuffer b, bool looping) {
    if (auto* buf = live(b)) {
        buf->playing = true;
        buf->paused = false;
        buf->looping = looping;
        ++buf->plays;
    }
}
void FakeSoundLibrary::dsPlayLooping(audio::SoundBuffer b) {
    log("PlayLooping", b);
    start(b, true);
}
void FakeSoundLibrary::dsPlayNR(audio::SoundBuffer b) {
    log("PlayNR", b);
    start(b, false);
}
void FakeSoundLibrary::dsPlay(audio::SoundBuffer b) {
    log("Play", b);
    start(b, false);
}
// The last two arguments are ignored. Volume is stored before starting, and only on a live buffer.
void FakeSoundLibrary::dsPlayEx(audio::SoundBuffer b, int32_t volume, int32_t, int32_t) {
    log("PlayEx", b, std::to_string(volume));
    if (auto* buf = live(b)) buf->volume = volume;
    start(b, false);
}
void FakeSoundLibrary::dsPlayLoopingEx(audio::SoundBuffer b, int32_t volume, int32_t, int32_t) {
    log("PlayLoopingEx", b, std::to_string(volume));
    if (auto* buf = live(b)) buf->volume = volume;
    start(b, true);
}
void FakeSoundLibrary::dsStop(audio::SoundBuffer b) {
    log("Stop", b);
    // Stopping an idle buffer leaves paused false, so a later Cont will not start it.
    if (auto* buf = live(b); buf && buf->playing) {
        buf->playing = false;
        buf->paused = true;
    }
}
void FakeSoundLibrary::dsCont(audio::SoundBuffer b) {
    log("Cont", b);
    if (auto* buf = live(b); buf && buf->paused) {
        buf->playing = true;
        buf->paused = false;
    }
}
// Not logged, so polling the state does not add lines to calls.
bool FakeSoundLibrary::dsIsPlaying(audio::SoundBuffer b) {
    const Buffer* buf = find(b);
    return buf && buf->playing;
}
void FakeSoundLibrary::dsSetVolume(audio::SoundBuffer b, int32_t volume) {
    log("SetVolume", b, std::to_string(volume));
    if (auto* buf = live(b)) buf->volume = volume;
}
void FakeSoundLibrary::dsSetFrequency(audio::SoundBuffer b, int32_t rate) {
    log("SetFrequency", b, std::to_string(rate));
    if (auto* buf = live(b)) buf->rate = rate;
}
void FakeSoundLibrary::dsQuit() {
    calls.push_back("Quit");
    // Buffers are dropped without raising freed, so after Quit, freed and created no longer match.
    buffers_.clear();
}

}  // namespace ronka::test
