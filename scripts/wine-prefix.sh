#!/usr/bin/env bash
# Makes the Wine prefix that the Windows tests run in, once: WINEPREFIX names
# it. Safe to call from parallel test runs; the first one makes it.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the prefix to make}"
export WINEDEBUG=-all
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.pinchart-ready" ] && exit 0
rm -rf "$WINEPREFIX"
# Without Mono and Gecko, which no test needs, wineboot would offer to fetch them.
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
# wineboot returns before its registry is on disk; the server writes it when
# it ends, and a server that this script started ends within a few seconds.
wineserver -w
# Wine draws its own Tahoma, Windows' default face, only from the prefix's
# font folder; without it another face stands in.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$fonts/"
touch "$WINEPREFIX/.pinchart-ready"
