#!/bin/sh
# The manual page renders with no warning in groff, in mandoc's strictest
# check, and through man-db as lintian runs it; lexgrog finds its NAME line.
set -u
page="$1"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
failed=0

# A check fails on a non-zero status or on any message in the log.
report() {
    if [ "$2" -ne 0 ] || [ -s "$log" ]; then
        echo "$1 (status $2):"
        cat "$log"
        failed=1
    fi
    : >"$log"
}

groff -man -ww -z "$page" 2>"$log"
report groff $?
# mandoc writes its messages to standard output.
mandoc -T lint -W style "$page" >"$log" 2>&1
report mandoc $?
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>"$log" >/dev/null
report man $?
LC_ALL=C.UTF-8 lexgrog "$page" >/dev/null 2>"$log"
report lexgrog $?
exit "$failed"
