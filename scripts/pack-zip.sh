#!/usr/bin/env bash
# Packs a zip that the same files always give, whoever packs them and where:
# the entries in the order given, a folder's own entries sorted by name; each
# with mode 0755 if its owner may run or search it and 0644 if not; no owner,
# group or extra times; and, where SOURCE_DATE_EPOCH is set, that time for
# every entry, spelt in UTC. Sets those modes and times on the files themselves.
# Usage: pack-zip.sh ZIP FILE_OR_FOLDER... (names relative to the current folder)
set -euo pipefail
zip_file="$1"
shift

entries=()
for name in "$@"; do
    mapfile -t -O ${#entries[@]} entries < <(find "$name" | LC_ALL=C sort)
done
for entry in "${entries[@]}"; do
    if [ -x "$entry" ]; then chmod 0755 "$entry"; else chmod 0644 "$entry"; fi
    [ -z "${SOURCE_DATE_EPOCH:-}" ] || touch -h -d "@$SOURCE_DATE_EPOCH" "$entry"
done
rm -f "$zip_file"
printf '%s\n' "${entries[@]}" | TZ=UTC0 zip -X -q "$zip_file" -@
