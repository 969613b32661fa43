/*
 * Provides the Windows way to list this process's threads and to raise one. Threads come from a
 * system-wide Toolhelp snapshot, keeping those this process owns. A thread is raised to
 * time-critical priority through a handle opened only to set its information.
 */
#include "audio/thread_priority.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

namespace ronka::audio {

std::vector<ThreadId> processThreads() {
    std::vector<ThreadId> ids;
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize holds the structure's size first.
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snap, &entry); more; more = Thread32Next(snap, &entry))
        if (entry.th32OwnerProcessID == self) ids.push_back(entry.th32ThreadID);
    CloseHandle(snap);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool raiseToRealtime(ThreadId thread, std::string* error) {
    const HANDLE h = OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(thread));
    const bool ok = h && SetThreadPriority(h, THREAD_PRIORITY_TIME_CRITICAL);
    if (h) CloseHandle(h);
    if (!ok && error) *error = "SetThreadPriority failed (" + std::to_string(GetLastError()) + ")";
    return ok;
}

}  // namespace ronka::audio
