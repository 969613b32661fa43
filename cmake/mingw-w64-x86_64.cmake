# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, for std::thread and std::mutex):
#
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DRONKA_CORE_ONLY=ON
#
# scripts/test-windows.sh does that and runs the tests under Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RONKA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RONKA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RONKA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RONKA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RONKA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that need no compiler run-time DLLs beside them, on Windows as
# under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests (and test discovery) run the programs under Wine where it is
# installed.
find_program(RONKA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(RONKA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RONKA_WINE})
endif()
