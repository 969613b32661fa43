#pragma once
// Writes the datagrams arriving on a socket as rows of a drive file.

#include <atomic>
#include <cstddef>
#include <ostream>

#include "drive/udp_socket.h"

namespace ronka::drive {

struct RecordOptions {
    double seconds = 0;            // stop after this long; 0 records until stopped
    std::size_t maxDatagrams = 0;  // stop after this many rows; 0 for no limit
};

struct RecordStats {
    std::size_t recorded = 0;
    std::size_t tooShort = 0;  // datagrams under 92 bytes, skipped
    bool writeFailed = false;
    bool socketFailed = false;
};

// Writes the header (every column, see allDriveColumns) and then one row per
// datagram of 92 bytes or more, flushing after each, until the time is up or
// `stop` becomes true; datagrams already waiting at that point are still
// written. t_ms is the time since the first datagram; rows read within the
// same millisecond are spaced 1 ms apart so that t_ms always increases. The
// id column is empty for 92-byte datagrams.
RecordStats recordDrive(UdpSocket& socket, std::ostream& out, const RecordOptions& options,
                        const std::atomic<bool>& stop);

}  // namespace ronka::drive
