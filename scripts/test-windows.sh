#!/usr/bin/env bash
# Cross-builds the parts of Ronkavox that need neither Qt nor OpenAL Soft
# nor libsndfile (core, telemetry, sound sets, engine, the program's state
# and the windows' rules, the drive tools) for 64-bit Windows with Debian's
# MinGW-w64, GoogleTest included, and runs their tests under Wine.
#
# The build goes to build-windows/ (RONKA_WINDOWS_BUILD_DIR to change it);
# Wine keeps its private configuration in build-windows/wine. No display is
# needed and no Wine dialog waits for an answer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --windows

build=${RONKA_WINDOWS_BUILD_DIR:-build-windows}
cmake -S . -B "$build" -G Ninja --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRONKA_CORE_ONLY=ON \
    -DRONKA_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
cmake --build "$build" -j "$(nproc)"

wine=$(sed -n 's/^RONKA_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "test-windows: no Wine to run the tests with" >&2
    exit 1
fi
export WINEPREFIX="$(cd "$build" && pwd)/wine"
export WINEDEBUG=-all
# No Mono or Gecko installer: nothing here needs .NET or HTML.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver="$(dirname "$wine")/wineserver"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "test-windows: preparing Wine in $WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$wineserver" -w  # until the server of the first start has ended
fi
# One Wine server for the whole run instead of one per test program (a
# server left running for this prefix serves as well), with Wine's own
# services started now: started by a test, they would keep its output open
# and CTest waiting for its end.
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

results="$build/test-results"
rm -rf "$results"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?

# Every suite is one CTest test; count their cases from GoogleTest's reports.
total=0 failed=0 skipped=0
for xml in "$results"/*.xml; do
    [ -f "$xml" ] || continue
    line=$(grep -m1 '<testsuites ' "$xml")
    attr() { sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p" <<<"$line"; }
    total=$((total + $(attr tests) - $(attr disabled)))
    failed=$((failed + $(attr failures) + $(attr errors)))
    skipped=$((skipped + $(grep -c 'result="skipped"' "$xml" || true)))
done
echo "Windows tests under Wine: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
exit "$status"
