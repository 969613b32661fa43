#pragma once
// POSIX systems: errno values and name-service failures as the Windows
// Sockets codes the socket control speaks (socket_errors.h).

namespace ronka::telemetry {

// The Windows Sockets code of an errno value of a socket call (0 stays 0;
// values without a counterpart pass through unchanged).
int socketErrorFromErrno(int err);

// The Windows Sockets code (11001..11004) of a getaddrinfo() failure.
int socketErrorFromResolver(int eaiCode);

}  // namespace ronka::telemetry
