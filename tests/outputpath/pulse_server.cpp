/*
 * Runs a private pulseaudio process as a child of the test. The constructor picks where its log
 * goes. start launches it with a null sink (and optionally a second one) plus a unix socket inside
 * dir, then waits until that socket accepts connections. Clients reach it through
 * clientEnvironment, which points PULSE_SERVER at the socket and HOME into dir. markLog records
 * the log's current size so log() and underruns() see only text written after it. stop and the
 * destructor end the process with SIGTERM, then with SIGKILL.
 */
#include "pulse_server.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace ronka::outputpath {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Whether a client can connect to the server's socket yet.
bool accepts(const fs::path& socketPath) {
    // A successful connect means the protocol module is listening, and the probe socket is closed
    // at once. sun_path is zeroed by a{}, and strncpy keeps its last byte, so the path stays
    // terminated; a longer path is cut.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socketPath.c_str(), sizeof a.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The module line of a null sink at the test's rate and format.
std::string nullSink(const char* name, const char* description) {
    // nullSink(kSink, kSinkDescription) yields "module-null-sink sink_name=ronkatest
    // sink_properties=device.description=Ronkavox-Test-Sink rate=44100 channels=2 format=s16le".
    // The description is unquoted, so it must contain no spaces.
    return std::string("module-null-sink sink_name=") + name + " sink_properties=device.description=" + description +
           " rate=" + std::to_string(PulseServer::kRate) + " channels=2 format=s16le";
}

}  // namespace

PulseServer::PulseServer(fs::path dir, bool otherSink) : dir_(std::move(dir)), otherSink_(otherSink) {
    std::error_code ec;
    // The pid separates processes and the static serial separates servers within one process, so
    // no two instances write the same /dev/shm log.
    static int serial = 0;
    const fs::path shm = "/dev/shm";
    log_ = fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
               ? shm / ("ronka-pulse-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".log")
               : dir_ / "pulse.log";
}

PulseServer::~PulseServer() {
    if (process_ && process_->running()) stop(5s);
    std::error_code ec;
    // Only a log kept in /dev/shm is removed; a log inside dir stays with the test's folder.
    if (log_.parent_path() != dir_) fs::remove(log_, ec);
}

std::string PulseServer::address() const { return "unix:" + (dir_ / "native").string(); }

std::vector<std::pair<std::string, std::string>> PulseServer::clientEnvironment() const {
    // PULSE_SINK makes kSink the playback target. HOME and XDG_CONFIG_HOME inside dir keep a
    // client's cookie and configuration out of the real home.
    return {{"PULSE_SERVER", address()},
            {"PULSE_SINK", kSink},
            {"HOME", (dir_ / "home").string()},
            {"XDG_CONFIG_HOME", (dir_ / "home" / ".config").string()}};
}

bool PulseServer::start(std::string* error) {
    const std::string exe = findInPath("pulseaudio");
    if (exe.empty()) {
        if (error) *error = "pulseaudio is not installed (scripts/setup.sh installs it)";
        return false;
    }
    std::error_code ec;
    for (const char* sub : {"home", "run"}) fs::create_directories(dir_ / sub, ec);
    fs::permissions(dir_ / "run", fs::perms::owner_all, ec);
    // Removing an old socket keeps accepts() from succeeding through a leftover file before the
    // new server is up.
    fs::remove(dir_ / "native", ec);

    ChildOptions o;
    o.args = {exe,
              "-n",  // no default script: only the modules below
              "--daemonize=no",
              "--system=no",
              "--use-pid-file=no",
              "--exit-idle-time=-1",
              // As a desktop's server runs by default: its sink threads at
              // real-time priority, the rest at a raised one.
              "--realtime=yes",
              "--high-priority=yes",
              "--log-target=file:" + log_.string(),
              "--log-level=debug",  // underruns are logged at debug level
              "--log-time=yes",
              "-L",
              nullSink(kSink, kSinkDescription),
              "-L",
              "module-native-protocol-unix auth-anonymous=1 socket=" + (dir_ / "native").string()};
    if (otherSink_) o.args.insert(o.args.end(), {"-L", nullSink(kOtherSink, kOtherSinkDescription)});
    o.env = environmentWith({{"HOME", (dir_ / "home").string()},
                             {"XDG_CONFIG_HOME", (dir_ / "home" / ".config").string()},
                             {"XDG_RUNTIME_DIR", (dir_ / "run").string()}},
                            {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "DBUS_SESSION_BUS_ADDRESS",
                             "DISPLAY"});
    o.stderrFile = (dir_ / "pulse.err").string();
    process_ = std::make_unique<ChildProcess>(o);
    if (!process_->started()) {
        if (error) *error = process_->error();
        return false;
    }
    // The loop stops as soon as the process exits, so a server that dies at start-up is reported
    // without waiting the whole 15 s.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!process_->running()) break;
        if (accepts(dir_ / "native")) return true;
        std::this_thread::sleep_for(20ms);
    }
    if (error) {
        std::ifstream err(dir_ / "pulse.err");
        const std::string text{std::istreambuf_iterator<char>(err), {}};
        *error = "the PulseAudio server did not come up: " + text + log();
    }
    // A server that came up too slowly is ended, so no half-started process outlives a failed
    // start.
    stop(5s);
    return false;
}

bool PulseServer::running() { return process_ && process_->running(); }

std::optional<int> PulseServer::stop(std::chrono::milliseconds limit) {
    if (!process_) return std::nullopt;
    process_->signal(SIGTERM);
    // rc is the exit code after SIGTERM. After a kill it stays empty, even though the process was
    // ended.
    auto rc = process_->wait(limit);
    if (!rc) {
        process_->signal(SIGKILL);
        process_->wait(5s);
    }
    return rc;
}

std::string PulseServer::log() const {
    std::ifstream in(log_, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // A mark beyond the current size, as after the log file was replaced, gives an empty string.
    return logMark_ < text.size() ? text.substr(logMark_) : std::string{};
}

void PulseServer::markLog() {
    std::error_code ec;
    const auto size = fs::file_size(log_, ec);
    // A log that does not exist yet sets the mark to 0, so everything it later holds is counted.
    logMark_ = ec ? 0 : static_cast<std::size_t>(size);
}

int PulseServer::underruns() const {
    const std::string text = log();
    int n = 0;
    // Each search starts one character after the previous hit, so every occurrence in the marked
    // part of the log is counted once.
    for (std::size_t at = text.find("underrun of '"); at != std::string::npos; at = text.find("underrun of '", at + 1))
        ++n;
    return n;
}

}  // namespace ronka::outputpath
