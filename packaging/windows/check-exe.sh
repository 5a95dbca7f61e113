#!/usr/bin/env bash
# Checks pinchart.exe before it is packed: it needs no DLL beyond Windows'
# own, its header names the oldest Windows that it runs on and holds no link
# time, and it carries its version resource and its manifest.
# Usage: check-exe.sh EXE OBJDUMP WINDRES WINDOWS_VERSION PROJECT_VERSION
set -euo pipefail
exe="$1" objdump="$2" windres="$3" windows="$4" version="$5"

fail() {
    echo "$exe: $*" >&2
    exit 1
}

# objdump spells the header's time in the local zone.
header="$(TZ=UTC0 "$objdump" -p "$exe")"
field() { sed -n "s/^$1[[:space:]]*//p" <<<"$header"; }

dlls="$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$header")"
if grep -viqE '^(kernel32|user32|gdi32|advapi32|msvcrt|shell32|ole32|api-ms-win-.*)\.dll$' <<<"$dlls"; then
    fail "needs a DLL that Windows does not have:" $dlls
fi
for kind in OSystem Subsystem; do
    found="$(field "Major${kind}Version").$(field "Minor${kind}Version")"
    [ "$found" = "$windows" ] || fail "the header's $kind version is $found, not $windows"
done
# A time of 0 is none.
[ "$(field 'Time\/Date')" = "Thu Jan  1 00:00:00 1970" ] || fail "the header holds a link time: $(field 'Time\/Date')"

resources="$("$windres" -i "$exe" -O rc)"
has() { grep -qF -- "$1" <<<"$resources" || fail "$2"; }
has " FILEVERSION ${version//./, }, 0" "the version resource does not give the file version $version"
has " PRODUCTVERSION ${version//./, }, 0" "the version resource does not give the product version $version"
has "VALUE \"FileVersion\", \"$version\"" "the version resource does not name the file version $version"
has "VALUE \"ProductVersion\", \"$version\"" "the version resource does not name the product version $version"
has "VALUE \"ProductName\", \"pinchart\"" "the version resource does not name the product"
has '1 24 /* RT_MANIFEST */' "no manifest"
has 'level=""asInvoker""' "the manifest does not ask to run as whoever starts the program"
has '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' "the manifest does not name Windows 10 and 11"
if grep -qi 'dpiAware' <<<"$resources"; then
    fail "the manifest declares a DPI awareness"
fi
