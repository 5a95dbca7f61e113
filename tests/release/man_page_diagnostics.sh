#!/bin/sh
# Every failure line that the documents list has its entry in the manual
# page's DIAGNOSTICS: the class and the fixed text of its message, up to the
# first part that changes from run to run (a path, a reason, a code). The
# documents name a line in the first code span of a table row (the README's
# short table, by class) or of a third-level heading (docs/failures.md, whole).
set -u
page="$1"
shift

# The section as a reader sees it, one entry's first line a line, unwrapped.
diagnostics="$(groff -man -Tascii -P-cbou -rLL=300n "$page" 2>/dev/null |
    sed -n '/^DIAGNOSTICS/,/^[A-Z]/p' | sed 's/^ *//')"

failed=0
for doc in "$@"; do
    lines="$(sed -n 's/^\(| \|### \)`\(E[A-Za-z]*[^`]*\)`.*/\2/p' "$doc")"
    [ -n "$lines" ] || { echo "no failure lines found in $doc"; failed=1; continue; }
    missing="$(printf '%s\n' "$lines" | while IFS= read -r line; do
        fixed="$(printf '%s' "$line" | sed 's/[<0-9].*//')"
        printf '%s\n' "$diagnostics" | grep -qF -- "$fixed" || echo "DIAGNOSTICS lacks: $line ($doc)"
    done)"
    [ -z "$missing" ] || { printf '%s\n' "$missing"; failed=1; }
done
exit "$failed"
