#!/usr/bin/env bash
# Draws the house of app/: which folder includes which (`#include "folder/file.h"`), with the number of
# includes, and fails when an include runs from a lower floor up to a higher one. Folders on one floor
# may include each other. Part of scripts/lint.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

# Lowest floor first. platform/windows and platform/linux stand with platform.
floors=(
    "base"                                    # the log
    "platform"                                # the seams to the operating system
    "core"                                    # clock, settings, preferences, navigator, ...
    "api"                                     # the backend
    "account tunnel commerce"                 # the state holders and their services
    "ui"                                      # shared QML parts and their C++ services
    "root"                                    # the composition root, the entry sequence
    "screens"                                 # the screen controllers' base
    "screens/main screens/account screens/web screens/settings screens/commerce tray automation"
)
# Known includes that still run up, each with the reason; one that no longer exists fails the check,
# so the list only shrinks.
allowed=(
)

declare -A floor_of
for i in "${!floors[@]}"; do
    for folder in ${floors[$i]}; do floor_of[$folder]=$i; done
done
folder_of() { # app/platform/windows/x.cpp -> platform/windows
    local dir=${1#app/}
    dirname "$dir"
}
floor() { # a folder's floor: its own, or its parent's (platform/windows -> platform)
    local folder=$1
    while [ -z "${floor_of[$folder]:-}" ] && [ "$folder" != "." ]; do folder=$(dirname "$folder"); done
    echo "${floor_of[$folder]:-}"
}

status=0
declare -A edges
for entry in "${allowed[@]}"; do
    read -r file header <<<"$entry"
    if ! grep -q "^#include \"$header\"" "$file" 2>/dev/null; then
        echo "floors: $file no longer includes $header: remove it from the allowed list" >&2
        status=1
    fi
done
while IFS= read -r match; do
    file=${match%%:*}
    header=$(sed -E 's/^[^:]*:#include "([^"]*)".*/\1/' <<<"$match")
    from=$(folder_of "$file")
    to=$(dirname "$header")
    [ "$from" = "$to" ] && continue
    from_floor=$(floor "$from")
    to_floor=$(floor "$to")
    if [ -z "$from_floor" ] || [ -z "$to_floor" ]; then
        echo "floors: $file: $from or $to is on no floor (scripts/floors.sh)" >&2
        status=1
        continue
    fi
    edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
    if [ "$to_floor" -gt "$from_floor" ] && [[ " ${allowed[*]} " != *" $file $header "* ]]; then
        echo "floors: $file includes $header, a floor above its own" >&2
        status=1
    fi
done < <(git grep --no-color -E '^#include "[^"]+/[^"]+"' -- 'app/*.h' 'app/*.cpp')

if [ "${1:-}" = "--draw" ]; then
    for edge in "${!edges[@]}"; do printf '%-20s %3d\n' "$edge" "${edges[$edge]}"; done | sort
fi
exit $status
