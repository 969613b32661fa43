#include "audio/openal_sound_library.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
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
    return true;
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
    alGenSources(1, &voice.source);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        alDeleteBuffers(1, &voice.buffer);
        setError(error, "no free voice for another sound (" + alErrorText(e) + ")");
        return 0;
    }

    const ALuint s = voice.source;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcef(s, AL_MAX_GAIN, kMaxGain);
    alSourcef(s, AL_GAIN, 1.0f);
    alSourcef(s, AL_PITCH, 1.0f);
    alSourcei(s, AL_LOOPING, AL_FALSE);
    if (resampler_ >= 0) alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, resampler_);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(voice.buffer));
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        release(voice);
        setError(error, "OpenAL cannot set up the sound: " + alErrorText(e));
        return 0;
    }

    const SoundBuffer handle = nextHandle();
    voices_.emplace(handle, voice);
    return handle;
}

OpenALSoundLibrary::Voice* OpenALSoundLibrary::enter(SoundBuffer handle) {
    if (handle == 0 || !device_) return nullptr;
    const auto it = voices_.find(handle);
    if (it == voices_.end()) return nullptr;
    device_->makeCurrent();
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
        release(*v);
        voices_.erase(buffer);
    }
    buffer = 0;
}

void OpenALSoundLibrary::start(SoundBuffer handle, bool looping) {
    Voice* v = enter(handle);
    if (!v) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Play resumes a paused source; rewinding first makes it start over.
    // (A playing or finished source starts over by itself.)
    if (state == AL_PAUSED) alSourceRewind(v->source);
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
    if (!v) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(v->source);
}

void OpenALSoundLibrary::dsCont(SoundBuffer buffer) {
    Voice* v = enter(buffer);
    if (!v) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state != AL_PAUSED) return;
    // The wave goes on where it stopped, rarely at a zero crossing. A paused
    // voice would resume there at once, a step out of silence; a new voice
    // started at that offset is faded in by OpenAL Soft over its first
    // update, right away and whether or not another call follows.
    ALfloat at = 0;
    alGetSourcef(v->source, AL_SAMPLE_OFFSET, &at);
    alSourceStop(v->source);
    alSourcef(v->source, AL_SAMPLE_OFFSET, at);
    alSourcePlay(v->source);  // keeps its looping flag
}

bool OpenALSoundLibrary::dsIsPlaying(SoundBuffer buffer) {
    Voice* v = enter(buffer);
    if (!v) return false;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenALSoundLibrary::dsSetVolume(SoundBuffer buffer, int32_t volume) {
    if (Voice* v = enter(buffer)) alSourcef(v->source, AL_GAIN, gainFor(volume));
}

void OpenALSoundLibrary::dsSetFrequency(SoundBuffer buffer, int32_t rate) {
    Voice* v = enter(buffer);
    if (!v) return;
    const int32_t r = std::clamp(rate, kMinRate, kMaxRate);
    alSourcef(v->source, AL_PITCH, static_cast<float>(static_cast<double>(r) / v->sampleRate));
}

void OpenALSoundLibrary::dsQuit() {
    if (!device_) return;
    device_->makeCurrent();
    if (batchDepth_ > 0) alProcessUpdatesSOFT();
    batchDepth_ = 0;
    for (auto& [handle, voice] : voices_) release(voice);
    voices_.clear();
    device_.reset();
}

void OpenALSoundLibrary::beginBatch() {
    if (!device_) return;
    if (batchDepth_++ == 0) {
        device_->makeCurrent();
        alDeferUpdatesSOFT();
    }
}

void OpenALSoundLibrary::endBatch() {
    if (!device_ || batchDepth_ == 0) return;
    if (--batchDepth_ == 0) {
        device_->makeCurrent();
        alProcessUpdatesSOFT();
    }
}

bool OpenALSoundLibrary::renderFrames(float* out, int frames) { return device_ && device_->render(out, frames); }

bool OpenALSoundLibrary::renderFrames(int16_t* out, int frames) { return device_ && device_->render(out, frames); }

}  // namespace ronka::audio
