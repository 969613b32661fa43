// ronkavox-record: writes arriving OutGauge datagrams to a drive file.

#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "drive/drive_args.h"
#include "drive/record.h"
#include "drive/stop_signal.h"
#include "drive/udp_socket.h"

using namespace ronka;

int main(int argc, char** argv) {
    // These are views into argv. The parsed options hold their own string copies.
    const std::vector<std::string_view> argList(argv + 1, argv + argc);
    const auto parsed = drive::parseRecordArgs(argList);
    if (!parsed.args) return drive::answerInstead(parsed, "ronkavox-record", drive::kRecordUsage);
    const drive::RecordArgs& args = *parsed.args;
    // Installed before the socket opens, so Ctrl-C from here on sets the flag instead of ending
    // the process at once.
    const auto& stop = drive::installStopSignals();

    std::string error;
    drive::UdpSocket socket = drive::UdpSocket::openReceiver(args.port, &error);
    if (!socket.valid()) {
        std::cerr << "ronkavox-record: " << error << '\n';
        return 1;
    }
    // Binary mode writes "\n" unchanged on every platform, and trunc replaces an existing file.
    std::ofstream out(args.out, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "ronkavox-record: cannot create " << args.out << '\n';
        return 1;
    }
    // This line comes before the header that recordDrive writes.
    out << "# recorded by ronkavox-record from UDP port " << args.port << '\n';

    std::cerr << "ronkavox-record: listening on UDP port " << args.port << ", writing " << args.out;
    if (args.seconds > 0) std::cerr << " for " << args.seconds << " s";
    std::cerr << " (Ctrl-C stops)\n";

    // The braces set only RecordOptions.seconds; maxDatagrams stays 0, so there is no row limit.
    const auto stats = drive::recordDrive(socket, out, {args.seconds}, stop);
    // Closing first makes a failure to write the buffered rest show up in `out`'s state.
    out.close();

    std::cerr << "ronkavox-record: recorded " << stats.recorded << " datagrams to " << args.out;
    if (stats.tooShort > 0) std::cerr << "; skipped " << stats.tooShort << " shorter than 92 bytes";
    std::cerr << '\n';
    // A write failure is reported before a socket failure; both end with status 1.
    if (stats.writeFailed || !out) {
        std::cerr << "ronkavox-record: writing " << args.out << " failed\n";
        return 1;
    }
    if (stats.socketFailed) {
        std::cerr << "ronkavox-record: the socket failed\n";
        return 1;
    }
    return 0;
}
