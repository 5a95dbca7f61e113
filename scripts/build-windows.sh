#!/usr/bin/env bash
# Builds the Windows program on Linux: build-windows/pinchart.exe (64-bit,
# linked statically, so it needs no DLL beyond Windows' own, with its version
# resource and manifest) and build-windows/pinchart-<version>-windows-x86_64.zip
# with a text on how to run it. The build checks the program before it packs
# it (packaging/windows/check-exe.sh). The zip's entries take the time of the
# last commit unless SOURCE_DATE_EPOCH names one. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh g++-mingw-w64-x86-64-posix zip
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DPINCHART_TESTS=OFF -DPINCHART_WERROR=ON >/dev/null
cmake --build build-windows
ls -l build-windows/pinchart.exe build-windows/pinchart-*-windows-x86_64.zip
