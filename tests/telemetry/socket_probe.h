#pragma once
// What the socket tests ask of a socket beyond what the control itself
// does, one file per platform (socket_probe_posix.cpp, socket_probe_win.cpp).

#include <cstdint>

#include "telemetry/socket_control.h"

namespace ronka::telemetry::probe {

// Whether h is an open socket.
bool isOpen(SocketHandle h);
// Whether a TCP socket listens for connections.
bool isListening(SocketHandle h);
// Makes the system's send buffer of h small, so that large sends fill it.
void setSendBuffer(SocketHandle h, int bytes);
// Makes closing h reset the connection instead of ending it in order.
void resetOnClose(SocketHandle h);

}  // namespace ronka::telemetry::probe
