#pragma once
// Records what reaches the server's null sink, through its monitor, with
// the server's own recorder (`parec`): raw 16-bit stereo at the sink's rate,
// read by a thread that notes on the steady clock when each piece arrived.
// From those notes comes the moment the sink mixed the first frame, so any
// frame of the recording has a time on the same clock as the sender's.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "pulse_server.h"

namespace ronka::outputpath {

class SinkCapture {
public:
    using Clock = std::chrono::steady_clock;

    // fragmentMs: how often the recorder is handed what the sink mixed;
    // monitor: the monitor of the sink to record.
    SinkCapture(const PulseServer& server, const std::string& logFile, int fragmentMs = 10,
                std::string monitor = PulseServer::kMonitor);
    ~SinkCapture();
    SinkCapture(const SinkCapture&) = delete;
    SinkCapture& operator=(const SinkCapture&) = delete;

    // Starts the recorder and waits until the sink's monitor delivers (an
    // idle null sink may take its long idle period, two seconds, to turn to
    // the recorder's pace).
    bool start(std::string* error);
    // Frames recorded so far.
    std::size_t frames() const;
    // Ends the recording and takes what is still on its way. The
    // recorder's exit code, or nothing when it did not end (it is killed).
    std::optional<int> stop();

    // Interleaved left, right.
    const std::vector<int16_t>& samples() const { return samples_; }
    // When the sink mixed frame 0: the earliest of the arrival times less
    // the time the frames before it take to play.
    Clock::time_point frameZeroTime() const { return frameZero_; }

private:
    void read();

    std::vector<std::pair<std::string, std::string>> env_;
    std::string logFile_;
    int fragmentMs_;
    std::string monitor_;
    std::unique_ptr<ChildProcess> process_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<int16_t> samples_;
    Clock::time_point frameZero_ = Clock::time_point::max();
};

}  // namespace ronka::outputpath
