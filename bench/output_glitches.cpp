// The output path under measurement: the FZR demo drive (or another) played
// into the real program a number of times, each recorded at the null sink of
// a PulseAudio server of our own and compared with the offline render.
// Some plays run while both cores are kept busy by other processes at
// normal priority. Prints, per play, the silences while the render sounds
// (dropouts), the longest, the level correlation, the delay from datagram
// to sink and the server's underrun count; then the medians.
//
//   output_glitches [--plays N] [--busy-plays M] [--bin DIR] [--keep DIR]
//                   [--fragment-ms MS] DRIVE.csv
//
// bench/output_glitches.sh builds and runs it on the FZR demo drive. --keep
// leaves the program folder, the logs and the server's log in DIR;
// --fragment-ms sets how often the recorder takes what the sink mixed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "output_analysis.h"
#include "output_play.h"
#include "pulse_server.h"
#include "telemetry/drive_file.h"
#include "udp_test_helpers.h"

namespace fs = std::filesystem;
using namespace ronka;
using namespace ronka::outputpath;
using namespace std::chrono_literals;

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    int plays = 3, busyPlays = 1, fragmentMs = 10;
    fs::path bin = RONKA_BIN_DIR;
    fs::path keep;
    std::string drive;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plays" && i + 1 < argc) plays = std::atoi(argv[++i]);
        else if (a == "--busy-plays" && i + 1 < argc) busyPlays = std::atoi(argv[++i]);
        else if (a == "--bin" && i + 1 < argc) bin = argv[++i];
        else if (a == "--fragment-ms" && i + 1 < argc) fragmentMs = std::atoi(argv[++i]);
        else if (a == "--keep" && i + 1 < argc) keep = argv[++i];
        else if (!a.empty() && a[0] != '-') drive = a;
        else {
            std::fprintf(stderr,
                         "usage: output_glitches [--plays N] [--busy-plays M] [--bin DIR] [--keep DIR] "
                         "[--fragment-ms MS] DRIVE.csv\n");
            return 2;
        }
    }
    if (drive.empty()) {
        std::fprintf(stderr, "output_glitches: no drive given\n");
        return 2;
    }
    const auto parsed = telemetry::parseDriveFile(drive);
    if (!parsed.ok() || parsed.drive.rows.empty()) {
        std::fprintf(stderr, "output_glitches: cannot read %s\n", drive.c_str());
        return 2;
    }

    char tmpl[] = "/tmp/ronka-glitches-XXXXXX";
    const fs::path work = keep.empty() ? fs::path(::mkdtemp(tmpl)) : keep;
    fs::create_directories(work);
    const int port = test::freeUdpPort();
    std::string error;
    if (!prepareProgramFolder(work / "root", bin, port, &error)) {
        std::fprintf(stderr, "output_glitches: %s\n", error.c_str());
        return 1;
    }
    const auto tail = 1500ms;
    const auto reference = renderReference(work / "root", drive, tail, &error);
    if (!reference) {
        std::fprintf(stderr, "output_glitches: render: %s\n", error.c_str());
        return 1;
    }
    PulseServer server(work / "pulse");
    if (!server.start(&error)) {
        std::fprintf(stderr, "output_glitches: %s\n", error.c_str());
        return 1;
    }

    std::printf("%-5s %-5s %8s %10s %7s %6s %8s %9s %6s %7s\n", "play", "load", "dropouts", "longest ms", "shorter",
                "corr", "delay ms", "underruns", "cpu %", "rss MB");
    std::vector<double> delays;
    int failed = 0;
    for (int p = 0; p < plays + busyPlays; ++p) {
        const bool busy = p >= plays;
        std::vector<std::unique_ptr<ChildProcess>> load;
        if (busy)
            for (int c = 0; c < 2; ++c) {
                ChildOptions o;
                o.args = {"/bin/sh", "-c", "while :; do :; done"};
                o.env = environmentWith({});
                load.push_back(std::make_unique<ChildProcess>(o));
            }
        PlaySetup setup;
        setup.programExe = (bin / "ronkavox").string();
        setup.replayExe = (bin / "ronkavox-replay").string();
        setup.root = work / "root";
        setup.port = port;
        setup.drive = drive;
        setup.driveLength = std::chrono::milliseconds(parsed.drive.rows.back().tMs);
        setup.logDir = work / ("play" + std::to_string(p + 1));
        setup.tail = tail;
        setup.captureFragmentMs = fragmentMs;
        const PlayResult r = playDrive(server, setup);
        load.clear();
        if (!r.error.empty()) {
            std::printf("%-6d %-5s failed: %s\n%s\n", p + 1, busy ? "busy" : "quiet", r.error.c_str(),
                        r.programOutput.c_str());
            ++failed;
            continue;
        }
        const OutputComparison c = compareOutput(*reference, r.capture, PulseServer::kRate, r.expectedOffset);
        const int dropouts = c.dropouts(10);
        std::printf("%-5d %-5s %8d %10.1f %7d %6.3f %8.1f %9d %6.1f %7.1f\n", p + 1, busy ? "busy" : "quiet",
                    dropouts, c.longestSilenceMs(), int(c.silences.size()) - dropouts, c.envelopeCorrelation,
                    c.latencyMs, r.underruns, 100.0 * r.programCpuSeconds / r.programSeconds,
                    double(r.programResidentKb) / 1024.0);
        for (const auto& s : c.silences) std::printf("         silence at %.3f s, %.1f ms\n", s.atMs / 1000, s.lengthMs);
        if (r.programExit != 0 || r.captureExit != 0)
            std::printf("         program exit %d, recorder exit %d\n", r.programExit.value_or(-1),
                        r.captureExit.value_or(-1));
        std::fflush(stdout);
        delays.push_back(c.latencyMs);
    }
    const auto serverExit = server.stop(10s);
    if (!keep.empty()) fs::copy_file(server.logPath(), work / "pulse.log", fs::copy_options::overwrite_existing);
    std::printf("median delay from datagram to sink: %.1f ms; server exit %d\n", median(delays), serverExit.value_or(-1));
    if (keep.empty()) fs::remove_all(work);
    return failed ? 1 : 0;
}
