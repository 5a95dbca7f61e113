#!/usr/bin/env bash
# Builds pinchart, without its tests, and makes the two charts from the sample
# picture. It installs only what building and running the program needs. The
# program runs in build-sample/sample-run/work, so the charts land in
# build-sample/sample-run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build-sample -G Ninja -DPINCHART_TESTS=OFF >/dev/null
cmake --build build-sample --target pinchart

run=build-sample/sample-run
mkdir -p "$run/work"
cp sample/Tarvelin.bmp "$run/work/"
(cd "$run/work" && ../../pinchart)
echo "Charts:"
ls -l "$run"/*.bmp
