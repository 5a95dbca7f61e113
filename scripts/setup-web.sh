#!/usr/bin/env bash
# Installs, from Debian's packages, what the browser build and its tests need
# beyond scripts/setup.sh, and the source package of the FreeType that the
# Linux program links, so that the page draws its glyphs with the same code.
set -euo pipefail
cd "$(dirname "$0")/.."

# emscripten compiles to WebAssembly; dpkg-dev unpacks and patches a source
# package; fonts-dejavu-core holds the faces that the page carries; googletest
# is built with emcc for the tests under Node; esbuild bundles the page's
# modules into one script, which a page opened from disk can load; fonttools
# cuts the faces down to the glyphs that the charts can draw; chromium and
# firefox-esr run the page's tests; zip packs the page. Node and npm are
# Debian's unless this machine has its own.
extra=(emscripten dpkg-dev fonts-dejavu-core googletest esbuild fonttools chromium firefox-esr zip)
command -v node >/dev/null || extra+=(nodejs)
command -v npm >/dev/null || extra+=(npm)
scripts/setup.sh "${extra[@]}"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The source of the FreeType version installed, fetched once into build-web/.
version="$(dpkg-query -W -f='${source:Version}' libfreetype-dev)"
source_dir=build-web/freetype-source
[ -f "$source_dir/.version" ] && [ "$(cat "$source_dir/.version")" = "$version" ] && exit 0

# A list of Debian's source packages of our own, beside the others, when apt
# knows none.
if ! apt-get source --print-uris -qq "freetype=$version" >/dev/null 2>&1; then
    "${sudo[@]}" tee /etc/apt/sources.list.d/pinchart-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    echo "Added /etc/apt/sources.list.d/pinchart-deb-src.sources (Debian's source lists) to apt's" \
        "sources; to undo: rm it, then apt-get update"
fi

rm -rf "$source_dir"
mkdir -p "$source_dir"
# apt-get source unpacks with dpkg-source, which applies Debian's patches.
(cd "$source_dir" && apt-get source -qq --only-source "freetype=$version" >/dev/null)
echo "$version" >"$source_dir/.version"
