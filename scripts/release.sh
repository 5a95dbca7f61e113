#!/usr/bin/env bash
# Makes every release file of the commit checked out into build-release-files/:
# the Debian package (scripts/package-deb.sh), the Windows zip
# (scripts/build-windows.sh) and the page's zip (scripts/build-web.sh), with
# their SHA256SUMS. The same commit gives the same bytes on any machine of the
# same Debian release: scripts/check-reproducible.sh shows it. Run as root on a
# fresh Debian machine, it first installs what the builds need.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

# A release is a commit: changes that no commit holds would give files that
# no one can make again.
if git rev-parse --git-dir >/dev/null 2>&1 && [ -n "$(git status --porcelain)" ]; then
    git status --short
    echo "The tree has changes that no commit holds: commit them, or stash them, first."
    exit 1
fi

version="$(sed -n 's/^project(pinchart VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)"
out=build-release-files
rm -rf "$out"
mkdir -p "$out"

scripts/package-deb.sh
cp build-deb/pinchart_*.deb "$out/"
scripts/build-windows.sh
cp "build-windows/pinchart-$version-windows-x86_64.zip" "$out/"
scripts/build-web.sh
cp "build-web/pinchart-$version-web.zip" "$out/"

(cd "$out" && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "Release files in $out/:"
cat "$out/SHA256SUMS"
