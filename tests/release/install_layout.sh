#!/bin/sh
# cmake --install puts exactly these files in place: the program, the manual
# page and the documentation, each under its folder of the install prefix;
# and every link of the installed pages leads to an installed file.
set -u
build="$1"
shift
root="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$root" "$log"' EXIT

if ! DESTDIR="$root" cmake --install "$build" >"$log" 2>&1; then
    cat "$log"
    exit 1
fi

installed="$(cd "$root" && find . -type f | sed 's|^\.||' | sort)"
expected="$(printf '%s\n' "$@" | sort)"
if [ "$installed" != "$expected" ]; then
    echo "installed:"
    printf '%s\n' "$installed"
    echo "expected:"
    printf '%s\n' "$expected"
    exit 1
fi
program="$root$1"
[ -x "$program" ] || { echo "$1 is not executable"; exit 1; }
pages="$(cd "$root" && find . -name '*.md' | sed 's|^\.||' | sort)"
for page in $pages; do
    "$(dirname "$0")/doc_links.sh" "$root$page" | sed "s|^$root||" | grep . && exit 1
done
exit 0
