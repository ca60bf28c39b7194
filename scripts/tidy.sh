#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) over our C++ in a configured build, through its
# compile_commands.json. Every finding is an error.
#   scripts/tidy.sh <build dir>          the files changed since the commit in .ci/tidy-base
#   scripts/tidy.sh <build dir> --all    every file; when it passes, record HEAD in .ci/tidy-base
# A whole run takes about 45 minutes on two cores, so CI checks what changed since the last whole run
# that came out clean. A changed header brings the source file of the same name. A unit already found
# clean with the same preprocessed text is not checked again (scripts/tidy-cached.py).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: scripts/tidy.sh <build dir> [--all]}"
all="${2:-}"
database="$build/compile_commands.json"
[ -f "$database" ] || { echo "tidy: no $database (configure the build first)" >&2; exit 1; }

# clang reads no GCC precompiled header: the commands clang-tidy is given leave it out (every file
# includes what it uses by itself).
tidy_database="$build/tidy"
mkdir -p "$tidy_database"
python3 - "$database" "$tidy_database/compile_commands.json" <<'EOF'
import json, re, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", entry["command"])
json.dump(entries, open(sys.argv[2], "w"))
EOF

# Our translation units in the build (not the generated ones, not the fuzz targets).
mapfile -t units < <(python3 - "$tidy_database/compile_commands.json" "$PWD" <<'EOF'
import json, os, sys
root = sys.argv[2] + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    # A test rig compiled into several test programs is checked once.
    if path.startswith(root) and path[len(root):].split("/")[0] in ("app", "host", "tests", "tools", "bench") \
            and path not in seen:
        seen.add(path)
        print(path[len(root):])
EOF
)

if [ "$all" = "--all" ]; then
    selected=("${units[@]}")
else
    base="$(cat .ci/tidy-base)"
    mapfile -t changed < <(git diff --name-only "$base" -- '*.cpp' '*.h' | sed 's/\.h$/.cpp/' | sort -u)
    selected=()
    for unit in "${units[@]}"; do
        for file in "${changed[@]}"; do
            [ "$unit" = "$file" ] && selected+=("$unit")
        done
    done
fi
echo "tidy: ${#selected[@]} of ${#units[@]} files"
[ ${#selected[@]} -gt 0 ] || exit 0
python3 scripts/tidy-cached.py "$tidy_database/compile_commands.json" "$PWD" "${selected[@]}"
if [ "$all" = "--all" ]; then
    git rev-parse HEAD >.ci/tidy-base
fi
