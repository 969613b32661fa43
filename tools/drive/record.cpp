/*
 * Records OutGauge datagrams as drive-file rows. recordDrive waits in steps of at most 50 ms, and
 * whenever the socket is readable it lets a Recorder drain every waiting datagram. The Recorder
 * writes the header when it is built, then one row per decoded datagram, time-stamped from the
 * first one and flushed at once. Both share one RecordStats: the Recorder counts into it, and
 * recordDrive reads it to decide when to stop.
 */
#include "drive/record.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "telemetry/drive_file.h"

namespace ronka::drive {

namespace {

using Clock = std::chrono::steady_clock;

class Recorder {
public:
    Recorder(std::ostream& out, RecordStats& stats) : out_(out), stats_(stats), columns_(telemetry::allDriveColumns()) {
        out_ << telemetry::formatDriveHeader(columns_) << '\n';
        flush();
    }

    // Reads and writes every datagram waiting on the socket, up to `limit`
    // rows in all (0: no limit).
    void drain(UdpSocket& socket, std::size_t limit) {
        std::array<uint8_t, 2048> buffer{};
        while (limit == 0 || stats_.recorded < limit) {
            const auto n = socket.receive(buffer);
            if (!n) break;
            const auto now = Clock::now();
            telemetry::DriveRow row;
            // A datagram that decodeOutGaugeFrame rejects is counted as too short and starts no
            // clock.
            if (!telemetry::decodeOutGaugeFrame(std::span(buffer.data(), *n), row.frame)) {
                ++stats_.tooShort;
                continue;
            }
            // The first decoded datagram sets the origin, so its row has t_ms 0.
            if (!first_) first_ = now;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *first_).count();
            uint32_t t = static_cast<uint32_t>(std::max<int64_t>(ms, 0));
            // Keeps t_ms strictly rising. For example, three datagrams read in the same
            // millisecond 120 get 120, 121 and 122.
            if (stats_.recorded > 0 && t <= lastT_) t = lastT_ + 1;
            lastT_ = t;
            row.tMs = t;
            out_ << telemetry::formatDriveRow(row, columns_) << '\n';
            flush();
            ++stats_.recorded;
        }
    }

private:
    // A failed stream sets writeFailed, which ends recordDrive's loop through done().
    void flush() {
        out_.flush();
        if (!out_) stats_.writeFailed = true;
    }

    std::ostream& out_;
    RecordStats& stats_;
    std::vector<std::string_view> columns_;
    std::optional<Clock::time_point> first_;
    uint32_t lastT_ = 0;
};

}  // namespace

RecordStats recordDrive(UdpSocket& socket, std::ostream& out, const RecordOptions& options,
                        const std::atomic<bool>& stop) {
    RecordStats stats;
    Recorder recorder(out, stats);
    const auto start = Clock::now();
    const bool timed = options.seconds > 0;
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));

    const std::size_t limit = options.maxDatagrams;
    auto done = [&] { return stats.writeFailed || (limit > 0 && stats.recorded >= limit); };
    while (!stop.load(std::memory_order_relaxed) && !done()) {
        // The 50 ms cap means the stop flag is checked again at least that often.
        auto wait = std::chrono::milliseconds(50);
        if (timed) {
            const auto now = Clock::now();
            if (now >= end) break;
            // Rounding up makes the last wait reach `end`: 0.4 ms left waits 1 ms, not 0.
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(end - now));
        }
        const auto w = socket.waitReadable(wait);
        if (w == UdpSocket::Wait::Failed) {
            stats.socketFailed = true;
            break;
        }
        // Timeout and Interrupted just loop again, so a signal that breaks poll leads straight to
        // a check of the stop flag.
        if (w == UdpSocket::Wait::Ready) recorder.drain(socket, limit);
    }
    // Whatever arrived before the end is part of the recording.
    if (!done()) recorder.drain(socket, limit);
    return stats;
}

}  // namespace ronka::drive
