/*
 * Provides the Linux way to list this process's threads and to move one to round-robin real-time
 * scheduling. Thread ids come from /proc/self/task and go straight to sched_setscheduler, which on
 * Linux acts on the one thread with that id.
 */
#include "audio/thread_priority.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ronka::audio {

std::vector<ThreadId> processThreads() {
    std::vector<ThreadId> ids;
    std::error_code ec;
    // The error_code overload turns an unreadable directory into an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long long id = std::strtoll(name.c_str(), &end, 10);
        if (end && *end == '\0' && id > 0) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool raiseToRealtime(ThreadId thread, std::string* error) {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    // A process the thread starts runs at normal priority again.
    if (sched_setscheduler(static_cast<pid_t>(thread), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

}  // namespace ronka::audio
