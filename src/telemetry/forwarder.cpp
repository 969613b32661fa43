/*
 * Turns the user's HOST:PORT texts into IPv4 receivers and copies each datagram to all of them
 * through one shared non-blocking UDP socket. add parses the text, starts the socket library and
 * opens the socket on first use, resolves the host, and refuses loop or empty addresses; forward
 * only sends and counts. clear, also run by the destructor, undoes all of it, so a later add
 * starts afresh.
 */
#include "telemetry/forwarder.h"

#include <algorithm>
#include <charconv>

#include "telemetry/socket_errors.h"
#include "telemetry/socket_platform.h"

namespace ronka::telemetry {

namespace {

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// Only visible ASCII without a slash or square brackets passes, so a URL or a bracketed address
// fails before any lookup.
bool printableHost(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '/' && c != '[' && c != ']';
    });
}

// The address of a dotted text or a name; nothing when there is none.
std::optional<uint32_t> resolve(const std::string& host, std::string* why) {
    uint32_t net = sys::inetAddr(host);
    if (net != sys::kNoAddress) return net;
    int err = 0;
    const std::string dotted = sys::lookUp(host, err);
    net = dotted.empty() ? sys::kNoAddress : sys::inetAddr(dotted);
    if (net != sys::kNoAddress) return net;
    setWhy(why, "cannot find the host " + host + ": " + SocketErrorText(err));
    return std::nullopt;
}

}  // namespace

std::optional<ForwardAddress> parseForwardAddress(std::string_view text, std::string* why) {
    // The last colon splits: in "a:b:80" the host is "a:b", which the next check rejects as IPv6.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        setWhy(why, "not HOST:PORT");
        return std::nullopt;
    }
    const std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
    if (host.find(':') != std::string_view::npos || host.starts_with('[')) {
        setWhy(why, "IPv6 addresses are not supported (OutGauge is IPv4)");
        return std::nullopt;
    }
    if (host.empty() || host.size() > 253 || !printableHost(host)) {
        setWhy(why, "not HOST:PORT");
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars takes no sign or blank, so "+80" fails and every port character must be a digit;
    // "080" gives 80.
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value < 1 || value > 65535) {
        setWhy(why, "the port must be a number from 1 to 65535");
        return std::nullopt;
    }
    return ForwardAddress{std::string(host), static_cast<uint16_t>(value)};
}

bool isOwnListener(const SocketAddress& to, int listenPort) {
    if (to.portNet != sys::toNet(static_cast<uint16_t>(listenPort))) return false;
    // In network order byte 0 is the first dotted number, so 127 covers all of 127.x.x.x.
    const uint8_t first = reinterpret_cast<const uint8_t*>(&to.addressNet)[0];  // network order: the first byte
    return to.addressNet == 0 || first == 127 || sys::isLocalAddress(to.addressNet);
}

Forwarder::~Forwarder() { clear(); }

bool Forwarder::openSocket(std::string* why) {
    if (socket_ >= 0) return true;
    if (!started_) {
        if (!sys::startUp()) {
            setWhy(why, "the sockets cannot be started");
            return false;
        }
        started_ = true;
    }
    int err = 0;
    socket_ = sys::open(false, err);
    if (socket_ < 0) {
        setWhy(why, "no socket to send from: " + SocketErrorText(err));
        return false;
    }
    sys::makeNonBlocking(socket_);
    sys::ignorePortUnreachable(socket_);
    return true;
}

bool Forwarder::add(std::string_view address, int listenPort, std::string* why) {
    const auto parsed = parseForwardAddress(address, why);
    // The socket library first: Windows resolves names only once it runs.
    if (!parsed || !openSocket(why)) return false;
    const auto ip = resolve(parsed->host, why);
    if (!ip) return false;
    const SocketAddress to{2, sys::toNet(parsed->port), *ip};
    if (isOwnListener(to, listenPort)) {
        setWhy(why, "that is where Ronkavox itself listens; the datagrams would come back to it");
        return false;
    }
    if (to.addressNet == 0) {
        setWhy(why, "0.0.0.0 names no receiver");
        return false;
    }
    // Duplicates are not checked: an address added twice gets every datagram twice.
    receivers_.push_back({std::string(address), to});
    return true;
}

void Forwarder::forward(std::span<const uint8_t> datagram) {
    for (Receiver& r : receivers_) {
        int err = 0;
        if (sys::sendTo(socket_, datagram.data(), datagram.size(), r.to, err) >= 0) {
            ++r.sent;
        } else if (err == kWsaWouldBlock || err == kWsaNoBufferSpace) {
            ++r.dropped;
        } else if (r.failed++ == 0 && firstFailure) {
            firstFailure(r, SocketErrorText(err));
        }
    }
}

void Forwarder::clear() {
    receivers_.clear();
    if (socket_ >= 0) sys::close(socket_);
    socket_ = -1;
    // cleanUp runs only when this forwarder did the start-up, so repeated clear calls stay
    // balanced.
    if (started_) sys::cleanUp();
    started_ = false;
}

}  // namespace ronka::telemetry
