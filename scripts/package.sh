#!/usr/bin/env bash
# Builds the Debian package of Ronkavox into build-package/ and checks it
# with lintian (which fails on any error). Install it with
#   sudo apt install ./build-package/ronkavox_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package

# Only what is installed is built: no tests, no benchmarks. The compiler
# flags are those of ./build, so a compiler cache serves both.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRONKA_BUILD_TESTS=OFF -DRONKA_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j "$(nproc)"
rm -f build-package/ronkavox_*.deb
cpack --config build-package/CPackConfig.cmake -B build-package >/dev/null
deb=$(ls build-package/ronkavox_*.deb)
lintian --fail-on error "$deb"
echo "package: $deb"
