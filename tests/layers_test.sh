#!/usr/bin/env bash
# Every #include "folder/..." of a product folder names that folder itself or
# one that ARCHITECTURE.md's table lets it include, so the table and the code
# cannot drift apart; a folder missing from the table is an error too. Inside
# a folder, no files include each other in a loop.
set -uo pipefail
root="$1"
table="$root/ARCHITECTURE.md"
failed=0

# The table's rows: | `shell/` | `editor/`, `update/`, ... |
declare -A allowed
while IFS= read -r row; do
    folder=$(sed -E 's/^\| `([a-z]+)\/` \|.*/\1/' <<<"$row")
    allowed[$folder]=$(grep -oE '`[a-z]+/`' <<<"${row#*|*|}" | tr -d '`/' | tr '\n' ' ')
done < <(grep -E '^\| `[a-z]+/` \| ' "$table")

for dir in "$root"/*/; do
    folder=$(basename "$dir")
    [ -f "$dir/CMakeLists.txt" ] || continue
    case "$folder" in tests | tools | packaging | doc | scripts | build*) continue ;; esac
    if [ -z "${allowed[$folder]+set}" ]; then
        echo "$folder/ has no row in ARCHITECTURE.md's table"
        failed=1
        continue
    fi
    while IFS=: read -r file line include; do
        target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$include")
        [ "$target" = "$folder" ] && continue
        # A folder without a row (tests/, tools/) is no layer the product may use.
        if [ -z "${allowed[$target]+set}" ] || [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "${file#"$root"/}:$line: $folder/ includes $target/, which the table does not allow"
            failed=1
        fi
    done < <(grep -nE '^#include "[a-z]+/' "$dir"*.h "$dir"*.cpp 2>/dev/null)
    # Inside the folder, no two sources include each other's headers,
    # however many steps apart (as bbs/config.cpp and bbs/network.cpp once
    # did): x.cpp including y.h is a step from x to y.
    edges=$(grep -oE '^#include "'"$folder"'/[a-z0-9_]+\.h"' "$dir"*.cpp 2>/dev/null |
        sed -E 's|^.*/([a-z0-9_]+)\.cpp:#include "'"$folder"'/([a-z0-9_]+)\.h"$|\1 \2|' |
        awk '$1 != $2')
    loop=""
    [ -n "$edges" ] && loop=$(tsort <<<"$edges" 2>&1 >/dev/null)
    if [ -n "$loop" ]; then
        echo "$folder/: its files include each other in a loop:"
        echo "$loop"
        failed=1
    fi
done
exit "$failed"
