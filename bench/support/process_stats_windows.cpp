/*
 * Uses the working set as resident memory and the process handle count as open files; a failed
 * call leaves its figure at zero.
 */
#include "process_stats.h"

#include <windows.h>
#include <psapi.h>

namespace ronka::bench {

ProcessStats processStats() {
    ProcessStats s;
    PROCESS_MEMORY_COUNTERS pmc{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc))
        s.residentBytes = static_cast<int64_t>(pmc.WorkingSetSize);
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles)) s.openFiles = static_cast<int>(handles);
    return s;
}

}  // namespace ronka::bench
