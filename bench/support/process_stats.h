#pragma once
// What a long run watches of its own process: resident memory and open
// files (handles on Windows).

#include <cstdint>

namespace ronka::bench {

struct ProcessStats {
    int64_t residentBytes = 0;
    int openFiles = 0;
};

ProcessStats processStats();

}  // namespace ronka::bench
