#include "telemetry/forwarder.h"

#include <algorithm>
#include <charconv>

namespace ronka::telemetry {

namespace {

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

bool printableHost(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '/' && c != '[' && c != ']';
    });
}

}  // namespace

std::optional<ForwardAddress> parseForwardAddress(std::string_view text, std::string* why) {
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
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value < 1 || value > 65535) {
        setWhy(why, "the port must be a number from 1 to 65535");
        return std::nullopt;
    }
    return ForwardAddress{std::string(host), static_cast<uint16_t>(value)};
}

bool isOwnListener(const Ipv4Endpoint& to, int listenPort) {
    if (to.port != listenPort) return false;
    return to.address == 0 || (to.address >> 24) == 127 || udp::isInterfaceAddress(to.address);
}

bool Forwarder::add(std::string_view address, int listenPort, std::string* why) {
    const auto parsed = parseForwardAddress(address, why);
    if (!parsed) return false;
    std::string reason;
    const auto ip = udp::resolveIpv4(parsed->host, &reason);
    if (!ip) {
        setWhy(why, "cannot find the host " + parsed->host + ": " + reason);
        return false;
    }
    const Ipv4Endpoint to{*ip, parsed->port};
    if (isOwnListener(to, listenPort)) {
        setWhy(why, "that is where Ronkavox itself listens; the datagrams would come back to it");
        return false;
    }
    if (!sender_.isOpen() && !sender_.open(&reason)) {
        setWhy(why, "no socket to send from: " + reason);
        return false;
    }
    receivers_.push_back({std::string(address), to});
    return true;
}

void Forwarder::forward(std::span<const uint8_t> datagram) {
    for (Receiver& r : receivers_) {
        std::string reason;
        switch (sender_.sendTo(r.to, datagram, &reason)) {
        case UdpSender::Result::Sent: ++r.sent; break;
        case UdpSender::Result::Dropped: ++r.dropped; break;
        case UdpSender::Result::Failed:
            if (r.failed++ == 0 && firstFailure) firstFailure(r, reason);
            break;
        }
    }
}

void Forwarder::clear() {
    receivers_.clear();
    sender_.close();
}

}  // namespace ronka::telemetry
