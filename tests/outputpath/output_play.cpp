/*
 * Plays one drive in real time through the built program into a private PulseAudio server and
 * gathers what a later comparison with an offline render needs. playDrive starts the sink recorder
 * first, then the program with the server's client environment. It waits until the program's UDP
 * port shows up in the kernel's socket tables, then runs the replay tool and times its "sending"
 * line against the recorder's frame-zero time to place the first datagram in the capture. After
 * the drive and a tail, it samples the program's CPU time and memory from /proc, ends it with
 * SIGTERM, stops the recorder and counts the server's underruns since markLog.
 */
#include "output_play.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <tuple>

#include "app/settings_file.h"
#include "render_session.h"
#include "sink_capture.h"
#include "telemetry/drive_file.h"

namespace ronka::outputpath {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A missing or unreadable file gives an empty string: the stream fails and the two iterators are
// equal from the start.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The run folder gets owner-only permissions. Each media subfolder is linked only when nothing of
// that name is in root yet, so a repeated call keeps links or folders that are already there.
bool prepareProgramFolder(const fs::path& root, const fs::path& mediaDir, int port, std::string* error) {
    std::error_code ec;
    fs::create_directories(root / "run", ec);
    fs::permissions(root / "run", fs::perms::owner_all, ec);
    for (const char* sub : {"Sounds", "resources", "User Files"}) {
        if (!fs::exists(root / sub)) fs::create_directory_symlink(mediaDir / sub, root / sub, ec);
        if (ec) {
            if (error) *error = (root / sub).string() + ": " + ec.message();
            return false;
        }
    }
    // Starting from the defaults and changing only the outgauge port makes the program listen
    // where the replay tool later sends.
    app::Settings settings = app::defaultSettings();
    settings.outgauge_port = port;
    if (!app::writeSettingsFile((root / app::kSettingsFileName).string(), settings)) {
        if (error) *error = "cannot write the settings into " + root.string();
        return false;
    }
    return true;
}

std::optional<std::vector<float>> renderReference(const fs::path& root, const std::string& drive,
                                                  std::chrono::milliseconds tail, std::string* error) {
    // Parsing first means a malformed drive fails with the parser's own description before any
    // rendering starts.
    const auto file = telemetry::parseDriveFile(drive);
    if (!file.ok()) {
        if (error) *error = telemetry::describeDriveError(drive, *file.error);
        return std::nullopt;
    }
    render::RenderOptions options;
    options.root = root.string();
    options.tailMs = static_cast<int>(tail.count());
    // Rendering at the server's rate keeps the reference sample-aligned with the capture.
    options.sampleRate = PulseServer::kRate;
    std::vector<float> out;
    // The callback gets n interleaved stereo frames, hence 2 * n floats; for example n = 512
    // appends 1024 floats to out.
    const auto stats = render::renderDrive(
        options, file.drive, [&](const float* frames, int n) { out.insert(out.end(), frames, frames + 2 * n); },
        error);
    // An empty stats result drops whatever was already collected in out.
    if (!stats) return std::nullopt;
    return out;
}

// After the heading, the second field of each row is the local address as hex IP:port. The port
// after the last colon is hex, so "0100007F:4E20" gives 0x4E20 = 20000. Any socket on that port
// counts, whatever its address or process. A missing table simply yields no rows.
bool udpPortBound(int port) {
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local;
            fields >> slot >> local;
            const auto colon = local.rfind(':');
            if (colon != std::string::npos && std::stoi(local.substr(colon + 1), nullptr, 16) == port) return true;
        }
    }
    return false;
}

ChildOptions programOptions(const std::string& exe, const fs::path& root, const fs::path& logDir,
                            std::vector<std::pair<std::string, std::string>> env) {
    std::error_code ec;
    fs::create_directories(logDir, ec);
    fs::create_directories(root / "run", ec);
    fs::permissions(root / "run", fs::perms::owner_all, ec);
    // The offscreen platform lets the program start without a display. XDG_RUNTIME_DIR points into
    // root/run, which was prepared with owner-only permissions just above.
    env.emplace_back("QT_QPA_PLATFORM", "offscreen");
    env.emplace_back("XDG_RUNTIME_DIR", (root / "run").string());
    ChildOptions o;
    o.args = {exe, "--root", root.string(), "--log"};
    o.env = environmentWith(env, {"ALSOFT_DRIVERS", "ALSOFT_CONF", "DISPLAY", "WAYLAND_DISPLAY"});
    o.stdoutFile = (logDir / "program.out").string();
    o.stderrFile = (logDir / "program.err").string();
    return o;
}

// The port is checked before the process state, so a port already bound by anything succeeds at
// once. A program that exits during start-up fails on the next 10 ms round instead of after the
// whole limit.
bool waitUntilListening(ChildProcess& program, int port, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!udpPortBound(port)) {
        if (!program.running() || Clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

namespace {

// CPU seconds (user and system) and resident memory of a process.
std::pair<double, int64_t> processUse(pid_t pid) {
    // The command name in parentheses may hold spaces or ')', so parsing starts after the last
    // ')'. Skipping ") " makes the first token field 3. Fields 14 and 15 are utime and stime in
    // clock ticks: 250 ticks at 100 per second gives 2.5 s. A vanished process leaves cpu at 0.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    double cpu = 0;
    const auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::stoll(f);
            if (i == 15) stime = std::stoll(f);
        }
        cpu = double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    int64_t rss = 0;
    // The line reads like "VmRSS:   12345 kB". stoll skips the leading blanks and stops before "
    // kB", so rss is in kB, and it stays 0 when the line is absent.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) rss = std::stoll(line.substr(6));
    return {cpu, rss};
}

// Waits for a line starting with `prefix` on the child's output (a pipe)
// and returns when it arrived; the pipe's text so far goes to *text.
std::optional<Clock::time_point> waitForLine(int fd, const std::string& prefix, std::chrono::milliseconds limit,
                                             std::string* text) {
    // A poll timeout or error just loops back to the clock check. The remaining time is clamped at
    // zero, so poll never gets a negative wait.
    const auto end = Clock::now() + limit;
    char buf[4096];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left.count()))) <= 0) continue;
        // The time is taken right after poll reports data and before the read, so the read's own
        // cost is not counted.
        const auto at = Clock::now();
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // End of file or a read error means the child closed its output before the prefix
        // appeared.
        if (n <= 0) return std::nullopt;
        text->append(buf, std::size_t(n));
        // The prefix is searched in all text gathered so far, so it is still found when it was
        // split across two reads.
        if (text->find(prefix) != std::string::npos) return at;
    }
    return std::nullopt;
}

// Everything coming through the pipe until the child closes it or the
// time is up.
void drain(int fd, std::chrono::milliseconds limit, std::string* text) {
    const auto end = Clock::now() + limit;
    char buf[4096];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // The 100 ms poll makes the deadline get checked at least that often, even while the child
        // is silent.
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return;
        text->append(buf, std::size_t(n));
    }
}

}  // namespace

PlayResult playDrive(PulseServer& server, const PlaySetup& setup) {
    PlayResult result;
    std::error_code ec;
    fs::create_directories(setup.logDir, ec);
    // Marking first makes underruns() count only what this play logs.
    server.markLog();

    // Recording starts before the program runs, so frame zero precedes any sound the program
    // makes. A monitor that delivers nothing fails the play here.
    SinkCapture capture(server, (setup.logDir / "parec.log").string(), setup.captureFragmentMs);
    if (!capture.start(&result.error)) {
        result.error += ": " + readFile(setup.logDir / "parec.log");
        return result;
    }

    // The clock starts before the launch, so programSeconds includes the program's start-up.
    const auto programStart = Clock::now();
    ChildProcess program(programOptions(setup.programExe, setup.root, setup.logDir, server.clientEnvironment()));
    // collect is run on every failure after the launch and at the end, so the program's output is
    // reported either way.
    auto collect = [&] {
        result.programOutput = readFile(setup.logDir / "program.out") + readFile(setup.logDir / "program.err");
    };
    if (!program.started()) {
        result.error = program.error();
        return result;
    }
    if (!waitUntilListening(program, setup.port, 20s)) {
        collect();
        result.error = "the program does not listen on port " + std::to_string(setup.port);
        return result;
    }
    std::this_thread::sleep_for(500ms);

    ChildOptions ro;
    // Merging stderr into the stdout pipe lets waitForLine see the sending line and keeps every
    // message of the tool in replayText.
    ro.args = {setup.replayExe, "--port", std::to_string(setup.port), setup.drive};
    ro.env = environmentWith({});
    ro.stdoutPipe = true;
    ro.stderrToStdout = true;
    ChildProcess replay(ro);
    if (!replay.started()) {
        result.error = replay.error();
        return result;
    }
    // The replay tool says it is sending right before its first datagram.
    std::string replayText;
    // The time returned is when the line arrived, and it stands for the moment of the first
    // datagram in expectedOffset below.
    const auto sent = waitForLine(replay.stdoutFd(), "ronkavox-replay: sending", 20s, &replayText);
    if (!sent) {
        result.error = "the replay tool did not start: " + replayText;
        return result;
    }
    // drain stops when the replay closes its output, or after the drive's length plus 60 s of
    // margin.
    drain(replay.stdoutFd(), setup.driveLength + 60s, &replayText);  // until it ends
    result.replayExit = replay.wait(30s);
    // The tail is recorded after the drive has ended, matching the tail given to renderReference.
    std::this_thread::sleep_for(setup.tail);

    // Sampled before SIGTERM, while the process still exists, so the figures cover its start up to
    // the end of the drive and tail.
    std::tie(result.programCpuSeconds, result.programResidentKb) = processUse(program.pid());
    result.programSeconds = std::chrono::duration<double>(Clock::now() - programStart).count();
    program.signal(SIGTERM);
    // programExit stays empty when the program has not ended within 20 s.
    result.programExit = program.wait(20s);
    collect();
    result.captureExit = capture.stop();
    result.capture = capture.samples();
    // Nanoseconds from frame zero to the sending line, times kRate, divided by 1e9. For 2.5 s that
    // is 2,500,000,000 * 44100 / 1e9 = 110250 frames. Multiplying first keeps the precision, and
    // the product fits in int64 for far longer plays.
    result.expectedOffset = std::chrono::duration_cast<std::chrono::nanoseconds>(*sent - capture.frameZeroTime()).count() *
                            PulseServer::kRate / 1'000'000'000;
    result.underruns = server.underruns();
    // Only the replay's exit decides error here. A program that did not end after SIGTERM shows
    // only in programExit.
    if (!result.replayExit || *result.replayExit != 0) result.error = "the replay tool failed: " + replayText;
    return result;
}

}  // namespace ronka::outputpath
