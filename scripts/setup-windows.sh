#!/usr/bin/env bash
# Installs, from Debian's packages, what the Windows build and its tests need
# beyond scripts/setup.sh: kept apart so that a Linux-only setup stays quick.
set -euo pipefail
cd "$(dirname "$0")/.."

# The MinGW-w64 cross compiler in its POSIX-threads variant (std::thread);
# googletest's sources, built with that compiler for the Windows tests; Wine
# (wine64 runs 64-bit programs) to run them; fonts-wine for Wine's own Tahoma,
# the face that the Windows default face resolves to; zip packs the program.
exec scripts/setup.sh g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine zip
