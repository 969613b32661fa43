/*
 * Records a PulseAudio monitor source by running parec as a child, with its raw 16-bit stereo
 * output on a pipe. A background thread reads that pipe into samples_ under mutex_. start returns
 * only once the first frames have arrived. The reader also lowers frameZero_ toward the earliest
 * steady-clock time at which the first captured frame can have been mixed. stop ends parec with
 * SIGINT and joins the reader once the pipe closes; the destructor does the same when stop was not
 * called.
 */
#include "sink_capture.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ronka::outputpath {

using namespace std::chrono_literals;

SinkCapture::SinkCapture(const PulseServer& server, const std::string& logFile, int fragmentMs, std::string monitor)
    : env_(server.clientEnvironment()), logFile_(logFile), fragmentMs_(fragmentMs), monitor_(std::move(monitor)) {}

SinkCapture::~SinkCapture() {
    if (process_) stop();
}

bool SinkCapture::start(std::string* error) {
    const std::string exe = findInPath("parec");
    if (exe.empty()) {
        if (error) *error = "parec is not installed (scripts/setup.sh installs pulseaudio-utils)";
        return false;
    }
    ChildOptions o;
    o.args = {exe,
              "--device=" + monitor_,
              "--raw",
              "--format=s16le",
              "--rate=" + std::to_string(PulseServer::kRate),
              "--channels=2",
              "--latency-msec=" + std::to_string(fragmentMs_)};
    o.env = environmentWith(env_);
    o.stdoutPipe = true;
    o.stderrFile = logFile_;
    process_ = std::make_unique<ChildProcess>(o);
    if (!process_->started()) {
        if (error) *error = process_->error();
        // Resetting process_ keeps stop and the destructor from acting on a child that never ran.
        process_.reset();
        return false;
    }
    // The thread starts only after process_ is set, because read() takes its pipe from it.
    reader_ = std::thread([this] { read(); });
    const auto deadline = Clock::now() + 10s;
    while (frames() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (frames() == 0) {
        if (error) *error = "nothing arrives from the sink's monitor (see " + logFile_ + ")";
        // stop also joins the reader, so no thread is left behind on this failure.
        stop();
        return false;
    }
    return true;
}

std::size_t SinkCapture::frames() const {
    std::lock_guard lock(mutex_);
    return samples_.size() / 2;
}

void SinkCapture::read() {
    const int fd = process_->stdoutFd();
    // Room for a second of sound in the pipe, should this thread be late.
    ::fcntl(fd, F_SETPIPE_SZ, 1 << 18);
    std::vector<char> buf(1 << 16);
    std::vector<char> partial;  // a sample split between two reads
    std::size_t bytes = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes means parec closed its output, the end of the recording.
        if (n <= 0) break;
        const auto now = Clock::now();
        std::lock_guard lock(mutex_);
        // The frames before this piece take this long to play: the sink
        // had mixed the piece's first frame no later than now less that.
        const auto before = std::chrono::nanoseconds(int64_t(bytes / 4) * 1'000'000'000 / PulseServer::kRate);
        if (now - before < frameZero_) frameZero_ = now - before;
        bytes += std::size_t(n);
        partial.insert(partial.end(), buf.data(), buf.data() + n);
        // Only whole 4-byte frames are moved: with 4099 bytes pending, 4096 are copied as 2048
        // samples and 3 wait for the next read.
        const std::size_t whole = partial.size() / 4 * 4;
        const std::size_t at = samples_.size();
        samples_.resize(at + whole / 2);
        std::memcpy(samples_.data() + at, partial.data(), whole);
        partial.erase(partial.begin(), partial.begin() + std::ptrdiff_t(whole));
    }
}

std::optional<int> SinkCapture::stop() {
    if (!process_) return std::nullopt;
    // On SIGINT parec ends and closes its pipe, which ends the reader's loop. The thread is joined
    // only after the child is gone, so its last read returns end of file.
    process_->signal(SIGINT);
    auto rc = process_->wait(10s);
    if (!rc) {
        process_->signal(SIGKILL);
        process_->wait(5s);
    }
    if (reader_.joinable()) reader_.join();
    process_.reset();
    return rc;
}

}  // namespace ronka::outputpath
