// ronkavox-replay: sends a drive file as OutGauge datagrams.

#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

#include "drive/drive_args.h"
#include "drive/replay.h"
#include "drive/stop_signal.h"
#include "drive/udp_socket.h"
#include "telemetry/drive_file.h"

using namespace ronka;

int main(int argc, char** argv) {
    const std::vector<std::string_view> argList(argv + 1, argv + argc);
    const auto parsed = drive::parseReplayArgs(argList);
    if (!parsed.args) return drive::answerInstead(parsed, "ronkavox-replay", drive::kReplayUsage);
    const drive::ReplayArgs& args = *parsed.args;

    // The whole file is parsed before any socket is opened, so a malformed file exits with 2 and
    // sends nothing.
    const auto file = telemetry::parseDriveFile(args.drive);
    if (!file.ok()) {
        std::cerr << "ronkavox-replay: " << telemetry::describeDriveError(args.drive, *file.error) << '\n';
        return 2;
    }
    const auto& rows = file.drive.rows;
    // An empty drive is refused here with 2, since replayDrive would send nothing.
    if (rows.empty()) {
        std::cerr << "ronkavox-replay: " << args.drive << ": the drive has no rows\n";
        return 2;
    }

    // Until this call, Ctrl-C ends the process in the system's default way.
    const auto& stop = drive::installStopSignals();
    std::string error;
    bool badHost = false;
    drive::UdpSocket socket = drive::UdpSocket::openSender(args.host, args.port, &error, &badHost);
    if (!socket.valid()) {
        std::cerr << "ronkavox-replay: " << error << '\n';
        // Status 2 when name resolution failed, 1 when the socket itself could not be made.
        return badHost ? 2 : 1;
    }

    char line[256];
    std::snprintf(line, sizeof line, "%zu rows, %.1f s at speed %g", rows.size(),
                  static_cast<double>(rows.back().tMs) / 1000.0 / args.speed, args.speed);
    std::cerr << "ronkavox-replay: sending " << args.drive << " (" << line << (args.loop ? ", looping" : "")
              << ") to " << args.host << ':' << args.port << '\n';

    // The braces fill ReplayOptions in declaration order: first speed, then loop.
    const auto stats = drive::replayDrive(rows, socket, {args.speed, args.loop}, stop);

    std::cerr << "ronkavox-replay: sent " << stats.sent << " datagrams";
    if (args.loop) std::cerr << " in " << stats.laps << " complete laps";
    if (stats.stopped) std::cerr << ", stopped";
    std::cerr << '\n';
    if (stats.failed > 0) {
        std::cerr << "ronkavox-replay: " << stats.failed << " datagrams could not be sent (" << stats.firstError
                  << ")\n";
        // A run where some datagrams failed but at least one was sent still exits with 0.
        if (stats.sent == 0) return 1;
    }
    return 0;
}
