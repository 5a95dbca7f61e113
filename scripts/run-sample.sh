#!/usr/bin/env bash
# Builds pinchart and makes the two charts from the sample picture. The
# program runs in build/sample-run/work, so the charts land in build/sample-run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target pinchart

run=build/sample-run
mkdir -p "$run/work"
cp sample/Tarvelin.bmp "$run/work/"
(cd "$run/work" && ../../src/chart/pinchart)
echo "Charts:"
ls -l "$run"/*.bmp
