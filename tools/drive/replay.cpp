/*
 * Plays drive rows back over UDP at their recorded pace. replayDrive computes each row's deadline
 * from a single start time, waits for it with sleepUntil, which watches the stop flag, and then
 * sends the row. lapLengthMs gives the offset added on each further lap.
 */
#include "drive/replay.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ronka::drive {

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps until the deadline in short steps, so a stop request is noticed
// within 50 ms. False when stopped.
bool sleepUntil(Clock::time_point deadline, const std::atomic<bool>& stop) {
    constexpr auto kStep = std::chrono::milliseconds(50);
    for (;;) {
        if (stop.load(std::memory_order_relaxed)) return false;
        const auto now = Clock::now();
        if (now >= deadline) return true;
        // Sleeps to the deadline or for 50 ms, whichever comes first.
        std::this_thread::sleep_until(std::min(deadline, now + kStep));
    }
}

}  // namespace

uint64_t lapLengthMs(std::span<const telemetry::DriveRow> rows) {
    if (rows.empty()) return 0;
    const uint64_t last = rows.back().tMs;
    // For example, rows at 0, 10, ..., 990 give 990 + 10 = 1000, so the next lap's first row is
    // due 1000 ms after this lap's.
    const uint64_t gap = rows.size() >= 2 ? last - rows[rows.size() - 2].tMs : 10;
    return last + gap;
}

ReplayStats replayDrive(std::span<const telemetry::DriveRow> rows, UdpSocket& socket, const ReplayOptions& options,
                        const std::atomic<bool>& stop) {
    ReplayStats stats;
    if (rows.empty()) return stats;
    // A speed of zero or below plays at normal speed.
    const double speed = options.speed > 0 ? options.speed : 1.0;
    const uint64_t lap = lapLengthMs(rows);
    const auto start = Clock::now();

    for (uint64_t n = 0;; ++n) {
        for (const auto& row : rows) {
            // For example, with a 1000 ms lap, n = 2, t_ms 250 and speed 2, the row is due 2250 /
            // 2 = 1125 ms after the start.
            const double driveMs = static_cast<double>(n * lap + row.tMs);
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double, std::milli>(driveMs / speed));
            // An overdue row is sent at once, but only if the stop flag is still clear.
            if (!sleepUntil(due, stop)) {
                stats.stopped = true;
                return stats;
            }
            telemetry::OutGaugeFrame frame = row.frame;
            frame.time = static_cast<uint32_t>(frame.time + n * lap);  // wraps like the simulator's clock
            std::string error;
            if (socket.send(telemetry::encodeOutGauge(frame), &error)) {
                ++stats.sent;
            } else {
                // Only the first error text is kept; the count grows and sending goes on.
                if (stats.failed++ == 0) stats.firstError = error;
            }
        }
        // Counted only after a full pass, so a lap cut short by stop does not count.
        ++stats.laps;
        if (!options.loop) return stats;
    }
}

}  // namespace ronka::drive
