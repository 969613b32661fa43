#include "audio/openal_sound_library.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/wav_decode.h"

namespace ronka::audio {

namespace {

// 10^(1200/2000): the loudest gain a volume can ask for.
const float kMaxGain = std::pow(10.0f, static_cast<float>(OpenALSoundLibrary::kMaxVolume) / 2000.0f);

float gainFor(int32_t volume) {
    if (volume <= OpenALSoundLibrary::kSilentVolume) return 0.0f;
    const int32_t v = std::min(volume, OpenALSoundLibrary::kMaxVolume);
    return std::pow(10.0f, static_cast<float>(v) / 2000.0f);
}

// Engine recordings are pitched far up and down; the 11-point windowed sinc
// keeps the aliasing of a pitched-up loop out of the audible band where the
// default linear interpolation would not. Older or newer OpenAL Soft may name
// it differently; then the library default stays.
int pickResampler() {
    if (!alIsExtensionPresent("AL_SOFT_source_resampler")) return -1;
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint i = 0; i < count; ++i) {
        const ALchar* name = alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i);
        if (name && std::strncmp(name, "11th order Sinc", 15) == 0) return i;
    }
    return -1;
}

std::string alErrorText(ALenum e) {
    const ALchar* s = alGetString(e);
    return s ? s : "unknown OpenAL error";
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

OpenALSoundLibrary::OpenALSoundLibrary(OutputKind kind, int sampleRate, std::string deviceName,
                                       RealtimeBroker broker)
    : kind_(kind), requestedRate_(sampleRate), deviceName_(std::move(deviceName)), broker_(std::move(broker)) {
    open();
}

OpenALSoundLibrary::~OpenALSoundLibrary() { dsQuit(); }

std::unique_ptr<OpenALSoundLibrary> OpenALSoundLibrary::createOutput(const std::string& deviceName,
                                                                    RealtimeBroker broker) {
    return std::unique_ptr<OpenALSoundLibrary>(
        new OpenALSoundLibrary(OutputKind::Device, OpenALDevice::kDefaultRate, deviceName, std::move(broker)));
}

std::unique_ptr<OpenALSoundLibrary> OpenALSoundLibrary::createNullOutput(int sampleRate) {
    return std::unique_ptr<OpenALSoundLibrary>(new OpenALSoundLibrary(OutputKind::NullOutput, sampleRate));
}

std::unique_ptr<OpenALSoundLibrary> OpenALSoundLibrary::createLoopback(int sampleRate) {
    return std::unique_ptr<OpenALSoundLibrary>(new OpenALSoundLibrary(OutputKind::Loopback, sampleRate));
}

bool OpenALSoundLibrary::open() {
    if (device_) return true;
    switch (kind_) {
        case OutputKind::Device: device_ = OpenALDevice::openOutput(deviceName_, nullptr, broker_); break;
        case OutputKind::NullOutput: device_ = OpenALDevice::openNullOutput(requestedRate_); break;
        case OutputKind::Loopback: device_ = OpenALDevice::openLoopback(requestedRate_); break;
    }
    if (!device_) return false;
    device_->makeCurrent();
    alListenerf(AL_GAIN, 1.0f);
    resampler_ = pickResampler();
    batchDepth_ = 0;
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    deviceClock_ = device && alcIsExtensionPresent(device, "ALC_SOFT_device_clock");
    timeFades();
    return true;
}

// How long after a fade reached the mixer it has surely been mixed, whatever
// the device. OpenAL Soft ramps a gain change over the next step it mixes;
// the step in progress when the change came still plays the old gain. A step
// is at most 2048 frames, so two of them and one update of the device are
// always enough. (settle usually sees it sooner; on the loopback the fade is
// over once the render that follows it has been made, see render.)
void OpenALSoundLibrary::timeFades() {
    const int64_t frames = 2 * 2048 + std::max(device_->info().updateFrames, 0);
    fadeDueNs_ = frames * 1'000'000'000 / std::max(device_->sampleRate(), 1);
}

OutputInfo OpenALSoundLibrary::outputInfo() const {
    if (device_) return device_->info();
    OutputInfo info;
    info.kind = kind_;
    return info;
}

int OpenALSoundLibrary::sampleRate() const { return device_ ? device_->sampleRate() : 0; }

bool OpenALSoundLibrary::dsInit2(std::intptr_t, int) { return open(); }

void OpenALSoundLibrary::dsSetFormat(int rate, int, int) {
    if (!device_ || rate == device_->sampleRate()) return;
    if (device_->setSampleRate(rate) && kind_ != OutputKind::Device) requestedRate_ = device_->sampleRate();
    device_->makeCurrent();
    timeFades();
}

void OpenALSoundLibrary::dsSetGlobalFocus(int focus) { focus_ = focus; }

SoundBuffer OpenALSoundLibrary::nextHandle() {
    // Counting up, skipping 0 and (after a wrap, which takes two billion
    // creations) any handle still alive.
    do {
        lastHandle_ = lastHandle_ == std::numeric_limits<SoundBuffer>::max() ? 1 : lastHandle_ + 1;
    } while (voices_.count(lastHandle_) != 0);
    return lastHandle_;
}

SoundBuffer OpenALSoundLibrary::dsCreateDSB(std::span<const uint8_t> wav, int, std::string* error) {
    if (!device_) {
        setError(error, "the sound library is closed");
        return 0;
    }
    WavDecodeOptions options;
    options.stereo = true;  // see the header: mono is sent to both sides at full level
    if (!device_->hasFloatBuffers()) options.type = WavDecodeOptions::Type::Int16;
    DecodedWav pcm;
    std::string decodeError;
    if (!decodeWav(wav, options, pcm, decodeError)) {
        setError(error, decodeError);
        return 0;
    }

    device_->makeCurrent();
    alGetError();
    Voice voice;
    voice.sampleRate = pcm.sampleRate;
    alGenBuffers(1, &voice.buffer);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        setError(error, "OpenAL cannot make a buffer: " + alErrorText(e));
        return 0;
    }
    const ALenum format = pcm.type == PcmType::Int16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO_FLOAT32;
    alBufferData(voice.buffer, format, pcm.data(), static_cast<ALsizei>(pcm.bytes()), pcm.sampleRate);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        alDeleteBuffers(1, &voice.buffer);
        setError(error, "OpenAL cannot take the sound: " + alErrorText(e));
        return 0;
    }
    voice.source = makeSource(voice, error);
    if (!voice.source) {
        alDeleteBuffers(1, &voice.buffer);
        return 0;
    }

    const SoundBuffer handle = nextHandle();
    voices_.emplace(handle, voice);
    return handle;
}

// A source set up to play the voice's recording as the voice plays it; 0
// when OpenAL Soft has none to give (with its error in *error).
unsigned OpenALSoundLibrary::makeSource(const Voice& voice, std::string* error) {
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        setError(error, "no free voice for another sound (" + alErrorText(e) + ")");
        return 0;
    }
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcef(s, AL_MAX_GAIN, kMaxGain);
    alSourcef(s, AL_GAIN, voice.gain);
    alSourcef(s, AL_PITCH, voice.pitch);
    alSourcei(s, AL_LOOPING, voice.looping ? AL_TRUE : AL_FALSE);
    if (resampler_ >= 0) alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, resampler_);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(voice.buffer));
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        alDeleteSources(1, &s);
        setError(error, "OpenAL cannot set up the sound: " + alErrorText(e));
        return 0;
    }
    return s;
}

OpenALSoundLibrary::Voice* OpenALSoundLibrary::enter(SoundBuffer handle) {
    if (handle == 0 || !device_) return nullptr;
    const auto it = voices_.find(handle);
    if (it == voices_.end()) return nullptr;
    device_->makeCurrent();
    if (batchDepth_ == 0) settle(false);  // a batch settles once, at its start
    return &it->second;
}

void OpenALSoundLibrary::release(Voice& voice) {
    if (voice.source) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
    }
    if (voice.buffer) alDeleteBuffers(1, &voice.buffer);
    voice = Voice{};
}

void OpenALSoundLibrary::dsFree(SoundBuffer& buffer) {
    if (Voice* v = enter(buffer)) {
        ALint state = AL_INITIAL;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        if (v->fading) {
            fadeOf(buffer)->voice = 0;  // goes on to silence, then is deleted
        } else if (state == AL_PLAYING) {
            fadeOut(v->source, v->buffer, 0);
        } else {
            alSourcei(v->source, AL_BUFFER, 0);
            alDeleteSources(1, &v->source);
        }
        // The recording goes with the last source that still plays it.
        const auto user = std::find_if(fades_.begin(), fades_.end(),
                                       [&](const Fade& f) { return f.buffer == v->buffer; });
        if (user != fades_.end())
            user->ownsBuffer = true;
        else
            alDeleteBuffers(1, &v->buffer);
        voices_.erase(buffer);
    }
    buffer = 0;
}

void OpenALSoundLibrary::start(SoundBuffer handle, bool looping) {
    Voice* v = enter(handle);
    if (!v) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        // Heard (perhaps fading): starting over on the same source would
        // jump from mid-wave to the start. The sound starts at once on a
        // fresh source while the old one fades out. With no source to spare
        // it starts over on its own (OpenAL Soft restarts a playing source).
        if (!handOver(handle, *v) && v->fading) {
            fades_.erase(fadeOf(handle));
            v->fading = false;
            alSourcef(v->source, AL_GAIN, v->gain);
        }
    } else if (state == AL_PAUSED) {
        // Play resumes a paused source; rewinding first makes it start over.
        // (A finished source starts over by itself.)
        alSourceRewind(v->source);
    }
    v->stopped = false;
    v->looping = looping;
    alSourcei(v->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    alSourcePlay(v->source);
}

void OpenALSoundLibrary::dsPlayLooping(SoundBuffer buffer) { start(buffer, true); }
void OpenALSoundLibrary::dsPlayNR(SoundBuffer buffer) { start(buffer, false); }
void OpenALSoundLibrary::dsPlay(SoundBuffer buffer) { start(buffer, false); }

void OpenALSoundLibrary::dsPlayEx(SoundBuffer buffer, int32_t volume, int32_t, int32_t) {
    dsSetVolume(buffer, volume);
    start(buffer, false);
}

void OpenALSoundLibrary::dsPlayLoopingEx(SoundBuffer buffer, int32_t volume, int32_t, int32_t) {
    dsSetVolume(buffer, volume);
    start(buffer, true);
}

void OpenALSoundLibrary::dsStop(SoundBuffer buffer) {
    Voice* v = enter(buffer);
    if (!v || v->stopped) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return;
    alGetSourcef(v->source, AL_SAMPLE_OFFSET, &v->stoppedAt);
    v->stopped = true;
    v->fading = true;
    fadeOut(v->source, v->buffer, buffer);
}

void OpenALSoundLibrary::dsCont(SoundBuffer buffer) {
    Voice* v = enter(buffer);
    if (!v || !v->stopped) return;
    if (v->fading) {
        // Taken back: the source has gone on playing while it faded, and
        // rises again from wherever its fade had come to. It goes on a
        // little later in the recording than it stopped, by no more than the
        // time the pause waits for (on the loopback not at all: its fades
        // end with the next render).
        fades_.erase(fadeOf(buffer));
        v->fading = false;
        v->stopped = false;
        alSourcef(v->source, AL_GAIN, v->gain);
        return;
    }
    // The wave goes on where it stopped, rarely at a zero crossing. A paused
    // voice would resume there at once, a step out of silence; a new voice
    // started at that offset is faded in by OpenAL Soft over its first
    // update, right away and whether or not another call follows.
    alSourceStop(v->source);
    alSourcef(v->source, AL_SAMPLE_OFFSET, v->stoppedAt);
    alSourcePlay(v->source);  // keeps its looping flag
    v->stopped = false;
    resumed_ = true;
}

bool OpenALSoundLibrary::dsIsPlaying(SoundBuffer buffer) {
    Voice* v = enter(buffer);
    if (!v) return false;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING && !v->stopped;
}

void OpenALSoundLibrary::dsSetVolume(SoundBuffer buffer, int32_t volume) {
    Voice* v = enter(buffer);
    if (!v) return;
    v->gain = gainFor(volume);
    if (!v->fading) alSourcef(v->source, AL_GAIN, v->gain);  // a fading one takes it when paused
}

void OpenALSoundLibrary::dsSetFrequency(SoundBuffer buffer, int32_t rate) {
    Voice* v = enter(buffer);
    if (!v) return;
    const int32_t r = std::clamp(rate, kMinRate, kMaxRate);
    v->pitch = static_cast<float>(static_cast<double>(r) / v->sampleRate);
    alSourcef(v->source, AL_PITCH, v->pitch);
}

void OpenALSoundLibrary::dsQuit() {
    if (!device_) return;
    device_->makeCurrent();
    if (batchDepth_ > 0) alProcessUpdatesSOFT();
    batchDepth_ = 0;
    // Closing: whatever still fades goes at once, sources before the
    // recordings they play (a stopped voice's own source goes with it).
    for (Fade& f : fades_) {
        if (f.voice != 0) continue;
        alSourceStop(f.source);
        alSourcei(f.source, AL_BUFFER, 0);
        alDeleteSources(1, &f.source);
    }
    for (auto& [handle, voice] : voices_) release(voice);
    voices_.clear();
    for (Fade& f : fades_)
        if (f.ownsBuffer) alDeleteBuffers(1, &f.buffer);
    fades_.clear();
    device_.reset();
}

void OpenALSoundLibrary::beginBatch() {
    if (!device_) return;
    if (batchDepth_++ == 0) {
        device_->makeCurrent();
        settle(false);
        alDeferUpdatesSOFT();
    }
}

void OpenALSoundLibrary::endBatch() {
    if (!device_ || batchDepth_ == 0) return;
    if (--batchDepth_ == 0) {
        device_->makeCurrent();
        alProcessUpdatesSOFT();
        // The batch's fades have reached the mixer.
        const auto unarmed = [](const Fade& f) { return !f.armed; };
        if (std::any_of(fades_.begin(), fades_.end(), unarmed)) {
            const int64_t now = deviceClock();
            for (Fade& f : fades_)
                if (unarmed(f)) arm(f, now);
        }
    }
}

// ---- fades -----------------------------------------------------------------------

// The voice plays on from a fresh source; its old one fades out (or, fading
// already, goes on fading) and is deleted once silent. False, changing
// nothing, when OpenAL Soft has no source to give.
bool OpenALSoundLibrary::handOver(SoundBuffer handle, Voice& voice) {
    const unsigned fresh = makeSource(voice);
    if (!fresh) return false;
    if (voice.fading)
        fadeOf(handle)->voice = 0;
    else
        fadeOut(voice.source, voice.buffer, 0);
    voice.source = fresh;
    voice.fading = false;
    return true;
}

// Turns the source down to silence through OpenAL Soft's gain ramp; settle
// pauses it (voice != 0) or deletes it once the mixer has played the ramp.
void OpenALSoundLibrary::fadeOut(unsigned source, unsigned buffer, SoundBuffer voice) {
    alSourcef(source, AL_GAIN, 0.0f);
    Fade f;
    f.source = source;
    f.buffer = buffer;
    f.voice = voice;
    if (batchDepth_ == 0) arm(f, deviceClock());  // else at the batch's end
    fades_.push_back(f);
}

void OpenALSoundLibrary::arm(Fade& fade, int64_t now) {
    fade.armed = true;
    fade.armedAt = now;
}

// Nanoseconds of sound the device has mixed (the wall clock where OpenAL
// Soft cannot tell). Needs the device's context current.
int64_t OpenALSoundLibrary::deviceClock() const {
    if (deviceClock_) {
        ALCint64SOFT t = 0;
        alcGetInteger64vSOFT(alcGetContextsDevice(alcGetCurrentContext()), ALC_DEVICE_CLOCK_SOFT, 1, &t);
        return t;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<OpenALSoundLibrary::Fade>::iterator OpenALSoundLibrary::fadeOf(SoundBuffer handle) {
    return std::find_if(fades_.begin(), fades_.end(), [&](const Fade& f) { return f.voice == handle; });
}

// Completes the fades the mixer has played: all armed ones right after a
// render on the loopback (rendered); on the outputs those the device clock
// shows played. The clock moves when the mixer ends a step: a move seen
// after arming ends the step that was under way, and the next move the step
// that played the fade. Without the clock, the wall clock and the longest
// time a fade can take. The clock is looked at no more than once a
// millisecond, for calls come far more often than the mixer's steps; a
// batch of calls (a datagram) looks once, at its start.
void OpenALSoundLibrary::settle(bool rendered) {
    if (fades_.empty() || (!rendered && kind_ == OutputKind::Loopback)) return;
    int64_t now = 0;
    if (!rendered) {
        const auto wall = std::chrono::steady_clock::now();
        if (wall < nextSettle_) return;
        nextSettle_ = wall + std::chrono::milliseconds(1);
        now = deviceClock();
    }
    for (std::size_t i = fades_.size(); i-- > 0;) {
        Fade& f = fades_[i];
        if (!f.armed) continue;
        if (rendered || now - f.armedAt >= fadeDueNs_ || (deviceClock_ && f.stepEndedAt != 0 && now > f.stepEndedAt)) {
            finish(i);
        } else if (deviceClock_ && f.stepEndedAt == 0 && now > f.armedAt) {
            f.stepEndedAt = now;
        }
    }
}

void OpenALSoundLibrary::finish(std::size_t index) {
    const Fade f = fades_[index];
    fades_.erase(fades_.begin() + static_cast<std::ptrdiff_t>(index));
    if (f.voice != 0) {
        // A stopped voice: paused, silent already, at the level it will
        // resume with.
        Voice& v = voices_.at(f.voice);
        alSourcePause(f.source);
        alSourcef(f.source, AL_GAIN, v.gain);
        v.fading = false;
        return;
    }
    alSourceStop(f.source);
    alSourcei(f.source, AL_BUFFER, 0);
    alDeleteSources(1, &f.source);
    if (!f.ownsBuffer) return;
    const auto other =
        std::find_if(fades_.begin(), fades_.end(), [&](const Fade& o) { return o.buffer == f.buffer; });
    if (other != fades_.end())
        other->ownsBuffer = true;
    else
        alDeleteBuffers(1, &f.buffer);
}

// On the loopback a fade waiting for the mixer, and the fade-in of a resumed
// sound, are given the first kFadeMs of the render on their own: OpenAL Soft
// ramps over the whole of the next update, which here is the render call (up
// to 2048 frames), and a stop or a resume should sound as quickly as on an
// output. The fades are over then.
template <typename Sample>
bool OpenALSoundLibrary::render(Sample* out, int frames) {
    if (!device_) return false;
    device_->makeCurrent();
    const bool fading =
        resumed_ || std::any_of(fades_.begin(), fades_.end(), [](const Fade& f) { return f.armed; });
    if (fading && frames > 0) {
        resumed_ = false;
        const int first = std::min(frames, std::max(1, device_->sampleRate() * kFadeMs / 1000));
        if (!device_->render(out, first)) return false;
        settle(true);
        if (first == frames) return true;
        out += 2 * static_cast<std::ptrdiff_t>(first);
        frames -= first;
    }
    return device_->render(out, frames);
}

bool OpenALSoundLibrary::renderFrames(float* out, int frames) { return render(out, frames); }

bool OpenALSoundLibrary::renderFrames(int16_t* out, int frames) { return render(out, frames); }

}  // namespace ronka::audio
