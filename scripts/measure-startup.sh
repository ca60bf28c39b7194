#!/usr/bin/env bash
# Measures the built client's start-up offscreen: time to the first frame and idle memory, five runs.
# The fake `reg` keeps the start-up switch-off from touching anything. Run scripts/build.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."
probe="${VELMORA_BUILD_DIR:-build}/bin/startup-probe"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 0\n' > "$fake/reg"
chmod +x "$fake/reg"
for run in 1 2 3 4 5; do
    echo "run $run:"
    PATH="$fake:$PATH" HOME="$fake" QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Basic \
        dbus-run-session -- "$probe" 2>/dev/null | grep -v '^GNOME_KEYRING' | sed 's/^/  /'
done
