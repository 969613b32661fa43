/*
 * Starts a program with posix_spawn and tracks it until it is reaped. environmentWith builds the
 * whole environment that ChildOptions carries. findInPath turns a bare name into the path the
 * constructor needs, because args[0] is passed to posix_spawn as a path and no PATH search is
 * done. The constructor either records a pid, plus the pipe's read end when asked, or leaves pid
 * -1 with error_ set. wait caches the exit status in exit_, and signal, running and the destructor
 * check exit_ before touching the pid again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace ronka::outputpath {

// Entries whose names are in `set` are left out of the copy and appended at the end in the order
// of `set`; names in `removed` are left out. An entry without '=' uses the whole entry as its
// name, since find returns npos.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set,
                                         const std::vector<std::string>& removed) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const auto& kv) { return kv.first == name; });
        const bool dropped = std::find(removed.begin(), removed.end(), name) != removed.end();
        if (!replaced && !dropped) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

ChildProcess::ChildProcess(const ChildOptions& options) {
    if (options.args.empty()) {
        error_ = "no program to start";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (options.stdoutPipe) {
        // O_CLOEXEC keeps both ends out of the child; the dup2 below gives the child a new fd 1
        // without that flag, so only its stdout refers to the pipe.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            error_ = std::string("pipe: ") + std::strerror(errno);
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else {
        const std::string out = options.stdoutFile.empty() ? "/dev/null" : options.stdoutFile;
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const std::string err = options.stderrFile.empty() ? "/dev/null" : options.stderrFile;
    // This dup2 runs after the stdout action, so fd 2 follows whatever fd 1 has become, whether a
    // file or the pipe.
    if (options.stderrToStdout)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv;
    for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : options.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // Its own process group, so that a terminal's Ctrl-C reaches the
    // measurement, which then ends its children in order.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);

    const int rc = ::posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end on success and failure alike, so reads on stdoutFd() reach
    // end of file once every holder of the child's fd 1 has exited.
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    if (rc != 0) {
        pid_ = -1;
        error_ = options.args[0] + ": " + std::strerror(rc);
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        return;
    }
    stdoutFd_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exit_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (stdoutFd_ >= 0) ::close(stdoutFd_);
}

void ChildProcess::signal(int sig) const {
    if (pid_ > 0 && !exit_) ::kill(pid_, sig);
}

// A zero limit makes wait a single non-blocking poll, which also reaps the child and caches its
// exit.
bool ChildProcess::running() { return pid_ > 0 && !wait(std::chrono::milliseconds(0)); }

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
    if (exit_ || pid_ <= 0) return exit_;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A child ended by a signal reports 128 plus the signal, e.g. 137 for SIGKILL (9).
            exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exit_;
        }
        // EINTR goes round again; any other waitpid failure is cached as -1, so later calls return
        // it at once.
        if (r < 0 && errno != EINTR) {
            exit_ = -1;
            return exit_;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The `<=` lets the text after the last colon count as a directory too; an empty entry yields
    // the bare name, checked against the working directory. Example: "/a:/b" tries /a, then /b (at
    // 3, end 5), then stops at 6.
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(at, end - at)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        at = end + 1;
    }
    return {};
}

}  // namespace ronka::outputpath
