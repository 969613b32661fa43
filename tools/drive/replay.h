#pragma once
// Sends a drive's rows as datagrams at the times the file gives.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "drive/udp_socket.h"
#include "telemetry/drive_file.h"

namespace ronka::drive {

struct ReplayOptions {
    double speed = 1.0;  // 2: twice as fast
    bool loop = false;   // start again after the last row until stopped
};

struct ReplayStats {
    std::size_t sent = 0;
    std::size_t failed = 0;   // datagrams the system refused to send
    std::size_t laps = 0;     // complete passes through the rows
    bool stopped = false;     // ended by the stop flag
    std::string firstError;   // why the first failed datagram failed
};

// Length of one lap in milliseconds of drive time when looping: the last
// row's t_ms plus the interval before it (10 ms for a single row), so that
// the next lap's first row follows at the drive's own pace.
uint64_t lapLengthMs(std::span<const telemetry::DriveRow> rows);

// Row i of lap n is sent (n * lapLength + t_ms) / speed milliseconds after
// the start, each deadline measured from the start on the steady clock, so
// a late datagram never delays the ones after it. From the second lap on,
// the `time` field is advanced by n * lapLength as well. Returns when the
// rows are sent (without `loop`) or when `stop` becomes true.
ReplayStats replayDrive(std::span<const telemetry::DriveRow> rows, UdpSocket& socket, const ReplayOptions& options,
                        const std::atomic<bool>& stop);

}  // namespace ronka::drive
