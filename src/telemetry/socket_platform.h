#pragma once
// The system calls of the socket control and of PollReactor, one file per
// platform behind this header: socket_platform_posix.cpp (BSD sockets,
// poll) and socket_platform_win.cpp (Windows Sockets 2.2, WSAPoll). The
// calls speak the control's terms on every platform: sockets as
// SocketHandle, IPv4 addresses as SocketAddress, and failures as Windows
// Sockets codes (socket_errors.h), whatever the system's own codes are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "telemetry/socket_control.h"

namespace ronka::telemetry::sys {

// What inetAddr gives for a text that is not a dotted IPv4 address.
inline constexpr uint32_t kNoAddress = 0xFFFFFFFFu;

// Starts the system's socket library (Windows Sockets 2.2); true where
// there is nothing to start. Each successful start is undone by one
// cleanUp, and only the last cleanUp of the process stops the library
// (closing every socket still open in it).
bool startUp();
void cleanUp();

// A new IPv4 socket (TCP or UDP), closed when the program starts another
// one; -1 with the code in err. Never 0, which means "no socket" to the
// control's callers.
SocketHandle open(bool tcp, int& err);
void close(SocketHandle h);
bool makeNonBlocking(SocketHandle h);

// Who may bind a listener's port besides us. A UDP listener must own its
// port: with address reuse on, a second program (or a second copy of this
// one) could bind the same OutGauge port and quietly take the datagrams,
// and the user would hear nothing with no hint why. Without it the second
// bind fails and the first listener keeps working. Where the platform
// allows it, a TCP listener may restart over connections still closing,
// never share its port with a second listener.
void setAddressUse(SocketHandle h, bool tcp);

// A UDP socket that only sends: an ICMP "port unreachable" that a datagram
// of it brings back never turns a later send into an error (Windows reports
// one as "connection reset"; POSIX systems never do on an unconnected
// socket).
void ignorePortUnreachable(SocketHandle h);

bool bind(SocketHandle h, const SocketAddress& a, int& err);
// The port a socket is bound to (host byte order; the one the system chose
// for port 0), 0 when it has none.
uint16_t localPort(SocketHandle h);
bool listen(SocketHandle h, int backlog, int& err);

// Starts a connection: 0 when connected or under way, else the code of the
// failure. The any-address (0.0.0.0) names "every local address" for a
// bind and no peer at all for a connect or a send: Windows Sockets refuses
// it there with "address is not available", and so do these calls on every
// platform (POSIX systems would take it for this host, which would turn the
// bytes back into our own listener).
int connect(SocketHandle h, const SocketAddress& a);
// The error a finished connection attempt left on the socket, 0 for none.
int pendingError(SocketHandle h);
bool hasPeer(SocketHandle h);

// A waiting connection as a new socket, with the peer's address; -1 with
// the code in err.
SocketHandle accept(SocketHandle h, SocketAddress& peer, int& err);

// Bytes sent, or -1 with the code in err. A peer that closed is an error
// code, never a signal that ends the program.
long send(SocketHandle h, const uint8_t* p, std::size_t n, int& err);
long sendTo(SocketHandle h, const uint8_t* p, std::size_t n, const SocketAddress& to, int& err);

// One read: bytes read, 0 when a stream's peer closed, -1 with the code in
// err. A datagram longer than the buffer fails with "message is too long"
// and is gone, as Windows Sockets has it.
long recv(SocketHandle h, uint8_t* p, std::size_t n, int& err);

// Looks at the next byte without taking it: 1 data waits, 0 the peer
// closed, -1 an error (err) or nothing yet (err is "would block").
int peek(SocketHandle h, int& err);

// First IPv4 address of a host name, as dotted text; empty when none, with
// the code (11001..11004 for the name service's answers) in err.
std::string lookUp(const std::string& host, int& err);

// A dotted IPv4 address in network byte order, kNoAddress for anything
// else ("0" is the any-address).
uint32_t inetAddr(const std::string& host);
uint16_t toNet(uint16_t port);

// Whether an IPv4 address (network byte order) is one of this machine's
// own, on any of its network interfaces.
bool isLocalAddress(uint32_t addressNet);

// One descriptor to wait for, and what the wait saw on it.
struct WaitItem {
    int fd = -1;
    bool wantRead = false;
    bool wantWrite = false;
    bool readable = false;  // data, a connection or the peer's end waits
    bool writable = false;
    bool hungUp = false;    // the peer closed or the connection is gone
    bool failed = false;    // an error is pending
    bool invalid = false;   // not an open descriptor
};

// Waits up to timeoutMs (0 only looks, negative waits for ever) until one
// of the items is ready, and fills in what was seen. Returns how many items
// saw something, 0 when the time ran out or a signal came, -1 when the wait
// itself failed. Without items it waits out the time.
int wait(std::vector<WaitItem>& items, int timeoutMs);

}  // namespace ronka::telemetry::sys
