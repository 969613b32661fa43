// ronkavox-listen: prints every OutGauge datagram that arrives on a UDP port,
// one line each. Handy to check the simulator's OutGauge settings before
// starting the program itself.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/command_line.h"
#include "telemetry/outgauge.h"
#include "telemetry/poll_reactor.h"
#include "telemetry/socket_control.h"

using namespace ronka::telemetry;

namespace {

constexpr const char* kProgram = "ronkavox-listen";
constexpr const char* kUsage =
    "Usage: ronkavox-listen [--port P]\n"
    "Listens for OutGauge datagrams on UDP port P (default 35555) and prints\n"
    "car, gear, engine speed, road speed, throttle and brake of each one.\n"
    "Ctrl-C stops.\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

// Written by the signal handler and read by the main loop. volatile sig_atomic_t is the type a
// handler may write, so each pass of the loop sees a stop request.
volatile std::sig_atomic_t g_stop = 0;
extern "C" void onSignal(int) { g_stop = 1; }

// The car field as printable text: its code from the table, or its bytes
// with anything unprintable shown as '?'.
std::string carText(int32_t value) {
    // A known car gives its table code and name. Otherwise the four bytes are read lowest first
    // and stop at the first zero byte, so bytes 0x41, 0x01, 0 give "A?" followed by the note.
    if (const CarInfo* car = findCar(value))
        return std::string(car->code) + " " + std::string(car->name);
    std::string code;
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
        if (c == 0) break;
        code += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return code + " (not a known car)";
}

// Gear 0 is reverse and 1 is neutral; higher values are shifted down by one, so 3 prints as 2.
std::string gearText(uint8_t gear) {
    if (gear == 0) return "R";
    if (gear == 1) return "N";
    return std::to_string(gear - 1);
}

// Accepts only plain decimal digits, so any sign fails. The five-digit cap keeps v at 99999 at
// most, well within int, and the range check then rejects 0 and values such as 70000. Leading
// zeros pass: "08080" is 8080. On failure port keeps its old value.
bool parsePort(std::string_view text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > 65535) return false;
    port = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = ronka::cli::commonRequest(argc, argv); request != ronka::cli::Request::Run)
        return ronka::cli::answer(request, kProgram, kUsage);
    int port = 35555;
    // A --port with nothing after it falls through to the unknown-option error, as does any other
    // argument; help and version were already answered above.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            if (!parsePort(argv[++i], port)) {
                std::fprintf(stderr, "ronkavox-listen: '%s' is not a port (1 to 65535)\n", argv[i]);
                // A bad port value exits with 2, while a listener that cannot start exits with 1.
                return 2;
            }
            continue;
        }
        return ronka::cli::usageError(kProgram, ronka::cli::unknownOption(a), kUsage);
    }

    PollReactor reactor;
    SocketControl control(reactor);
    if (!control.Initilize("listen")) {
        std::fprintf(stderr, "ronkavox-listen: sockets are not available\n");
        return 1;
    }
    long count = 0;
    // Every arrival bumps the counter, short ones included, so the final total counts all
    // datagrams. Flushing keeps each line visible at once when output is piped.
    control.Received = [&count](SocketHandle, std::span<const uint8_t> data) {
        ++count;
        const auto packet = decodeOutGauge(data);
        if (!packet) {
            std::printf("%6ld  %zu bytes: too short for an OutGauge datagram, ignored\n", count, data.size());
        } else {
            // Speed times 3.6 turns m/s into km/h; throttle and brake scale from 0..1 to percent.
            std::printf("%6ld  %-22s gear %-2s %6.0f rpm %6.1f km/h  throttle %3.0f%%  brake %3.0f%%\n", count,
                        carText(packet->car).c_str(), gearText(packet->gear).c_str(),
                        static_cast<double>(packet->rpm), static_cast<double>(packet->speed) * 3.6,
                        static_cast<double>(packet->throttle) * 100.0, static_cast<double>(packet->brake) * 100.0);
        }
        std::fflush(stdout);
    };
    const SocketHandle h = control.ListenTo("UDP", port);
    // A handle of zero or less means the port could not be opened.
    if (h <= 0) {
        std::fprintf(stderr, "ronkavox-listen: cannot open UDP port %d\n", port);
        return 1;
    }
    // The handlers are installed only once the port is open, so the orderly shutdown below belongs
    // to a running listener.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("Listening for OutGauge on UDP port %d (Ctrl-C stops).\n"
                "In the simulator's cfg.txt: OutGauge Mode 1, OutGauge IP 127.0.0.1, OutGauge Port %d\n",
                port, port);
    std::fflush(stdout);
    while (!g_stop) {
        // A failed pass that comes with a stop request is taken as the signal cutting the wait
        // short, not as an error.
        if (reactor.runOnce(200) < 0 && !g_stop) {
            std::fprintf(stderr, "ronkavox-listen: waiting for datagrams failed: %s\n", std::strerror(errno));
            return 1;
        }
    }
    control.Terminate();
    std::printf("%ld datagrams received.\n", count);
    return 0;
}
