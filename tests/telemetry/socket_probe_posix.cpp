/*
 * Answers the test probes with direct POSIX calls on the descriptor. isOpen asks fcntl for
 * descriptor flags, and isListening reads SO_ACCEPTCONN. The two setters apply socket options and
 * ignore the result.
 */
#include "socket_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace ronka::telemetry::probe {

bool isOpen(SocketHandle h) { return ::fcntl(h, F_GETFD) != -1; }


bool isListening(SocketHandle h) {
    int listening = 0;
    socklen_t len = sizeof listening;
    return ::getsockopt(h, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening != 0;
}

void setSendBuffer(SocketHandle h, int bytes) { ::setsockopt(h, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes); }

void resetOnClose(SocketHandle h) {
    // Linger on with a zero timeout makes close reset the connection.
    const linger lg{1, 0};
    ::setsockopt(h, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
}

}  // namespace ronka::telemetry::probe
