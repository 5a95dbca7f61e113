#!/usr/bin/env bash
# Builds the Debian package from debian/ into build-deb/ and checks it with
# lintian, which must find no error and no warning. Run as root on a fresh
# Debian machine, it first installs the packaging tools and the build's own
# dependencies (those debian/control names).
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
updated=false
apt_install() {
    $updated || "${sudo[@]}" apt-get update -qq
    updated=true
    "${sudo[@]}" apt-get "$@" >/dev/null
}

# dpkg-dev builds the package and reads debian/; debhelper runs debian/rules;
# lintian checks the result against Debian's policy.
tools=(build-essential dpkg-dev debhelper lintian)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_install install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    echo "Installing the build dependencies of debian/control"
    apt_install build-dep -y -qq --no-install-recommends ./
fi

version="$(dpkg-parsechangelog -S Version)"
project_version="$(sed -n 's/^project(pinchart VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)"
if [ "${version%-*}" != "$project_version" ]; then
    echo "debian/changelog is at $version, CMakeLists.txt at $project_version: add a changelog entry"
    exit 1
fi
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
# The package's file times come from the changelog's entry, whatever time the
# caller gives the other release files.
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -S Timestamp)"
export SOURCE_DATE_EPOCH

# dpkg-buildpackage leaves its results beside the tree it builds, so the
# tree is a copy inside build-deb/, without the builds and the repository.
out=build-deb
tree="$out/pinchart-$version"
rm -rf "$out"
mkdir -p "$tree"
tar --exclude=./.git --exclude='./build*' -cf - . | tar -xf - -C "$tree"
# As many jobs as CMake's builds take, where CMAKE_BUILD_PARALLEL_LEVEL says.
(cd "$tree" && dpkg-buildpackage -b -us -uc -j"${CMAKE_BUILD_PARALLEL_LEVEL:-auto}") >"$out/build.log" 2>&1 || {
    tail -n 60 "$out/build.log"
    echo "The package build failed (log: $out/build.log)."
    exit 1
}

deb="$out/pinchart_${version}_${arch}.deb"
echo "Built $deb"
# Informational tags are shown; an error or a warning fails the run.
lintian --display-info --fail-on error,warning "$out/pinchart_${version}_${arch}.changes"
echo "lintian: no errors, no warnings"
# The installed README's links lead to pages that the package installs.
rm -rf "$out/unpacked"
dpkg-deb -x "$deb" "$out/unpacked"
find "$out/unpacked/usr/share/doc/pinchart" -name '*.md' -exec tests/release/doc_links.sh {} +
echo "The installed pages' links lead to installed files"
