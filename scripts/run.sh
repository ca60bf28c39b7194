#!/usr/bin/env bash
# Builds the client with the development profile, starts the local development backend (with a demo
# node that carries traffic when the real core was built) and then the client. Without a display it
# runs offscreen; without a session bus it gets a private one with a keyring, so the protected store
# works.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
build_dir="$(pwd)/${VELMORA_BUILD_DIR:-build}"
bin="$build_dir/bin"

children=()
node_dir=""
cleanup() {
    [ ${#children[@]} -eq 0 ] || kill "${children[@]}" 2>/dev/null || true
    [ -z "$node_dir" ] || rm -rf "$node_dir"
}
trap cleanup EXIT

# With the real core the build also has the core's own executable: it runs a VLESS + REALITY server
# on 127.0.0.1:18681 that the backend serves first in the subscription, so connecting carries traffic
# and passes the tunnel check. Without it the subscription's sample nodes carry nothing.
node_args=()
xray="$build_dir/xraycore/xray"
if [ -x "$xray" ]; then
    node_dir="$(mktemp -d)"
    link="$(bash scripts/demo-node.sh "$xray" "$node_dir")"
    "$xray" run -c "$node_dir/server.json" >"$node_dir/server.log" 2>&1 &
    children+=($!)
    for _ in $(seq 50); do
        grep -q ' started' "$node_dir/server.log" && break
        sleep 0.2
    done
    if grep -q ' started' "$node_dir/server.log"; then
        node_args=(--node "$link")
        echo "Demo node on 127.0.0.1:18681, first in the subscription." >&2
    else
        echo "The demo node did not start; the subscription has sample nodes only:" >&2
        cat "$node_dir/server.log" >&2
    fi
else
    echo "No core executable at $xray: the subscription has sample nodes only, which carry no traffic." >&2
fi

"$bin/dev-backend" "${node_args[@]}" &
children+=($!)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running offscreen (set DISPLAY to see the window)." >&2
    export QT_QPA_PLATFORM=offscreen
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    dbus-run-session -- sh -c 'echo velmora | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "$@"' sh "$bin/torvik"
else
    "$bin/torvik"
fi
