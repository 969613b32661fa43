#pragma once
// okSocket, the program's socket control: IPv4 TCP and UDP sockets in
// non-blocking, notification-driven mode, any number at once, each known by
// its handle. Socket activity becomes notifications (1 read, 2 write,
// 8 accept, 16 connect, 32 close) handled one at a time on the loop's
// thread, and those become the control's events.
//
// The notifications follow the Windows Sockets asynchronous model the
// control was built on, emulated here from plain readiness:
// - read (1) is repeated while unread data remains;
// - write (2) comes once when a socket becomes usable (a UDP socket when it
//   is registered, a TCP socket when it is connected or accepted) and again
//   only after a send found the socket full; an idle socket is quiet;
// - accept (8) comes while a listening TCP socket has a connection waiting;
// - connect (16) comes once when a connection attempt ends, however it ends;
// - close (32) comes once when the peer of a TCP socket closed or reset it.
//
// Failures are not reported as errors: calls that fail are skipped and the
// caller carries on (see each method).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "telemetry/reactor.h"

namespace ronka::telemetry {

// A socket as the control and its events name it. POSIX descriptors; on
// Windows the SOCKET value, which the control keeps to 32 bits as always.
using SocketHandle = int32_t;

// An IPv4 socket address as Windows Sockets lays it out (sockaddr_in).
struct SocketAddress {
    uint16_t family = 2;        // always 2, IPv4
    uint16_t portNet = 0;       // port, network byte order
    uint32_t addressNet = 0;    // address, network byte order
};

// One registered socket.
struct SocketEntry {
    SocketHandle handle = 0;
    std::string protocol;             // "TCP" or "UDP"
    SocketAddress address;            // bound to (listener) or peer (connecting, accepted)
    std::vector<uint8_t> receive;     // empty between notifications
    std::vector<uint8_t> send;        // bytes queued by SendData, not yet fully sent
    int64_t sendPos = 0;              // index of the next byte of `send` to go
    std::string file;                 // file queued to go after `send`; empty when none
    int64_t filePos = 0;              // 1-based position of the next byte of `file`
};

class SocketControl {
public:
    // The control registers its sockets with `reactor`, which must outlive it.
    explicit SocketControl(Reactor& reactor);
    // Stops watching and releases every socket the control still holds.
    ~SocketControl();
    SocketControl(const SocketControl&) = delete;
    SocketControl& operator=(const SocketControl&) = delete;

    // Starts the socket library (Windows) and names the control's
    // notifications "okSocket" + uniqueString. True on success; until then
    // sockets cannot be created.
    bool Initilize(std::string_view uniqueString);

    // Opens a socket bound to host:port (only the low 16 bits of port count;
    // host is an IPv4 dotted address, "0" meaning every local address) and,
    // for TCP, listening with a backlog of 5. protocol is "TCP" or "UDP" in
    // any case. Returns the handle, -1 when the socket cannot be created, 0
    // for another protocol or when it cannot be watched. A failed bind or
    // listen does not fail the call: such a socket simply never receives or
    // accepts, and listenError() tells why.
    SocketHandle ListenTo(std::string_view protocol, int32_t port, std::string_view host = "0");

    // The Windows Sockets code with which binding (or, for TCP, listening)
    // failed for a socket that ListenTo returned, such as 10048 when another
    // program holds the port; 0 when it succeeded or for any other handle.
    int listenError(SocketHandle h) const;

    // Opens a socket and starts connecting it to host:port. host is a dotted
    // address or a name (its first IPv4 address is taken; a name that does
    // not resolve makes the attempt fail). Results as ListenTo; the outcome
    // arrives as the connect notification, which raises Connected.
    SocketHandle ConnectTo(std::string_view protocol, int32_t port, std::string_view host);

    // Queues data and, when file is not empty, the file (sent after the data,
    // from its start), then sends as much as the socket takes at once; the
    // rest goes on later write notifications. Nothing for a handle not
    // registered.
    void SendData(SocketHandle aSocket, std::span<const uint8_t> data, std::string_view file = {});

    // Releases the handle and raises Closed for it; the entry stays in the
    // table.
    void CloseIt(SocketHandle lngSocket);

    // Releases the handle of every entry and empties the table. A socket
    // whose peer closed is no longer in the table and stays open until
    // CloseIt or the control's end.
    void Terminate();

    // Events, raised on the loop's thread. Arguments are lent for the call.
    std::function<void(SocketHandle)> Connected;
    // After every accept attempt: the new handle, the peer's dotted address
    // and its port field as it lies in the address record (network byte
    // order) read as a signed 16-bit number; -1, "0.0.0.0" and 0 on failure.
    std::function<void(SocketHandle, std::string_view strAddr, int16_t intPort)> Accepted;
    // The bytes of one read step: the entry's own receive buffer, emptied
    // when the handler returns.
    std::function<void(SocketHandle, std::span<const uint8_t> data)> Received;
    std::function<void(SocketHandle)> DataSent;
    std::function<void(SocketHandle)> Closed;

    // Diagnostics, off unless set. trace gets the control's debugging texts;
    // sendObserver sees every send system call (bytes offered, result) and
    // must not call back into the control.
    std::function<void(std::string_view)> trace;
    std::function<void(SocketHandle, std::size_t offered, long result)> sendObserver;

    // The socket table, oldest entry first.
    const std::vector<SocketEntry>& table() const { return table_; }
    // Index of the newest entry holding handle, -1 when none does.
    int findEntry(SocketHandle handle) const;
    bool initialized() const { return initialized_; }

private:
    enum class Role {
        Listener,    // listening TCP socket: readable means a connection waits
        Connecting,  // connect() issued, outcome not yet known
        Stream,      // connected or accepted TCP socket
        Datagram,    // UDP socket
        Dead,        // failed connection attempt: nothing more to watch
    };
    // The notification state of one socket the control has opened and not
    // yet released. It belongs to the socket, not to its table entry: a peer
    // close removes the entry, yet the socket stays open until CloseIt.
    struct Notifier {
        Role role = Role::Datagram;
        bool tcp = false;
        bool writeArmed = false;  // the next writability becomes one write notification
        bool watching = false;
        int connectError = 0;     // error connect() gave at once, if any
        int listenError = 0;      // error bind() or listen() gave, if any
        uint64_t serial = 0;
    };

    SocketHandle openSocket(bool tcp);
    bool startWatching(SocketHandle h, Role role, bool writeArmed, bool tcp);
    void stopWatching(SocketHandle h);
    void releaseHandle(SocketHandle h);
    void armWrite(SocketHandle h);
    bool owns(SocketHandle h) const { return sockets_.count(h) != 0; }

    void onReady(SocketHandle h, Readiness r);
    void notify(SocketHandle h, int code);
    void readStep(SocketHandle h);
    void writeStep(SocketHandle h);
    void acceptStep(SocketHandle h);

    int connAdd(SocketHandle h);
    void connRemove(int index);
    void say(std::string_view text) const;

    Reactor& reactor_;
    bool started_ = false;  // the system's socket library was started for this control
    bool initialized_ = false;
    std::string messageName_;
    std::vector<SocketEntry> table_;
    std::unordered_map<SocketHandle, Notifier> sockets_;
    uint64_t nextSerial_ = 1;
    // Calls posted to the loop run only while this lives.
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

}  // namespace ronka::telemetry
