#!/usr/bin/env bash
# Builds the page: build-web/pinchart-web/, index.html and the files it uses:
# the program as WebAssembly, its faces (cut down to the charts' glyphs) and
# their licence, the sample, the icons and the service worker; and
# build-web/pinchart-<version>-web.zip of that folder, the same bytes from the
# same commit. Installs what it needs first. With --tests, also builds the
# platform-neutral tests for Node.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=OFF
[ "${1:-}" = --tests ] && tests=ON

scripts/setup-web.sh
out="$PWD/build-web"
jobs=8

# emcc runs its own parts, and the tests, with the node found on the path,
# whatever node its Debian configuration names: a configuration of the
# build's own, with the cache of the Debian package's prebuilt libraries.
node="$(command -v node)"
mkdir -p "$out"
cat >"$out/emscripten-config" <<CONFIG
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '$node'
CACHE = '/usr/share/emscripten/cache'
FROZEN_CACHE = True
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
CONFIG
export EM_CONFIG="$out/emscripten-config"

# FreeType from Debian's patched source, with the options of Debian's build
# that apply to a static library without system libraries: neither bzip2 nor
# HarfBuzz, as Debian builds it; PNG and Brotli (colour bitmaps and WOFF2,
# which the carried faces do not use) have no WebAssembly build here; gzip
# through FreeType's own copy of zlib. Only the modules that the program uses
# (web/freetype/ftmodule.h, which the build's own include folder puts before
# the source's list). Built once per source version and module list.
ft_source="$(find "$out/freetype-source" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*')"
ft_prefix="$out/freetype"
ft_stamp="$(cat "$out/freetype-source/.version") $(sha256sum web/freetype/ftmodule.h | cut -c1-16)"
if [ ! -f "$ft_prefix/.version" ] || [ "$(cat "$ft_prefix/.version")" != "$ft_stamp" ]; then
    rm -rf "$out/freetype-build" "$ft_prefix"
    mkdir -p "$out/freetype-build/include/freetype/config"
    cp web/freetype/ftmodule.h "$out/freetype-build/include/freetype/config/"
    emcmake cmake -S "$ft_source" -B "$out/freetype-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$ft_prefix" -DBUILD_SHARED_LIBS=OFF \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_ZLIB=OFF -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON >"$out/freetype-configure.log"
    cmake --build "$out/freetype-build" -j "$jobs" >"$out/freetype-build.log"
    cmake --install "$out/freetype-build" >/dev/null
    echo "$ft_stamp" >"$ft_prefix/.version"
fi

# The program, and with --tests the platform-neutral tests, for WebAssembly.
export NODE_PATH=/usr/share/nodejs  # Debian's acorn, for emcc's own parts under any node
emcmake cmake -S . -B "$out/wasm" -G Ninja -DPINCHART_WERROR=ON -DPINCHART_TESTS="$tests" \
    -DPINCHART_FREETYPE_PREFIX="$ft_prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="$node" >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }
cmake --build "$out/wasm" -j "$jobs" >"$out/build.log" || { cat "$out/build.log"; exit 1; }

# The page's folder and its zip.
version="$(sed -n 's/^project(pinchart VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
page="$out/pinchart-web"
faces=/usr/share/fonts/truetype/dejavu
rm -rf "$page"
mkdir -p "$page"
cp web/style.css web/manifest.webmanifest "$out/wasm/pinchart.wasm" "$page/"
cat web/src/align/align.css >>"$page/style.css"  # the aligner's styles join the page's
# The faces cut down to the glyphs that the charts can draw: the digits of the
# pin numbers, the letters of the colour codes, the captions and the letter
# that the caption's height is measured on; every kept glyph keeps its
# outline, metrics and hinting, so that the charts are drawn as from the
# whole faces.
chart_text='0123456789 BGKNOPRSUWY EU3 to EU2 VVC MPI X'
for face in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    pyftsubset "$faces/$face" --text="$chart_text" --output-file="$page/$face" --glyph-names --hinting \
        --layout-features='*' --notdef-glyph --notdef-outline --name-IDs='*' --name-languages='*' \
        --name-legacy --legacy-kern --no-prune-unicode-ranges --drop-tables= 2>"$out/subset.log" \
        || { cat "$out/subset.log"; exit 1; }
done
gzip -9n <sample/Tarvelin.bmp >"$page/sample.bmp.gz"
"$node" web/icons.js "$page"
# The worker, the carried scripts for a page opened from disk, page.js (the
# page's modules as one classic script: a page opened from disk may load no
# module), index.html and the service worker.
cp LICENSE "$page/LICENSE.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$page/LICENSE-DejaVu.txt"
# The pin places, wires and captions, as the program itself has them, for
# the page's modules to import as `pinchart-layout`.
"$node" "$out/wasm/page_layout.js" >"$out/layout.json"
"$node" web/bundle.js "$out/wasm/pinchart.js" "$page" "$version" "$out/layout.json"
# The same sources give the same zip (scripts/pack-zip.sh), its entries with
# the time of SOURCE_DATE_EPOCH, or else of the last commit.
zip_file="$out/pinchart-$version-web.zip"
time="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}"
(cd "$out" && SOURCE_DATE_EPOCH="$time" "$OLDPWD/scripts/pack-zip.sh" "$zip_file" pinchart-web)
ls -l "$page/index.html" "$zip_file"
