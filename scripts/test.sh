#!/usr/bin/env bash
# Builds everything and runs every test, in six stages: the plain build's
# tests (plain); the same tests built with ASan+UBSan, where any report fails
# the test that made it (asan); the portable POSIX platform's build and tests
# (posix); the BMP fuzzer for a minute on its generated seed corpus, where any
# crash, leak, timeout or excess memory fails the run (fuzz); the Windows
# build's tests, cross-compiled and run under Wine (windows); and the page: the
# platform-neutral tests as WebAssembly under Node, then the whole page in
# headless Chromium and Firefox ESR against the plain build's program (web).
# Usage: scripts/test.sh [STAGE...]: the stages named, in their order, or all.
# Every installation comes first, apt's then npm's, so that a missing package
# or registry fails the run in its first minutes; scripts/setup-web.sh says
# there when it adds a list of Debian's sources to apt's.
# CMAKE_BUILD_PARALLEL_LEVEL caps the build's and CTest's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(plain asan posix fuzz windows web)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
    case " ${all_stages[*]} " in
        *" $stage "*) ;;
        *) echo "No stage '$stage': the stages are ${all_stages[*]}."; exit 2 ;;
    esac
done
selected() { case " ${stages[*]} " in *" $1 "*) return 0 ;; esac; return 1; }

cat <<'END'
Building and running the tests. Where they are missing, this first installs from Debian's
packages what the program needs (g++, CMake, Ninja, FreeType, fontconfig, libacl, DejaVu fonts),
what the tests need (GoogleTest, clang, two more font packages, groff, mandoc, man-db), for the
Windows stage MinGW-w64, Wine and zip, and for the page Emscripten, esbuild, fonttools, Chromium,
Firefox ESR, Node and FreeType's Debian source (adding Debian's source lists to apt's where it has
none), then puppeteer-core and axe-core from npm. On a fresh minimal Debian 12 that is 743
packages, 860 MB, and 39 MB from npm: about a minute and a half next to a fast mirror. The stages
then take about 5 minutes.
END
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Runs a command with its output in a log, shown only when it fails.
quietly() {
    local log="$1"
    shift
    "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
}

# A server that the Windows stage started is ended with the run.
wine_started=false
finish() {
    if $wine_started; then wineserver -k 2>/dev/null || true; fi
}
trap finish EXIT

# The seconds since the last call, for the line that closes each stage.
stage_start=$SECONDS
took() {
    echo "($((SECONDS - stage_start)) s)"
    stage_start=$SECONDS
}

# Every installation, apt's first, then npm's.
echo "Installations (apt, then npm):"
scripts/setup-tests.sh
if selected windows; then scripts/setup-windows.sh; fi
if selected web; then
    scripts/setup-web.sh
    mkdir -p build-web
    quietly build-web/npm.log npm ci --prefix tests/web --no-audit --no-fund
fi
took

# 1. The plain build.
stage_plain() {
    cmake -S . -B build -G Ninja -DPINCHART_WERROR=ON >/dev/null
    cmake --build build
    ctest --test-dir build --output-on-failure -j "$jobs"
    took
}

# 2. Every test again under the sanitizers, the whole-program runs included.
stage_asan() {
    echo "Sanitizer build (build-asan):"
    cmake -S . -B build-asan -G Ninja -DPINCHART_SANITIZE=ON -DPINCHART_WERROR=ON >/dev/null
    quietly build-asan/build.log cmake --build build-asan
    export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    quietly build-asan/ctest.log ctest --test-dir build-asan --output-on-failure -j "$jobs"
    grep -E 'tests passed|Total Test time' build-asan/ctest.log
    took
}

# 3. The portable POSIX platform, built here on Linux without Linux's own
# calls, so that the seam a new system joins by cannot rot.
stage_posix() {
    echo "POSIX platform (build-posix):"
    cmake -S . -B build-posix -G Ninja -DPINCHART_PLATFORM=Posix -DPINCHART_WERROR=ON >/dev/null
    quietly build-posix/build.log cmake --build build-posix
    quietly build-posix/ctest.log ctest --test-dir build-posix --output-on-failure -j "$jobs"
    grep -E 'tests passed|Total Test time' build-posix/ctest.log
    took
}

# 4. The fuzzer. Inputs that it finds stay in build-fuzz/corpus for the next
# run; an input that fails lands in build-fuzz/finds/.
stage_fuzz() {
    echo "Fuzzing (build-fuzz):"
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPINCHART_FUZZ=ON -DPINCHART_TESTS=OFF \
        -DPINCHART_WERROR=ON >/dev/null
    quietly build-fuzz/build.log cmake --build build-fuzz --target bmp_fuzzer make_corpus
    rm -rf build-fuzz/seeds
    build-fuzz/fuzz/make_corpus build-fuzz/seeds
    mkdir -p build-fuzz/corpus build-fuzz/finds
    if ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 build-fuzz/fuzz/bmp_fuzzer -max_total_time=60 \
            -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/finds/ \
            build-fuzz/corpus build-fuzz/seeds >build-fuzz/fuzz.log 2>&1; then
        tail -n 100 build-fuzz/fuzz.log
        echo "The fuzzer failed; its input is in build-fuzz/finds/ (log: build-fuzz/fuzz.log)."
        exit 1
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs' build-fuzz/fuzz.log
    took
}

# 5. The Windows build's tests, cross-compiled with MinGW-w64 and run under
# Wine in a prefix of the build's own. One wineserver stays up for the whole
# stage (a program then starts in a quarter of a second, not three), and this
# script ends it when the run ends.
stage_windows() {
    echo "Windows build under Wine (build-windows-tests):"
    mkdir -p build-windows-tests
    # CMake reads the tool chain at a build folder's first configure only.
    local toolchain=()
    [ -f build-windows-tests/CMakeCache.txt ] ||
        toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
    quietly build-windows-tests/configure.log cmake -S . -B build-windows-tests -G Ninja \
        "${toolchain[@]}" -DPINCHART_WERROR=ON
    quietly build-windows-tests/build.log cmake --build build-windows-tests
    export WINEPREFIX="$PWD/build-windows-tests/wineprefix" WINEDEBUG=-all
    # The locale that the tests run Wine in (see cmake/wine-run.sh.in), so that the
    # prefix and the server are made in it too.
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
    scripts/wine-prefix.sh
    # A server that an earlier run left for this prefix is ended: this stage's own
    # starts fresh.
    wineserver -k 2>/dev/null || true
    wineserver -p
    wine_started=true
    # Wine's own services start with the first program; started here, away from
    # CTest's pipes, they cannot hold a test's output open until the server ends.
    wine wineboot </dev/null >/dev/null 2>&1
    quietly build-windows-tests/ctest.log ctest --test-dir build-windows-tests --output-on-failure -j "$jobs"
    grep -E 'tests passed|Total Test time' build-windows-tests/ctest.log
    took
}

# 6. The page: the platform-neutral tests as WebAssembly under Node, then the
# whole page in headless Chromium and Firefox ESR, driven by puppeteer-core (pinned in
# tests/web/package-lock.json; it downloads no browser), against the plain
# build's program.
stage_web() {
    echo "The page (build-web):"
    mkdir -p build-web
    # The program that the page's charts are held to, where the plain stage
    # did not run.
    cmake -S . -B build -G Ninja -DPINCHART_WERROR=ON >/dev/null
    quietly build-web/program.log cmake --build build --target pinchart
    quietly build-web/build-web.log scripts/build-web.sh --tests
    quietly build-web/ctest.log ctest --test-dir build-web/wasm --output-on-failure -j "$jobs"
    grep -E 'tests passed|Total Test time' build-web/ctest.log
    node tests/web/page_test.js build-web/pinchart-web build/pinchart sample/Tarvelin.bmp
    took
}

for stage in "${all_stages[@]}"; do
    if selected "$stage"; then "stage_$stage"; fi
done
