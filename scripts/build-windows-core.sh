#!/usr/bin/env bash
# Cross-builds the real core (xraycore/) for Windows as libXray.dll with MinGW-w64, and generates the
# core's geo data beside it: the files the Windows package ships. Needs Go (scripts/find-go.sh),
# x86_64-w64-mingw32-gcc and Tor's geoip files (Debian's tor-geoipdb).
#   scripts/build-windows-core.sh <output folder>
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(mkdir -p "$1" && cd "$1" && pwd)"
go="$(bash scripts/find-go.sh)" || { echo "build-windows-core: no Go 1.26 or newer found" >&2; exit 1; }
cd xraycore
export GOFLAGS=-mod=readonly GOTOOLCHAIN=local
GOOS=windows GOARCH=amd64 CGO_ENABLED=1 CC=x86_64-w64-mingw32-gcc \
    "$go" build -trimpath -buildvcs=false -buildmode=c-shared -ldflags="-s -w" -o "$out/libXray.dll" ./corelib
rm -f "$out/libXray.h"
"$go" run -trimpath -buildvcs=false ./geodata -domains geodata/domains -out "$out"
