#pragma once
// A program started by a test or a measurement: its own environment, its
// output into files or a pipe, signals, and a wait that never hangs.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ronka::outputpath {

// The current environment with some variables set and others removed.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set,
                                         const std::vector<std::string>& removed = {});

struct ChildOptions {
    std::vector<std::string> args;  // args[0]: the program's path
    std::vector<std::string> env;   // the whole environment
    std::string stdoutFile;         // empty: /dev/null (unless stdoutPipe)
    bool stdoutPipe = false;        // the parent reads stdoutFd()
    std::string stderrFile;         // empty: /dev/null
    bool stderrToStdout = false;    // both into stdout's place
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }
    int stdoutFd() const { return stdoutFd_; }

    void signal(int sig) const;
    bool running();
    // The exit code (128 + signal when a signal ended it), or nothing when
    // it still runs after `limit`.
    std::optional<int> wait(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::optional<int> exit_;
    std::string error_;
};

// The first file of that name in PATH; empty when there is none.
std::string findInPath(const std::string& name);

}  // namespace ronka::outputpath
