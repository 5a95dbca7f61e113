#!/bin/sh
# The newest entry of the Debian changelog is the project's version, so the
# package's name and the manual page carry the same number.
set -u
changelog="$1"
version="$2"
# "pinchart (1.2.3-1) unstable; urgency=medium": the upstream part only.
entry="$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$changelog")"
upstream="${entry%-*}"
if [ "$upstream" != "$version" ]; then
    echo "$changelog names version '$entry'; the project's version is $version"
    exit 1
fi
