#include "ui/qt/process_guard.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace ronka::ui {

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

// A folder only the user can write to: the user's own, a real folder (not a
// link to one), with no write permission for anyone else.
bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the folder `path` in `parent` (made too where it is missing) and
// leaves it a folder of the user's own with mode 0700. False with the reason
// when it cannot.
bool makePrivateFolder(const std::string& parent, const std::string& path, std::string& why) {
    for (const std::string& folder : {parent, path}) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            why = folder + ": " + reason(errno);
            return false;
        }
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        why = path + ": not a folder of the user's own";
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        why = path + ": " + reason(errno);
        return false;
    }
    return true;
}

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

// Where the lock file lives: the runtime folder the session gives the user
// (private by definition, emptied at logout); without a usable one, a folder
// of the program's in the user's cache folder. Never the shared temporary
// folder, where anyone could put a file or a link in its place first.
std::string lockFolder(std::string& why) {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && isPrivateFolder(runtime)) return runtime;
    std::string cache = environment("XDG_CACHE_HOME");
    if (cache.empty()) {
        std::string home = environment("HOME");
        const passwd* pw = home.empty() ? ::getpwuid(::geteuid()) : nullptr;
        if (pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
        if (home.empty()) {
            why = "no runtime, cache or home folder";
            return {};
        }
        cache = home + "/.cache";
    }
    const std::string folder = cache + "/ronkavox";
    return makePrivateFolder(cache, folder, why) ? folder : std::string();
}

int openLockFile(const std::string& path) {
    // Never through a link; created private.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

SingleInstance::SingleInstance() {
    const std::string folder = lockFolder(problem_);
    if (folder.empty()) return;
    path_ = folder + "/ronkavox.lock";

    int fd = openLockFile(path_);
    if (fd < 0) {
        // Something that cannot be opened is in the lock's place (a file
        // without permissions, a link): it holds no lock, so it goes.
        ::unlink(path_.c_str());
        fd = openLockFile(path_);
    }
    if (fd < 0) {
        problem_ = path_ + ": " + reason(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            first_ = false;
        } else {
            problem_ = path_ + ": " + reason(err);
        }
        return;
    }
    // The number of the process that holds the lock, for whoever looks; it
    // decides nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto n = ::write(fd, pid.data(), pid.size());
    }
    handle_ = fd;
}

SingleInstance::~SingleInstance() {
    // Closing drops the lock. The file stays: removing it could let a copy
    // that opened it just before lock a file no one else will ever see.
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int g_signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], buf, sizeof buf);
        if (onSignal_) onSignal_();
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (int sig : kSignals) signal(sig, SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : g_signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace ronka::ui
