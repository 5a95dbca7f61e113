#!/usr/bin/env bash
# Builds the Windows program on Linux: build-windows/pinchart.exe (64-bit,
# linked statically, so it needs no DLL beyond Windows' own, with its version
# resource and manifest) and build-windows/pinchart-<version>-windows-x86_64.zip
# with a text on how to run it and the sample picture. The build checks the
# program before it packs it (packaging/windows/check-exe.sh). The zip's
# entries take the time of the last commit unless SOURCE_DATE_EPOCH names one.
# Installs what it needs first: the cross compiler and zip, no Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh g++-mingw-w64-x86-64-posix zip
# CMake reads the tool chain at a build folder's first configure only, and
# warns that a tool chain named again went unused.
toolchain=()
[ -f build-windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build-windows -G Ninja "${toolchain[@]}" -DPINCHART_TESTS=OFF -DPINCHART_WERROR=ON >/dev/null
cmake --build build-windows
ls -l build-windows/pinchart.exe build-windows/pinchart-*-windows-x86_64.zip
