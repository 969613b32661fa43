/*
 * Fills the stats from the process's own /proc entries; a figure that cannot be read stays zero.
 */
#include "process_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace ronka::bench {

ProcessStats processStats() {
    ProcessStats s;
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    // The second statm field counts pages, hence the page size factor.
    if (statm >> size >> resident) s.residentBytes = resident * ::sysconf(_SC_PAGESIZE);
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++s.openFiles;
    return s;
}

}  // namespace ronka::bench
