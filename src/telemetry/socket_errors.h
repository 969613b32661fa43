#pragma once
// Socket error codes. The socket control speaks Windows Sockets codes on
// every platform (10035 "function call would block" and so on): its callers
// and its texts know only those. errno values are mapped onto them.

#include <string>

namespace ronka::telemetry {

// Codes the control itself tests for.
inline constexpr int kWsaWouldBlock = 10035;
inline constexpr int kWsaNotSocket = 10038;
inline constexpr int kWsaMessageSize = 10040;
inline constexpr int kWsaAddressInUse = 10048;
inline constexpr int kWsaAddressNotAvailable = 10049;
inline constexpr int kWsaNotConnected = 10057;

// The text of a Windows Sockets error code; "unknown error(N)" for any
// code without one.
std::string SocketErrorText(int code);

// The Windows Sockets code of a host error of a socket call: an errno value
// on POSIX systems (0 stays 0; values without a counterpart pass through
// unchanged), a WSAGetLastError() value on Windows (passed through).
int socketErrorFromErrno(int err);

// The Windows Sockets code (11001..11004) of a getaddrinfo() failure.
int socketErrorFromResolver(int eaiCode);

// The code of the last failed socket call on this thread.
int lastSocketError();

}  // namespace ronka::telemetry
