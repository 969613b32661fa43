#pragma once
// The OpenAL Soft devices the sound library mixes into.
//
//  - Output: the system's default device. OpenAL Soft's own thread mixes and
//    feeds it. We ask for 44100 Hz and a 5 ms update (ALC_REFRESH 200);
//    OpenAL Soft 1.19 takes the period from its configuration instead of
//    ALC_REFRESH, so the build also places an alsoft.conf beside the program
//    (see src/audio/CMakeLists.txt). The threads the device starts (the
//    mixer, and the sound server's connection thread that wakes it) are
//    raised to real-time priority where the system lets us, so that a busy
//    machine does not keep them from refilling the output in time.
//  - Null output: when no output device can be opened (a machine without
//    sound hardware; Debian's OpenAL Soft offers no usable null backend), a
//    loopback device that a small thread of ours pulls at real-time pace and
//    throws away. Sounds advance with the clock exactly as they would on a
//    sound card, so one-shots end on time.
//  - Loopback: renders on demand into the caller's memory, 32-bit float
//    stereo at the chosen rate, deterministically (tests, the render tool).
//
// Every device mixes through OpenAL Soft's output limiter, so a loud mix is
// compressed instead of clipping hard.

#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/thread_priority.h"

namespace ronka::audio {

enum class OutputKind { Device, NullOutput, Loopback };

struct OutputInfo {
    OutputKind kind = OutputKind::Loopback;
    std::string name;        // the device's name, "null output" or "loopback"
    int sampleRate = 0;      // mixer rate in Hz
    int updateFrames = 0;    // frames the mixer renders per update (on a device, as
                             // far as its refresh rate, a whole number, tells)
    int64_t latencyNs = 0;   // output latency the device reports (0 if unknown)
    int threads = 0;         // threads the output device started
    int realtimeThreads = 0; // of them, those running at real-time priority
    std::string realtimeError;  // why the others do not
    // A device asked for by name that could not be opened: the default
    // device (or the null output) plays instead. Empty otherwise.
    std::string missingDevice;
};

class OpenALDevice {
public:
    static constexpr int kDefaultRate = 44100;
    static constexpr int kRefreshHz = 100;        // updates per second of the null output
    static constexpr int kOutputRefreshHz = 200;  // asked of an output device (as the alsoft.conf)
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 192000;

    // The named output device (empty: the system's default); the default
    // when the named one cannot be opened (info().missingDevice says so);
    // the null output when that cannot be opened either. Returns null only when OpenAL Soft cannot even
    // make a loopback device. The broker is asked for real-time priority
    // where the process may not take it itself.
    static std::unique_ptr<OpenALDevice> openOutput(const std::string& deviceName = {},
                                                    std::string* error = nullptr,
                                                    const RealtimeBroker& broker = {});
    // The names of the output devices OpenAL Soft offers through the
    // backends its configuration allows, as openOutput takes them; the
    // system's default first.
    static std::vector<std::string> outputDeviceNames();
    static std::unique_ptr<OpenALDevice> openNullOutput(int sampleRate = kDefaultRate, std::string* error = nullptr);
    static std::unique_ptr<OpenALDevice> openLoopback(int sampleRate = kDefaultRate, std::string* error = nullptr);

    ~OpenALDevice();
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

    OutputKind kind() const { return kind_; }
    int sampleRate() const { return sampleRate_; }
    OutputInfo info() const;
    bool hasFloatBuffers() const { return floatBuffers_; }

    // Makes the device's context current for the calling thread (OpenAL
    // Soft's thread-local contexts, so several devices can live side by side).
    void makeCurrent() const;

    // False once an output device is gone (its sound server ended, the
    // device was unplugged): the mix then goes nowhere. The null output and
    // the loopback never go.
    bool connected() const;

    // Mixer rate (8000..192000 Hz). Sources and buffers are kept.
    bool setSampleRate(int rate);

    // Loopback only: mixes frames stereo frames into out (interleaved left,
    // right). The 16-bit form rounds to nearest and saturates. Returns false
    // on other kinds of device.
    bool render(float* out, int frames);
    bool render(int16_t* out, int frames);

private:
    OpenALDevice(OutputKind kind, ALCdevice* device, ALCcontext* context, int sampleRate);
    static std::unique_ptr<OpenALDevice> openLoopbackKind(OutputKind kind, int sampleRate, std::string* error);
    // Raises the threads the device started since `before`.
    void raiseThreads(const std::vector<ThreadId>& before);

    void startPump();
    void stopPump();
    void pump();

    OutputKind kind_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    int sampleRate_ = kDefaultRate;
    bool floatBuffers_ = false;
    std::vector<float> scratch_;  // 16-bit rendering goes through float

    // The threads the output device started, those of them raised to real
    // time, and why the others could not be.
    RealtimeBroker broker_;
    std::vector<ThreadId> threads_;
    std::vector<ThreadId> realtime_;
    std::string realtimeError_;
    std::string missingDevice_;

    // Null output pump.
    std::thread pumpThread_;
    std::mutex pumpMutex_;
    std::condition_variable pumpWake_;
    bool pumpStop_ = false;
};

}  // namespace ronka::audio
