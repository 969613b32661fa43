#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Ronkavox.
# Safe to run again: it only calls apt-get when something is missing.
#
#   bash scripts/setup.sh            what the build, the program and the tests need
#   bash scripts/setup.sh fuzz       that, and clang with libFuzzer for scripts/fuzz.sh
#   bash scripts/setup.sh package    that, and what builds and checks the .deb
#                                    (scripts/package.sh)
#   bash scripts/setup.sh --windows  the Windows cross-build and its test run under
#                                    Wine (scripts/test-windows.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libxcb1-dev
  libopenal-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sox xvfb xdotool
  pulseaudio pulseaudio-utils
  # The installed program's files: the scalable icon (Qt SVG), the manual
  # pages (help2man), and the checks of the desktop entry and the metainfo
  # that the suite runs.
  qt6-svg-dev help2man desktop-file-utils appstream
)
# MinGW-w64 with the posix thread model (std::thread, std::mutex), Wine to
# run the tests, and GoogleTest's sources to build it with MinGW.
windows_packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix
  wine64
  googletest
)

case "${1:-}" in
  "") ;;
  fuzz)
    # libFuzzer and the sanitizer runtimes of clang come with libclang-rt.
    packages+=(clang libclang-rt-14-dev) ;;
  package)
    # CPack's Debian generator finds the dependencies with dpkg-shlibdeps
    # (dpkg-dev) and needs `file` for that; lintian checks the result.
    packages+=(dpkg-dev file lintian) ;;
  --windows) packages=("${windows_packages[@]}") ;;
  *) echo "usage: setup.sh [fuzz|package|--windows]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
