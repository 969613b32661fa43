/*
 * Wraps an OpenAL Soft device and its context as one of three kinds. openOutput tries the named
 * device, then the default, then a null output. The null output and the loopback both come from
 * openLoopbackKind, and only the null output runs pump, a thread that renders and discards audio
 * at clock pace. Threads a device starts are found by comparing processThreads before and after
 * opening or resetting, and are raised to real-time priority directly or through the broker.
 * Contexts are made current per thread, so several devices can exist side by side.
 */
#include "audio/openal_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "audio/backend_messages.h"

namespace ronka::audio {

namespace {

// Enough sources for every buffer the program holds at once (one source per
// buffer), with room to spare. OpenAL Soft treats the split as a hint.
constexpr ALCint kMonoSources = 256;
constexpr ALCint kStereoSources = 256;

// Each extension-dependent pair is added only when the device reports the extension, so a device
// lacking it still gets a list it accepts. The list has no closing 0; both callers append it.
std::vector<ALCint> commonAttributes(ALCdevice* device) {
    std::vector<ALCint> attrs = {ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources};
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
        attrs.push_back(ALC_OUTPUT_LIMITER_SOFT);
        attrs.push_back(ALC_TRUE);
    }
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        // Plain stereo; no head-related filtering even on headphones.
        attrs.push_back(ALC_HRTF_SOFT);
        attrs.push_back(ALC_FALSE);
    }
    return attrs;
}

std::vector<ALCint> loopbackAttributes(ALCdevice* device, int sampleRate) {
    // A loopback device needs its render format given explicitly: float stereo at sampleRate.
    std::vector<ALCint> attrs = {ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FREQUENCY,        sampleRate};
    const auto common = commonAttributes(device);
    attrs.insert(attrs.end(), common.begin(), common.end());
    // The 0 ends the attribute list that alcCreateContext and alcResetDeviceSOFT read.
    attrs.push_back(0);
    return attrs;
}

std::vector<ALCint> outputAttributes(ALCdevice* device, int sampleRate) {
    // ALC_REFRESH 200 at 44100 Hz asks for updates of about 220 frames.
    std::vector<ALCint> attrs = {ALC_FREQUENCY, sampleRate, ALC_REFRESH, OpenALDevice::kOutputRefreshHz};
    const auto common = commonAttributes(device);
    attrs.insert(attrs.end(), common.begin(), common.end());
    attrs.push_back(0);
    return attrs;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Reads the pending ALC error for device (null for device-less calls) and turns its code into
// text.
std::string alcErrorText(ALCdevice* device) {
    const ALCenum e = alcGetError(device);
    const ALCchar* s = alcGetString(device, e);
    return s ? s : "unknown OpenAL error";
}

}  // namespace

OpenALDevice::OpenALDevice(OutputKind kind, ALCdevice* device, ALCcontext* context, int sampleRate)
    : kind_(kind), device_(device), context_(context), sampleRate_(sampleRate) {
    // AL queries go to the current context, so the context is made current first and floatBuffers_
    // then describes this device.
    makeCurrent();
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
}

OpenALDevice::~OpenALDevice() {
    // The pump renders on device_, so it is stopped before the context and device go; the thread
    // context is cleared if it is this one before it is destroyed.
    stopPump();
    if (alcGetThreadContext() == context_) alcSetThreadContext(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

std::unique_ptr<OpenALDevice> OpenALDevice::openOutput(const std::string& deviceName, std::string* error,
                                                      const RealtimeBroker& broker) {
    quietBackendMessages();
    const auto open = [&](const char* name) -> std::unique_ptr<OpenALDevice> {
        // Snapshot taken before opening, so raiseThreads can pick out the threads the device
        // starts.
        const auto before = processThreads();
        ALCdevice* device = alcOpenDevice(name);
        if (!device) return nullptr;
        const auto attrs = outputAttributes(device, kDefaultRate);
        ALCcontext* context = alcCreateContext(device, attrs.data());
        if (!context) {
            alcCloseDevice(device);
            return nullptr;
        }
        ALCint rate = kDefaultRate;
        // The device may run at another rate than asked; the rate it reports is what sampleRate_
        // gets.
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
        std::unique_ptr<OpenALDevice> d(new OpenALDevice(OutputKind::Device, device, context, rate));
        // broker_ is set before raiseThreads, which consults it.
        d->broker_ = broker;
        d->raiseThreads(before);
        return d;
    };
    std::unique_ptr<OpenALDevice> d = deviceName.empty() ? nullptr : open(deviceName.c_str());
    // missing is set only when a name was given and failed. For example, with name X failing and
    // the default opening, info().missingDevice reads X; it still reads X if only the null output
    // opens.
    const bool missing = !deviceName.empty() && !d;
    if (!d) d = open(nullptr);
    // error is filled only by this last attempt.
    if (!d) d = openNullOutput(kDefaultRate, error);
    if (d && missing) d->missingDevice_ = deviceName;
    return d;
}

std::vector<std::string> OpenALDevice::outputDeviceNames() {
    quietBackendMessages();
    // Every device of every backend with the enumerate-all extension, the
    // first device of each backend without it.
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const ALCchar* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    const ALCchar* fallback = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
    const std::string defaultName = fallback ? fallback : "";
    std::vector<std::string> names;
    // The list is a run of NUL-terminated names ending in an empty one.
    for (const ALCchar* p = list; p && *p; p += std::strlen(p) + 1) {
        // The default name moves to the front; the other names keep OpenAL's order.
        if (defaultName == p)
            names.insert(names.begin(), p);
        else
            names.emplace_back(p);
    }
    return names;
}

void OpenALDevice::raiseThreads(const std::vector<ThreadId>& before) {
    for (const ThreadId t : newThreads(before, processThreads())) {
        threads_.push_back(t);
        std::string why;
        // Each new thread is recorded. It counts as real-time when the process raises it itself
        // or, failing that, the broker does; only the first failure reason is kept.
        if (raiseToRealtime(t, &why) || (broker_ && broker_(t, &why)))
            realtime_.push_back(t);
        else if (realtimeError_.empty())
            realtimeError_ = why;
    }
}

std::unique_ptr<OpenALDevice> OpenALDevice::openNullOutput(int sampleRate, std::string* error) {
    auto device = openLoopbackKind(OutputKind::NullOutput, sampleRate, error);
    // Only the null output starts the pump; a loopback renders only when render is called.
    if (device) device->startPump();
    return device;
}

std::unique_ptr<OpenALDevice> OpenALDevice::openLoopback(int sampleRate, std::string* error) {
    return openLoopbackKind(OutputKind::Loopback, sampleRate, error);
}

std::unique_ptr<OpenALDevice> OpenALDevice::openLoopbackKind(OutputKind kind, int sampleRate, std::string* error) {
    // The range and loopback support are checked before any loopback call, and the device is
    // closed on each later failure.
    if (sampleRate < kMinRate || sampleRate > kMaxRate) {
        setError(error, "unsupported mixer rate " + std::to_string(sampleRate) + " Hz");
        return nullptr;
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        setError(error, "OpenAL Soft without loopback devices");
        return nullptr;
    }
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) {
        setError(error, "cannot open an OpenAL loopback device: " + alcErrorText(nullptr));
        return nullptr;
    }
    if (!alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        setError(error, "OpenAL Soft cannot render float stereo at " + std::to_string(sampleRate) + " Hz");
        return nullptr;
    }
    const auto attrs = loopbackAttributes(device, sampleRate);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context) {
        setError(error, "cannot create an OpenAL context: " + alcErrorText(device));
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(kind, device, context, sampleRate));
}

void OpenALDevice::makeCurrent() const {
    if (alcGetThreadContext() != context_) alcSetThreadContext(context_);
}

bool OpenALDevice::connected() const {
    // Only an output device with ALC_EXT_disconnect can report a loss; every other case answers
    // true, as does a query that leaves connected unset.
    if (kind_ != OutputKind::Device || !alcIsExtensionPresent(device_, "ALC_EXT_disconnect")) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

OutputInfo OpenALDevice::info() const {
    OutputInfo info;
    info.kind = kind_;
    info.sampleRate = sampleRate_;
    switch (kind_) {
        case OutputKind::Device: {
            const ALCchar* name = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
            info.name = name ? name : "default device";
            ALCint refresh = 0;
            alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
            // For example, 44100 Hz at refresh 200 gives 220.5, which lround makes 221; an unknown
            // refresh of 0 gives 0.
            info.updateFrames = refresh > 0 ? static_cast<int>(std::lround(double(sampleRate_) / refresh)) : 0;
            break;
        }
        case OutputKind::NullOutput:
            info.name = "null output";
            // 44100 / 100 = 441 frames, the pump's period.
            info.updateFrames = sampleRate_ / kRefreshHz;
            break;
        case OutputKind::Loopback:
            info.name = "loopback";
            info.updateFrames = 0;  // whatever the caller asks for
            break;
    }
    // Counted among the threads still running (a reset replaces the mixer).
    const auto alive = processThreads();
    auto running = [&](const std::vector<ThreadId>& ids) {
        return static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](ThreadId t) {
            // binary_search relies on processThreads returning ids in ascending order; threads
            // that have ended are not counted.
            return std::binary_search(alive.begin(), alive.end(), t);
        }));
    };
    info.threads = running(threads_);
    info.realtimeThreads = running(realtime_);
    info.realtimeError = realtimeError_;
    info.missingDevice = missingDevice_;
    // Without the device clock extension, latencyNs stays 0.
    if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) {
        ALCint64SOFT latency = 0;
        alcGetInteger64vSOFT(device_, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
        info.latencyNs = latency;
    }
    return info;
}

bool OpenALDevice::setSampleRate(int rate) {
    if (rate == sampleRate_) return true;
    if (rate < kMinRate || rate > kMaxRate) return false;
    // alcResetDeviceSOFT is tied to ALC_SOFT_HRTF here, so without that extension the rate cannot
    // change.
    if (!alcIsExtensionPresent(device_, "ALC_SOFT_HRTF")) return false;  // no alcResetDeviceSOFT
    if (kind_ != OutputKind::Device &&
        !alcIsRenderFormatSupportedSOFT(device_, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        return false;
    const auto attrs = kind_ == OutputKind::Device ? outputAttributes(device_, rate) : loopbackAttributes(device_, rate);
    const bool pumping = pumpThread_.joinable();
    // The pump reads sampleRate_ once when it starts and renders on device_, so it is stopped
    // around the reset and restarted at the new rate.
    if (pumping) stopPump();
    const auto before = processThreads();
    const bool ok = alcResetDeviceSOFT(device_, attrs.data()) == ALC_TRUE;
    // A reset starts new mixer threads only on an output device, so only there are they looked
    // for.
    if (kind_ == OutputKind::Device) raiseThreads(before);  // a reset starts a new mixer
    ALCint actual = sampleRate_;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &actual);
    sampleRate_ = actual;
    if (pumping) startPump();
    // The reported rate is kept either way; true needs both a successful reset and the rate asked
    // for.
    return ok && actual == rate;
}

bool OpenALDevice::render(float* out, int frames) {
    // Zero frames is a successful no-op; a null out is refused only when there is something to
    // write.
    if (kind_ != OutputKind::Loopback || frames < 0 || (frames > 0 && !out)) return false;
    if (frames > 0) alcRenderSamplesSOFT(device_, out, frames);
    return true;
}

bool OpenALDevice::render(int16_t* out, int frames) {
    if (kind_ != OutputKind::Loopback || frames < 0 || (frames > 0 && !out)) return false;
    constexpr int kSlice = 4096;
    // Renders in slices of 4096 frames (8192 floats), so scratch_ stays bounded whatever frames
    // is.
    scratch_.resize(std::size_t{2} * kSlice);
    for (int done = 0; done < frames;) {
        const int n = std::min(kSlice, frames - done);
        alcRenderSamplesSOFT(device_, scratch_.data(), n);
        for (std::size_t i = 0; i < std::size_t{2} * static_cast<std::size_t>(n); ++i) {
            const float v = std::nearbyint(scratch_[i] * 32768.0f);
            out[std::size_t{2} * static_cast<std::size_t>(done) + i] =
                v >= 32767.0f ? int16_t{32767} : v > -32768.0f ? static_cast<int16_t>(v) : int16_t{-32768};
        }
        done += n;
    }
    return true;
}

void OpenALDevice::startPump() {
    {
        std::lock_guard lock(pumpMutex_);
        // The flag is reset under the lock so that a pump that stopPump ended runs again.
        pumpStop_ = false;
    }
    pumpThread_ = std::thread([this] { pump(); });
}

void OpenALDevice::stopPump() {
    // A no-op when no pump runs: every kind but the null output, or a second call.
    if (!pumpThread_.joinable()) return;
    {
        std::lock_guard lock(pumpMutex_);
        // The flag is set under the mutex, so the pump cannot miss the notify between its check
        // and its wait.
        pumpStop_ = true;
    }
    pumpWake_.notify_all();
    pumpThread_.join();
}

// Mixes one update at a time and waits for the clock to catch up, so the
// sounds progress at exactly the speed a sound card would take them. After a
// long stall (the machine was suspended) it carries on from now instead of
// racing to make up the lost time.
void OpenALDevice::pump() {
    using Clock = std::chrono::steady_clock;
    const int rate = sampleRate_;
    // At 44100 Hz and 100 updates per second, each period is 441 frames.
    const int period = std::max(1, rate / kRefreshHz);
    std::vector<float> sink(std::size_t{2} * static_cast<std::size_t>(period));
    Clock::time_point start = Clock::now();
    int64_t rendered = 0;
    // The lock is held except while rendering, so stopPump can set the flag while a period
    // renders.
    std::unique_lock lock(pumpMutex_);
    while (!pumpStop_) {
        lock.unlock();
        alcRenderSamplesSOFT(device_, sink.data(), period);
        rendered += period;
        lock.lock();
        // due is start plus rendered / rate seconds: after 100 periods at 44100 Hz, rendered is
        // 44100 and due is start + 1 s.
        auto due = start + std::chrono::nanoseconds(rendered * 1'000'000'000 / rate);
        const auto now = Clock::now();
        // More than 200 ms behind (a stall or a suspend) restarts the clock from now instead of
        // rendering a burst to catch up.
        if (now - due > std::chrono::milliseconds(200)) {
            start = now;
            rendered = 0;
            due = now;
        }
        // The predicate makes the wait return at once when stopPump sets the flag, not only at
        // due.
        pumpWake_.wait_until(lock, due, [this] { return pumpStop_; });
    }
}

}  // namespace ronka::audio
