#!/usr/bin/env bash
# Installs, from Debian's packages, what the tests need beyond building the
# program: kept apart so that building and running it installs no more.
set -euo pipefail
cd "$(dirname "$0")/.."

# GoogleTest runs the unit and whole-program tests. clang builds the fuzzer;
# libclang-rt-14-dev holds its libFuzzer and sanitizer runtimes, which clang
# only recommends. fonts-arphic-uming is a face with embedded bitmap strikes,
# which only the font engine's tests draw from; fonts-dejavu-extra holds faces
# with no bold of their own (DejaVu Sans Light, DejaVu Math TeX Gyre), on which
# those tests check synthetic bold. groff-base, mandoc and man-db check that
# the manual page renders with no warning, the last as lintian runs it.
exec scripts/setup.sh libgtest-dev clang libclang-rt-14-dev fonts-arphic-uming fonts-dejavu-extra \
    groff-base mandoc man-db
