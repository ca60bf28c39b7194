#!/usr/bin/env bash
# Configures with the linux preset (Ninja, RelWithDebInfo) and builds everything into build/ (or
# $VELMORA_BUILD_DIR). Extra arguments go to CMake, for example -DVELMORA_DEPLOYMENT=/path/to/profile.json.
# The preset is the test build and has the automation server on; here it stays off unless asked for
# (-DVELMORA_AUTOMATION=ON, as scripts/test.sh does), as the server never belongs in a build made to use.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMORA_BUILD_DIR:-build}"
cmake --preset linux -B "$build_dir" -DVELMORA_AUTOMATION=OFF "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
