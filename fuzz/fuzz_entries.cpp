/*
 * Looks up fuzz targets by name and reports failed checks: an installed handler sees the message
 * first, then it goes to stderr and the process aborts.
 */
#include "fuzz_entries.h"

#include <cstdio>
#include <cstdlib>

namespace ronka::fuzz {

namespace {
CheckFailureHandler& handler() {
    static CheckFailureHandler h;
    return h;
}
}  // namespace

const Target* findTarget(std::string_view name) {
    for (const Target& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

void setCheckFailureHandler(CheckFailureHandler h) { handler() = std::move(h); }

void checkFailed(const char* condition, const char* file, int line) {
    const std::string message = std::string(file) + ":" + std::to_string(line) + ": check failed: " + condition;
    // The abort below is skipped only when the handler leaves by throwing.
    if (handler()) handler()(message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

}  // namespace ronka::fuzz
