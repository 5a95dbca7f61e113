#!/usr/bin/env bash
# Installs, from Debian's packages, what building and running the program
# needs and this machine lacks, and the packages named as arguments (the
# tests' and the Windows build's setups name theirs). Quiet and quick when
# everything is there.
set -euo pipefail

# libacl1-dev has the access lists' calls; fonts-dejavu-core holds DejaVu
# Sans, the face fontconfig picks on a plain Debian system.
packages=(g++ cmake ninja-build pkg-config libfreetype-dev libfontconfig-dev libacl1-dev fonts-dejavu-core "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
