#pragma once
// The sound library on OpenAL Soft.
//
// Each handle owns one OpenAL buffer and one source. Handles count up from 1
// and are never handed out twice while the library lives, so a freed handle
// stays invalid; the handle 0, freed handles and handles never issued are
// accepted everywhere and do nothing.
//
// How the values are taken:
//  - Volume v in hundredths of a dB gives the gain 10^(v/2000). At or below
//    -10000 the gain is exactly 0 (digital silence); above +1200 it stays at
//    +1200 (x3.98). OpenAL Soft moves every gain change over a short ramp, so
//    volume steps do not click.
//  - Rate r in Hz plays the recording at r / (its own sample rate); r is
//    limited to 100..200000. OpenAL Soft advances through a recording by a
//    step of r / (mixer rate) recording samples per output sample, held in
//    units of 1/4096 and capped at 255 samples. At 200000 Hz into a mixer of
//    8000 Hz or more the step stays below 25 samples, far from the cap, and
//    the smallest step (100 Hz into 192000 Hz) is still 2.1 units. Low rates
//    are coarse: 100 Hz into 44100 Hz plays up to 5% off (9.3 units rounded
//    to 9); from 1000 Hz up the error is below 0.6%, at engine rates around
//    44100 Hz below 0.02%.
//  - Mono recordings play centred at full level: the buffer holds the mono
//    channel twice and OpenAL Soft's direct-channel mode sends each channel
//    straight to its own output (OpenAL Soft's panner would put a centred
//    mono source 4.5 dB down on each side). Stereo keeps its left and right
//    the same way. Sources sit at the listener with no distance attenuation.
//  - dsPlay, dsPlayNR and dsPlayEx play once from the start; dsPlayLooping
//    and dsPlayLoopingEx loop from the start. Starting a sound that is already
//    playing restarts it from the start.
//  - dsStop of a sound that is heard fades it to silence over the mixer's
//    next update and only then pauses it (OpenAL Soft pauses without a fade,
//    which would drop the wave to zero in one sample: a click). The fade is
//    OpenAL Soft's own gain ramp; the pause is made at a later call once the
//    mixer has passed it (the device clock tells), on the loopback right
//    after the fade has been rendered (renderFrames renders the first
//    kFadeMs of a render call on their own, so the ramp takes that long). No
//    thread of ours waits for it: a source left fading when nothing calls
//    the library is silent. dsIsPlaying is false from the dsStop on, and the
//    position kept is the one at dsStop.
//  - dsCont resumes a stopped sound in the way it was last started (looping
//    or once), in phase, from where its fade began, faded in over the
//    mixer's next update (kFadeMs on the loopback) instead of stepping out
//    of silence mid-wave (OpenAL Soft fades in a voice that starts at an
//    offset). During the fade dsCont takes the stop back: the sound rises
//    again from wherever its fade had come to, a little later in the
//    recording than it stopped (by the time the pause waits for: on an
//    output one or two of the mixer's steps, on the loopback nothing, as its
//    fades end with the next render). A one-shot that has run to its end is
//    finished, not stopped: dsCont leaves it silent (start it again with
//    dsPlay). dsCont on a sound never started does nothing.
//  - Starting a sound that is heard (restarting a one-shot, starting one
//    that is fading) starts it from the start at once on a fresh voice while
//    the old one fades out; freeing a sound that is heard lets it fade out
//    before its voice and recording go. Only when OpenAL Soft has no voice
//    to spare is a restart cut off hard.
//  - dsIsPlaying is true from a start until dsStop or until a one-shot has
//    been mixed to its end. It follows the mixer: on the loopback it changes
//    only while rendering, on the outputs with the clock.
//  - The trailing two arguments of dsPlayEx and dsPlayLoopingEx and the flag
//    of dsCreateDSB are accepted and ignored.
//  - beginBatch/endBatch nest; until the outermost endBatch, volume and rate
//    changes are held back (AL_SOFT_deferred_updates) and then reach the mixer
//    in one step. Starts act at once; the fades of stops and frees go with
//    the batch's volume changes; a sound started inside a batch starts with
//    the volume and rate it was given before the start.
//
// The constructors open the device; dsInit2 reopens it after dsQuit. After
// dsQuit every call does nothing until dsInit2.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/openal_device.h"
#include "audio/sound_library.h"

namespace ronka::audio {

class OpenALSoundLibrary final : public SoundLibrary {
public:
    static constexpr int32_t kMinRate = 100;
    static constexpr int32_t kMaxRate = 200000;
    static constexpr int32_t kSilentVolume = -10000;
    static constexpr int32_t kMaxVolume = 1200;
    // Length of the fade of a stop on the loopback; on the outputs it is one
    // mixer update (5 ms at the period the program asks for).
    static constexpr int kFadeMs = 4;

    // The default output device (or the one named), or the null output when
    // it cannot be opened. The broker is asked for real-time priority of the
    // output's threads where the process may not take it itself.
    static std::unique_ptr<OpenALSoundLibrary> createOutput(const std::string& deviceName = {},
                                                            RealtimeBroker broker = {});
    // Always the null output (a real-time paced loopback that discards the mix).
    static std::unique_ptr<OpenALSoundLibrary> createNullOutput(int sampleRate = OpenALDevice::kDefaultRate);
    // An offline loopback device; the mix advances only through renderFrames.
    static std::unique_ptr<OpenALSoundLibrary> createLoopback(int sampleRate = OpenALDevice::kDefaultRate);

    ~OpenALSoundLibrary() override;
    OpenALSoundLibrary(const OpenALSoundLibrary&) = delete;
    OpenALSoundLibrary& operator=(const OpenALSoundLibrary&) = delete;

    bool dsInit2(std::intptr_t window, int mode) override;
    // On the loopback and the null output, rate changes the mixer rate
    // (8000..192000 Hz); the loopback renders stereo whatever bits and
    // channels say (16-bit or float, as the caller of renderFrames chooses).
    // On a real output the rate is requested from the device, which may keep
    // its own.
    void dsSetFormat(int rate, int bits, int channels) override;
    // Playback never depends on window focus here; the value is only kept.
    void dsSetGlobalFocus(int focus) override;

    SoundBuffer dsCreateDSB(std::span<const uint8_t> wav, int flag, std::string* error) override;
    void dsFree(SoundBuffer& buffer) override;

    void dsPlayLooping(SoundBuffer buffer) override;
    void dsPlayNR(SoundBuffer buffer) override;
    void dsPlay(SoundBuffer buffer) override;
    void dsPlayEx(SoundBuffer buffer, int32_t volume, int32_t a, int32_t b) override;
    void dsPlayLoopingEx(SoundBuffer buffer, int32_t volume, int32_t a, int32_t b) override;
    void dsStop(SoundBuffer buffer) override;
    void dsCont(SoundBuffer buffer) override;
    bool dsIsPlaying(SoundBuffer buffer) override;
    void dsSetVolume(SoundBuffer buffer, int32_t volume) override;
    void dsSetFrequency(SoundBuffer buffer, int32_t rate) override;
    void dsQuit() override;

    void beginBatch() override;
    void endBatch() override;

    bool isOpen() const { return device_ != nullptr; }
    // True once the output device has gone (its sound server ended): the
    // library goes on working and every sound is silent.
    bool outputLost() const { return device_ && !device_->connected(); }
    // What is actually playing: a requested output that could not be opened
    // is the null output.
    OutputKind outputKind() const { return device_ ? device_->kind() : kind_; }
    // Rate, update size and latency of the open device (kind only when closed).
    OutputInfo outputInfo() const;
    int sampleRate() const;
    std::size_t bufferCount() const { return voices_.size(); }
    // Sources fading out whose pause or release is still to be made.
    std::size_t fadingCount() const { return fades_.size(); }
    int focus() const { return focus_; }

    // Loopback only: mixes frames stereo frames (interleaved left, right) at
    // sampleRate(). Returns false on the outputs or when closed.
    bool renderFrames(float* out, int frames);
    bool renderFrames(int16_t* out, int frames);

private:
    struct Voice {
        unsigned source = 0;
        unsigned buffer = 0;
        int sampleRate = 0;  // the recording's own rate
        float gain = 1.0f;   // as the last volume asked, also while the source fades
        float pitch = 1.0f;
        bool looping = false;
        bool stopped = false;  // by dsStop: dsCont resumes at stoppedAt
        bool fading = false;   // stopped, its source still on the way to silence
        float stoppedAt = 0;   // sample offset where the fade began
    };
    // A source on its way to silence. Once the mixer has played the fade, it
    // is paused (a stopped voice's own source) or deleted (a source cut loose
    // from its voice), with the recording when its voice has been freed.
    struct Fade {
        unsigned source = 0;
        unsigned buffer = 0;      // the recording the source plays
        SoundBuffer voice = 0;    // the stopped voice, 0 for a source cut loose
        bool ownsBuffer = false;  // its voice has been freed: delete the recording last
        bool armed = false;       // the gain of 0 has reached the mixer (not held by a batch)
        int64_t armedAt = 0;      // the device clock then, in ns
        int64_t stepEndedAt = 0;  // the clock once the mixer's step under way then had ended (0: not yet seen)
    };

    OpenALSoundLibrary(OutputKind kind, int sampleRate, std::string deviceName = {}, RealtimeBroker broker = {});
    bool open();
    Voice* enter(SoundBuffer handle);
    void release(Voice& voice);
    void start(SoundBuffer handle, bool looping);
    SoundBuffer nextHandle();

    void timeFades();
    unsigned makeSource(const Voice& voice, std::string* error = nullptr);
    bool handOver(SoundBuffer handle, Voice& voice);
    void fadeOut(unsigned source, unsigned buffer, SoundBuffer voice);
    void arm(Fade& fade, int64_t now);
    int64_t deviceClock() const;
    void settle(bool rendered);
    void finish(std::size_t index);
    std::vector<Fade>::iterator fadeOf(SoundBuffer handle);
    template <typename Sample>
    bool render(Sample* out, int frames);

    OutputKind kind_;
    int requestedRate_;
    std::string deviceName_;  // outputs only; empty for the default device
    RealtimeBroker broker_;
    std::unique_ptr<OpenALDevice> device_;
    std::unordered_map<SoundBuffer, Voice> voices_;
    SoundBuffer lastHandle_ = 0;
    int batchDepth_ = 0;
    int resampler_ = -1;  // OpenAL Soft resampler index, -1 for its default
    int focus_ = 0;
    std::vector<Fade> fades_;
    bool deviceClock_ = false;  // ALC_SOFT_device_clock
    int64_t fadeDueNs_ = 0;     // from arming until the fade has surely been mixed
    std::chrono::steady_clock::time_point nextSettle_{};
    bool resumed_ = false;      // a dsCont since the last render (loopback: see render)
};

}  // namespace ronka::audio
