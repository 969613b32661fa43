#pragma once
// Socket error codes. The socket control speaks Windows Sockets codes on
// every platform (10035 "function call would block" and so on): its callers
// and its texts know only those. On POSIX systems errno values are mapped
// onto them (socket_errno.h).

#include <string>

namespace ronka::telemetry {

// Codes the control itself tests for.
inline constexpr int kWsaWouldBlock = 10035;
inline constexpr int kWsaNotSocket = 10038;
inline constexpr int kWsaMessageSize = 10040;
inline constexpr int kWsaAddressInUse = 10048;
inline constexpr int kWsaAddressNotAvailable = 10049;
inline constexpr int kWsaNoBufferSpace = 10055;
inline constexpr int kWsaNotConnected = 10057;

// The text of a Windows Sockets error code; "unknown error(N)" for any
// code without one.
std::string SocketErrorText(int code);

}  // namespace ronka::telemetry
