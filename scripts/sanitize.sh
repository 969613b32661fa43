#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included) into ./build-asan and runs it there. The
# first report of either ends the program that made it, which fails its
# test. LeakSanitizer runs too, without suppressions: Qt, OpenAL Soft and
# libsndfile leave nothing behind that it reports. Benchmarks are left out:
# the suite does not need them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# strict_string_checks stays off: it calls a legal strndup() of a string
# without a terminating NUL an overflow (libxkbcommon does that when Qt
# connects to an X server).
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRONKA_SANITIZE=ON -DRONKA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 600
