#!/bin/sh
# Every link of the pages given leads somewhere: a relative link to a file or
# folder that exists, and a link with #anchor to a heading of its page, named
# as a Markdown renderer names it (lower case, spaces as hyphens, punctuation
# dropped, a repeated heading with -1, -2). Links to other sites are not
# followed. Code (fenced blocks, spans) holds no links.
# Usage: doc_links.sh PAGE.md...
set -u
failed=0

# The page's lines outside fenced code, code spans removed, numbered.
prose() {
    awk '/^ *```/ { code = !code; next } !code { gsub(/`[^`]*`/, ""); print NR ": " $0 }' "$1"
}

# The anchors of a page's headings, one a line.
anchors() {
    awk '/^ *```/ { code = !code; next }
        !code && /^#+ / {
            text = $0
            sub(/^#+ +/, "", text); sub(/ +#* *$/, "", text)
            text = tolower(text)
            gsub(/[^a-z0-9 _-]/, "", text); gsub(/ /, "-", text)
            n = seen[text]++
            print (n ? text "-" n : text)
        }' "$1"
}

for page in "$@"; do
    [ -f "$page" ] || { echo "$page: no such page"; failed=1; continue; }
    dir="$(dirname "$page")"
    # One link a line: "LINE TARGET".
    links="$(prose "$page" | awk '{
        line = $1; sub(/:$/, "", line); rest = $0
        while (match(rest, /\]\([^) ]*[) ]/)) {
            print line, substr(rest, RSTART + 2, RLENGTH - 3)
            rest = substr(rest, RSTART + RLENGTH)
        }
    }')"
    [ -n "$links" ] || continue
    broken="$(printf '%s\n' "$links" | while read -r line target; do
        case "$target" in
            *://* | mailto:*) continue ;;
        esac
        path="${target%%#*}"
        anchor=""
        case "$target" in *'#'*) anchor="${target#*#}" ;; esac
        if [ -z "$path" ]; then file="$page"; else file="$dir/$path"; fi
        if [ ! -e "$file" ]; then
            echo "$page:$line: $target: no such file"
        elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
            echo "$page:$line: $target: no heading with that anchor"
        fi
    done)"
    [ -z "$broken" ] || { printf '%s\n' "$broken"; failed=1; }
done
exit "$failed"
