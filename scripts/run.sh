#!/usr/bin/env bash
# Builds the client with the development profile, starts the local development backend and then the
# client. Without a display it runs offscreen; without a session bus it gets a private one with a
# keyring, so the protected store works.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
bin="$(pwd)/${VELMORA_BUILD_DIR:-build}/bin"

"$bin/dev-backend" &
backend=$!
trap 'kill $backend 2>/dev/null || true' EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running offscreen (set DISPLAY to see the window)." >&2
    export QT_QPA_PLATFORM=offscreen
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    dbus-run-session -- sh -c 'echo velmora | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "$@"' sh "$bin/torvik"
else
    "$bin/torvik"
fi
