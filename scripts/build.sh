#!/usr/bin/env bash
# Configures and builds everything into build/ (or $VELMORA_BUILD_DIR). Extra arguments go to CMake,
# for example -DVELMORA_DEPLOYMENT=/path/to/profile.json.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMORA_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
