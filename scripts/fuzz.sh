#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz and runs each of
# them for SECONDS (default 60), one after the other:
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: datagram set_file settings_file drive_file wav port_text (all by
# default). Each starts from its seeds in fuzz/corpus/TARGET and keeps what
# it finds in build-fuzz/corpus/TARGET for the next run. An input that
# crashes, leaks, hangs or fails a check lands in build-fuzz/crashes/TARGET/
# and makes the script fail: fix the fault, then copy the input to
# fuzz/regressions/TARGET/ so that the test suite keeps feeding it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: bash scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
    exit 2
fi
if [ $# -gt 0 ]; then shift; fi
all=(datagram set_file settings_file drive_file wav port_text)
targets=("${@:-${all[@]}}")
for t in "${targets[@]}"; do
    [[ " ${all[*]} " == *" $t "* ]] || { echo "fuzz: no target '$t' (${all[*]})" >&2; exit 2; }
done

bash scripts/setup.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRONKA_FUZZ=ON -DRONKA_BUILD_TESTS=OFF -DRONKA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}" -j "$(nproc)"

# OpenAL Soft quiet; a report of the sanitizers ends the run as a crash.
export ALSOFT_LOGLEVEL=0
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t
    crashes=build-fuzz/crashes/$t
    log=build-fuzz/logs/$t.log
    mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
    echo "fuzz: $t for ${seconds} s"
    # New inputs go to the first folder; the seeds in the repository stay as they are.
    if ./build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" | tr '\n' ' '
        grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1
    else
        echo "fuzz: $t FAILED, see $log; inputs in $crashes:"
        ls "$crashes"
        failed+=("$t")
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: failures in ${failed[*]}"
    exit 1
fi
echo "fuzz: no failures"
