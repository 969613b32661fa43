#include "telemetry/socket_control.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "telemetry/socket_errors.h"
#include "telemetry/socket_platform.h"

namespace ronka::telemetry {

namespace {

constexpr std::size_t kChunk = 1024;

constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kAccept = 8;
constexpr int kConnect = 16;
constexpr int kClose = 32;

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// Dotted text of an address in network byte order.
std::string dotted(uint32_t addressNet) {
    uint8_t b[4];
    std::memcpy(b, &addressNet, 4);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

}  // namespace

SocketControl::SocketControl(Reactor& reactor) : reactor_(reactor) {}

SocketControl::~SocketControl() {
    for (const auto& [h, n] : sockets_) {
        if (n.watching) reactor_.unwatch(h);
        sys::close(h);
    }
}

bool SocketControl::Initilize(std::string_view uniqueString) {
    messageName_ = "okSocket" + std::string(uniqueString);
    // Starting again drops this control's earlier start-up, never one of
    // someone else's: the last cleanup of the process closes every socket in
    // it, those of other controls and tools included.
    if (started_) sys::cleanUp();
    started_ = sys::startUp();
    initialized_ = started_ && !messageName_.empty();
    return initialized_;
}

SocketHandle SocketControl::openSocket(bool tcp) {
    if (!initialized_) {
        say("socket: " + SocketErrorText(10093));
        return -1;
    }
    int err = 0;
    const SocketHandle h = sys::open(tcp, err);
    if (h < 0) say("socket: " + SocketErrorText(err));
    return h;
}

SocketHandle SocketControl::ListenTo(std::string_view protocol, int32_t port, std::string_view host) {
    const std::string proto = upper(protocol);
    if (proto != "TCP" && proto != "UDP") return 0;
    const bool tcp = proto == "TCP";
    const SocketHandle h = openSocket(tcp);
    if (h < 0) return -1;
    if (!startWatching(h, tcp ? Role::Listener : Role::Datagram, !tcp, tcp)) {
        say("WSAAsyncSelect failed! ListenTo");
        sys::close(h);
        return 0;
    }
    SocketAddress addr;
    addr.portNet = sys::toNet(static_cast<uint16_t>(port & 0xFFFF));
    addr.addressNet = sys::inetAddr(std::string(host));
    const int idx = connAdd(h);
    if (idx >= 0) {
        table_[idx].protocol = tcp ? "TCP" : "UDP";
        table_[idx].address = addr;
    }
    sys::setAddressUse(h, tcp);
    // A UDP socket has nothing to listen for. A TCP socket that could not be
    // bound is not listened on either: Windows Sockets refuses that, while
    // POSIX would quietly listen on a port of its own choosing. A TCP socket
    // that is not listening never has a connection to accept, so it gets no
    // notifications at all (poll() would report it as hung up on every turn).
    int err = 0;
    if (sys::bind(h, addr, err) && tcp) sys::listen(h, 5, err);
    if (err != 0) {
        sockets_[h].listenError = err;
        say((tcp ? "ListenTo TCP: " : "ListenTo UDP: ") + SocketErrorText(err));
        if (tcp) stopWatching(h);
    }
    return h;
}

SocketHandle SocketControl::ConnectTo(std::string_view protocol, int32_t port, std::string_view host) {
    const std::string proto = upper(protocol);
    if (proto != "TCP" && proto != "UDP") return 0;
    const bool tcp = proto == "TCP";
    const SocketHandle h = openSocket(tcp);
    if (h < 0) return -1;
    if (!startWatching(h, Role::Connecting, true, tcp)) {
        say("WSAAsyncSelect failed! ConnectTo");
        sys::close(h);
        return 0;
    }
    std::string target(host);
    if (sys::inetAddr(target) == sys::kNoAddress) {
        int err = 0;
        target = sys::lookUp(target, err);
        if (target.empty()) say("gethostbyname: " + SocketErrorText(err));
    }
    SocketAddress addr;
    addr.portNet = sys::toNet(static_cast<uint16_t>(port & 0xFFFF));
    addr.addressNet = sys::inetAddr(target);
    const int idx = connAdd(h);
    if (idx >= 0) {
        table_[idx].protocol = tcp ? "TCP" : "UDP";
        table_[idx].address = addr;
    }
    // The outcome comes as the connect notification. A connect that fails at
    // once leaves nothing on the socket to read it from, so keep it here;
    // nor need the loop ever see the socket ready (Windows never shows an
    // unconnected socket), so its notification is posted.
    Notifier& n = sockets_[h];
    n.connectError = sys::connect(h, addr);
    if (n.connectError != 0) {
        reactor_.post([this, h, serial = n.serial, alive = std::weak_ptr<void>(alive_)] {
            if (alive.expired()) return;
            const auto it = sockets_.find(h);
            if (it != sockets_.end() && it->second.serial == serial && it->second.watching) onReady(h, Readiness{});
        });
    }
    return h;
}

void SocketControl::SendData(SocketHandle aSocket, std::span<const uint8_t> data, std::string_view file) {
    const int idx = findEntry(aSocket);
    if (idx < 0) {
        say("|senddata: socket not found!");
        return;
    }
    SocketEntry& e = table_[idx];
    e.send.insert(e.send.end(), data.begin(), data.end());
    if (!file.empty()) {
        e.file = std::string(file);
        e.filePos = 1;
    }
    writeStep(aSocket);
}

void SocketControl::CloseIt(SocketHandle lngSocket) {
    releaseHandle(lngSocket);
    if (Closed) Closed(lngSocket);
}

void SocketControl::Terminate() {
    for (const SocketEntry& e : table_) releaseHandle(e.handle);
    table_.clear();
}

int SocketControl::listenError(SocketHandle h) const {
    const auto it = sockets_.find(h);
    return it == sockets_.end() ? 0 : it->second.listenError;
}

int SocketControl::findEntry(SocketHandle handle) const {
    for (int i = static_cast<int>(table_.size()) - 1; i >= 0; --i)
        if (table_[i].handle == handle) return i;
    return -1;
}

// ---- socket bookkeeping ----------------------------------------------------

bool SocketControl::startWatching(SocketHandle h, Role role, bool writeArmed, bool tcp) {
    if (!sys::makeNonBlocking(h)) return false;
    const bool wantWrite = writeArmed || role == Role::Connecting;
    if (!reactor_.watch(h, true, wantWrite, [this](int fd, Readiness r) { onReady(fd, r); })) return false;
    Notifier& n = sockets_[h];
    n = Notifier{};
    n.role = role;
    n.tcp = tcp;
    n.writeArmed = writeArmed;
    n.watching = true;
    n.serial = nextSerial_++;
    return true;
}

void SocketControl::stopWatching(SocketHandle h) {
    auto it = sockets_.find(h);
    if (it == sockets_.end() || !it->second.watching) return;
    reactor_.unwatch(h);
    it->second.watching = false;
    it->second.writeArmed = false;
}

// Closes a socket this control opened and still holds. A handle released
// before is left alone: on POSIX its number may already belong to a new
// descriptor of someone else.
void SocketControl::releaseHandle(SocketHandle h) {
    auto it = sockets_.find(h);
    if (it == sockets_.end()) return;
    if (it->second.watching) reactor_.unwatch(h);
    sockets_.erase(it);
    sys::close(h);
}

void SocketControl::armWrite(SocketHandle h) {
    auto it = sockets_.find(h);
    if (it == sockets_.end() || !it->second.watching || it->second.role == Role::Connecting) return;
    if (it->second.writeArmed) return;
    it->second.writeArmed = true;
    reactor_.modify(h, true, true);
}

// ---- notifications ---------------------------------------------------------

// Turns readiness into the notifications the control works by.
void SocketControl::onReady(SocketHandle h, Readiness r) {
    auto it = sockets_.find(h);
    if (it == sockets_.end() || !it->second.watching) {
        reactor_.unwatch(h);
        return;
    }
    Notifier& n = it->second;
    const uint64_t serial = n.serial;
    // Whether the socket seen at the start is still the one under h and still
    // watched: a handler may have closed it and its number been reused.
    auto stillSame = [&] {
        auto f = sockets_.find(h);
        return f != sockets_.end() && f->second.serial == serial && f->second.watching;
    };

    switch (n.role) {
    case Role::Connecting: {
        int err = n.connectError;
        if (err == 0) err = sys::pendingError(h);
        bool ok = err == 0 && (!n.tcp || sys::hasPeer(h));
        if (err == 0 && !ok) {
            if (!r.error) return;  // still under way
            err = kWsaNotConnected;
        }
        if (ok) {
            n.role = n.tcp ? Role::Stream : Role::Datagram;
            n.writeArmed = true;  // the write notification follows on the next turn
        } else {
            n.role = Role::Dead;
            say("connect: " + SocketErrorText(err));
            stopWatching(h);
        }
        notify(h, kConnect);
        return;
    }
    case Role::Listener:
        if (r.readable || r.error) notify(h, kAccept);
        return;
    case Role::Stream:
    case Role::Datagram: {
        const bool stream = n.role == Role::Stream;
        if (r.writable && n.writeArmed) {
            n.writeArmed = false;
            reactor_.modify(h, true, false);
            notify(h, kWrite);
            if (!stillSame()) return;
        }
        if (!r.readable && !r.error) return;
        if (!stream) {
            notify(h, kRead);
            return;
        }
        int err = 0;
        const int p = sys::peek(h, err);
        if (p > 0) {
            notify(h, kRead);
        } else if (p == 0 || err != kWsaWouldBlock) {
            // The peer closed or reset: one close notification, then the
            // socket is quiet. It stays open until CloseIt or Terminate.
            stopWatching(h);
            notify(h, kClose);
        }
        return;
    }
    case Role::Dead:
        stopWatching(h);
        return;
    }
}

void SocketControl::notify(SocketHandle h, int code) {
    try {
        switch (code) {
        case kRead:
            readStep(h);
            break;
        case kWrite:
            writeStep(h);
            break;
        case kAccept:
            acceptStep(h);
            break;
        case kConnect:
            if (Connected) Connected(h);
            break;
        case kClose:
            connRemove(findEntry(h));
            if (Closed) Closed(h);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // A failure inside a step ends that step; the loop carries on.
        say(std::string("notification ") + std::to_string(code) + ": " + e.what());
    }
}

void SocketControl::readStep(SocketHandle h) {
    const int idx = findEntry(h);
    int err = 0;
    if (idx < 0) {
        say("|recv: socket not found!");
        if (!owns(h)) return;
        uint8_t sink[kChunk];
        while (sys::recv(h, sink, sizeof sink, err) > 0) {
        }
        releaseHandle(h);
        return;
    }
    if (!owns(h)) return;  // released: every read would fail

    SocketEntry& e = table_[idx];
    long n = 0;
    do {
        const std::size_t had = e.receive.size();
        e.receive.resize(had + kChunk);
        n = sys::recv(h, e.receive.data() + had, kChunk, err);
        e.receive.resize(n > 0 ? had + static_cast<std::size_t>(n) : had);
    } while (n == static_cast<long>(kChunk));
    if (e.receive.empty()) return;

    // The handler gets the entry's buffer itself. It is taken out of the
    // entry for the call, so a nested loop inside the handler can neither
    // grow it nor free it under the handler's feet.
    std::vector<uint8_t> data = std::move(e.receive);
    e.receive.clear();
    if (Received) Received(h, std::span<const uint8_t>(data));
    const int back = findEntry(h);
    if (back >= 0 && table_[back].receive.empty()) {
        data.clear();  // emptied; the storage serves the next read
        table_[back].receive = std::move(data);
    }
}

void SocketControl::writeStep(SocketHandle h) {
    const int idx = findEntry(h);
    if (idx < 0) {
        say("|sending: socket not found!");
        return;
    }
    SocketEntry& e = table_[idx];
    const bool held = owns(h);
    bool sent = false;

    // Queued bytes.
    if (!e.send.empty()) {
        const bool udp = e.protocol == "UDP";
        while (e.sendPos < static_cast<int64_t>(e.send.size())) {
            const auto at = static_cast<std::size_t>(e.sendPos);
            const std::size_t len = std::min(kChunk, e.send.size() - at);
            int err = kWsaNotSocket;
            long r = -1;
            if (held)
                r = udp ? sys::sendTo(h, e.send.data() + at, len, e.address, err)
                        : sys::send(h, e.send.data() + at, len, err);
            if (sendObserver) sendObserver(h, len, r);
            if (r < 1) {
                say("|sending: " + SocketErrorText(err));
                if (err == kWsaWouldBlock) armWrite(h);
                return;
            }
            e.sendPos += r;
        }
        std::vector<uint8_t>().swap(e.send);  // a large send leaves no large buffer behind
        e.sendPos = 0;
        sent = true;
    }

    // Queued file, from its 1-based position on.
    if (!e.file.empty()) {
        std::error_code ec;
        const std::filesystem::path path(e.file);
        if (!std::filesystem::exists(path, ec)) {
            e.file.clear();
            sent = true;
        } else {
            std::ifstream in(path, std::ios::binary);
            in.seekg(0, std::ios::end);
            const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
            if (size < 0) return;  // exists but cannot be read: try again on the next write
            uint8_t chunk[kChunk];
            while (e.filePos <= size) {
                const auto len = static_cast<std::size_t>(std::min<std::streamoff>(
                    static_cast<std::streamoff>(kChunk), size - e.filePos + 1));
                in.seekg(e.filePos - 1);
                in.read(reinterpret_cast<char*>(chunk), static_cast<std::streamsize>(len));
                if (!in) return;
                int err = kWsaNotSocket;
                const long r = held ? sys::send(h, chunk, len, err) : -1;
                if (sendObserver) sendObserver(h, len, r);
                if (r < 1) {
                    in.close();
                    // The file name and position stay: the next write
                    // notification reopens the file and goes on from there.
                    if (err == kWsaWouldBlock) {
                        armWrite(h);
                    } else {
                        say("|sending: " + SocketErrorText(err));
                        releaseHandle(h);
                        if (Closed) Closed(h);
                    }
                    return;
                }
                e.filePos += r;
            }
            e.file.clear();
            sent = true;
        }
    }

    if (sent && DataSent) DataSent(h);
}

void SocketControl::acceptStep(SocketHandle h) {
    SocketAddress peer{};
    peer.family = 0;  // a zero-filled record, as the failed accept reports it
    int err = kWsaNotSocket;
    SocketHandle nh = owns(h) ? sys::accept(h, peer, err) : -1;
    if (nh >= 0) {
        if (!startWatching(nh, Role::Stream, true, true)) {
            say("WSAAsyncSelect failed! zSubclass_Proc");
            sys::close(nh);
            return;
        }
        const int idx = connAdd(nh);
        if (idx >= 0) {
            table_[idx].protocol = "TCP";
            table_[idx].address = peer;
        }
    } else {
        nh = -1;
        peer = SocketAddress{};
        peer.family = 0;
        say("accept: " + SocketErrorText(err));
    }
    int16_t port = 0;
    std::memcpy(&port, &peer.portNet, sizeof port);  // as it lies, network byte order
    if (Accepted) Accepted(nh, dotted(peer.addressNet), port);
}

// ---- the table -------------------------------------------------------------

int SocketControl::connAdd(SocketHandle h) {
    try {
        SocketEntry e;
        e.handle = h;
        table_.push_back(std::move(e));
        return static_cast<int>(table_.size()) - 1;
    } catch (const std::exception& ex) {
        say(std::string("ConnAdd() Error: ") + ex.what());
        return -1;
    }
}

void SocketControl::connRemove(int index) {
    if (index < 0 || index >= static_cast<int>(table_.size())) return;
    try {
        table_.erase(table_.begin() + index);
    } catch (const std::exception& ex) {
        say(std::string("ConnRemove() Error: ") + ex.what());
    }
}

void SocketControl::say(std::string_view text) const {
    if (trace) trace(text);
}

}  // namespace ronka::telemetry
