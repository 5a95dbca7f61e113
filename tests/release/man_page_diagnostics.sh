#!/bin/sh
# Every line of the README's table of failure lines has its entry in the
# manual page's DIAGNOSTICS: the class and the fixed text of its message, up
# to the first part that changes from run to run (a path, a reason, a code).
set -u
page="$1"
readme="$2"

# The lines of the table, as the README spells them in its first code span.
lines="$(sed -n '/^### Failure lines/,/^#/p' "$readme" | sed -n 's/^| `\([^`]*\)`.*/\1/p')"
[ -n "$lines" ] || { echo "no failure lines found in $readme"; exit 1; }

# The section as a reader sees it, one entry's first line a line, unwrapped.
diagnostics="$(groff -man -Tascii -P-cbou -rLL=300n "$page" 2>/dev/null |
    sed -n '/^DIAGNOSTICS/,/^[A-Z]/p' | sed 's/^ *//')"

failed=0
printf '%s\n' "$lines" | {
    while IFS= read -r line; do
        fixed="$(printf '%s' "$line" | sed 's/[<0-9].*//')"
        if ! printf '%s\n' "$diagnostics" | grep -qF -- "$fixed"; then
            echo "DIAGNOSTICS lacks: $line"
            failed=1
        fi
    done
    exit "$failed"
}
