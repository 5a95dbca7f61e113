#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Quiet and quick when everything is there.
set -euo pipefail

# clang builds the fuzzer; libclang-rt-14-dev holds its libFuzzer and
# sanitizer runtimes, which clang only recommends. fonts-arphic-uming is a face
# with embedded bitmap strikes, which only the font engine's tests draw from;
# fonts-dejavu-extra holds faces with no bold of their own (DejaVu Sans Light,
# DejaVu Math TeX Gyre), on which those tests check synthetic bold.
# groff-base, mandoc and man-db check that the manual page renders with no
# warning, the last as lintian runs it.
packages=(g++ cmake ninja-build pkg-config libfreetype-dev libfontconfig-dev fonts-dejavu-core
          libgtest-dev clang libclang-rt-14-dev fonts-arphic-uming fonts-dejavu-extra
          groff-base mandoc man-db "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
