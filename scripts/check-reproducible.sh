#!/usr/bin/env bash
# Shows that the release files are reproducible: clones one commit (HEAD unless
# named) twice, into two folders at different paths, runs scripts/release.sh in
# each and compares the files byte for byte. Changes that no commit holds are
# not part of the check. Takes some minutes.
# Usage: scripts/check-reproducible.sh [COMMIT [FOLDER_A FOLDER_B]]
set -euo pipefail
cd "$(dirname "$0")/.."

commit="$(git rev-parse --verify "${1:-HEAD}^{commit}")"
scratch=""
if [ $# -ge 3 ]; then
    folders=("$2" "$3")
else
    # Left in place when the check fails, for a look at what differs.
    scratch="$(mktemp -d)"
    # Paths of different lengths, so that a build path in a file shows.
    folders=("$scratch/a" "$scratch/second-clone")
fi
repository="$(git rev-parse --path-format=absolute --git-common-dir)"

for folder in "${folders[@]}"; do
    if [ -e "$folder" ]; then
        echo "$folder exists already: name a folder that does not."
        exit 1
    fi
    git clone --quiet --no-checkout "$repository" "$folder"
    git -C "$folder" checkout --quiet --detach "$commit"
    echo "Building the release files of ${commit:0:12} in $folder"
    "$folder/scripts/release.sh" >"$folder.log" 2>&1 || {
        tail -n 40 "$folder.log"
        echo "scripts/release.sh failed in $folder (log: $folder.log)."
        exit 1
    }
done

a="${folders[0]}/build-release-files"
b="${folders[1]}/build-release-files"
if diff -u "$a/SHA256SUMS" "$b/SHA256SUMS"; then
    echo "Reproducible: both builds of ${commit:0:12} give these files, byte for byte:"
    cat "$a/SHA256SUMS"
    [ -z "$scratch" ] || rm -rf "$scratch"
else
    echo "Not reproducible: the two builds of ${commit:0:12} differ (files in $a and $b)."
    exit 1
fi
