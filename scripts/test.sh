#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest, then runs it
# once more built with the address and undefined-behaviour sanitizers, then
# the Windows cross-build of the toolkit-free core and its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
bash scripts/sanitize.sh
bash scripts/test-windows.sh
