#!/usr/bin/env bash
# Builds the Windows program on Linux: build-windows/pinchart.exe (64-bit,
# linked statically, so it needs no DLL beyond Windows' own) and
# build-windows/pinchart-<version>-windows-x86_64.zip with a text on how to
# run it. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh g++-mingw-w64-x86-64-posix
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DPINCHART_TESTS=OFF -DPINCHART_WERROR=ON >/dev/null
cmake --build build-windows

# Windows' own DLLs only: anything else would have to travel with the program.
dlls="$(x86_64-w64-mingw32-objdump -p build-windows/pinchart.exe | sed -n 's/^[[:space:]]*DLL Name: //p')"
if grep -viqE '^(kernel32|user32|gdi32|advapi32|msvcrt|shell32|ole32|api-ms-win-.*)\.dll$' <<<"$dlls"; then
    echo "pinchart.exe needs a DLL that Windows does not have:" $dlls
    exit 1
fi
ls -l build-windows/pinchart.exe build-windows/pinchart-*-windows-x86_64.zip
