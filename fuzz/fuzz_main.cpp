// A libFuzzer program for one entry of fuzz_entries.h, chosen by
// RONKA_FUZZ_TARGET at build time.

#include <cstddef>
#include <cstdint>

#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const ronka::fuzz::Entry entry = ronka::fuzz::findTarget(RONKA_FUZZ_TARGET)->run;
    entry({data, size});
    return 0;
}
