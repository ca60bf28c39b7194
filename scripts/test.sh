#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/lint.sh
# The Win32 code, built with MinGW and checked under Wine (a minute or less).
bash scripts/test-windows.sh
# The end-to-end tests drive the client through its automation server, so the test build has it.
# The real core (built from xraycore/ with Go) carries the tunnel tests.
bash scripts/build.sh -DVELMORA_AUTOMATION=ON -DVELMORA_CORE=real "$@"
# qmllint needs the built tree (our modules' type information).
bash scripts/lint.sh "${VELMORA_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Basic
ctest --test-dir "${VELMORA_BUILD_DIR:-build}" --output-on-failure --parallel 2 --timeout 600
# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer (a dangling coroutine
# temporary, an overflow), then each fuzz target for a short fixed time.
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan
ctest --preset linux-asan
bash scripts/fuzz.sh "${VELMORA_FUZZ_SECONDS:-20}"
