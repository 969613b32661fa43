/*
 * Answers the same probes through Winsock. Each test handle is turned into a SOCKET, and option
 * buffers are passed as char pointers, as getsockopt and setsockopt take them there.
 */
#include "socket_probe.h"

#include <winsock2.h>

namespace ronka::telemetry::probe {

namespace {

// The handle is first narrowed to 32 unsigned bits, so it widens to SOCKET with zeros and never
// with a sign.
SOCKET native(SocketHandle h) { return static_cast<SOCKET>(static_cast<uint32_t>(h)); }

}  // namespace

// A handle counts as open when its SO_TYPE can be read; a closed handle makes getsockopt fail.
bool isOpen(SocketHandle h) {
    int type = 0;
    int len = sizeof type;
    return ::getsockopt(native(h), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &len) == 0;
}


bool isListening(SocketHandle h) {
    BOOL listening = FALSE;
    int len = sizeof listening;
    return ::getsockopt(native(h), SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening), &len) == 0 &&
           listening;
}

void setSendBuffer(SocketHandle h, int bytes) {
    ::setsockopt(native(h), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

void resetOnClose(SocketHandle h) {
    const linger lg{1, 0};
    ::setsockopt(native(h), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lg), sizeof lg);
}

}  // namespace ronka::telemetry::probe
