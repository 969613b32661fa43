#include "engine/random_source.h"

#include <chrono>

namespace ronka::engine {

uint64_t SeededRandom::clockSeed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

double SeededRandom::next() {
    // The top 53 bits scaled by 2^-53: never reaches 1.
    return static_cast<double>(gen_() >> 11) * 0x1.0p-53;
}

}  // namespace ronka::engine
