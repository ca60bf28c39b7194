#!/usr/bin/env bash
# Runs one Windows program under wine64 for CTest. Its output goes through a file: the prefix's
# background processes (services, the desktop), which the first program may start, inherit the
# output handles and outlive the program, and CTest would wait for them on a pipe.
set -uo pipefail
output="$(mktemp)"
"${VELMORA_WINE64:-/usr/lib/wine/wine64}" "$@" </dev/null >"$output" 2>&1
status=$?
cat "$output"
rm -f "$output"
exit "$status"
