#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test headless, stage by stage,
# and prints the wall time of each stage and the total at the end (also when a stage fails).
# Compilations go through ccache (the presets' compiler launcher; its folder is ~/.cache/ccache) and
# the core's Go builds through Go's own caches (~/.cache/go-build, ~/go/pkg/mod), so a later run, from
# this checkout or a fresh clone of it, mostly reuses the work of the one before.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMORA_BUILD_DIR:-build}"

stage_names=()
stage_seconds=()
stage_begun=$SECONDS
started_at=$SECONDS
# stage <name>: the commands that follow, up to the next stage, are timed under this name.
stage() {
    end_stage
    stage_names+=("$1")
    stage_begun=$SECONDS
    echo "== $1 =="
}
end_stage() {
    if [ ${#stage_names[@]} -gt ${#stage_seconds[@]} ]; then
        stage_seconds+=($((SECONDS - stage_begun)))
    fi
}
report() {
    local status=$?
    end_stage
    echo
    echo "== stage times =="
    local i
    for i in "${!stage_names[@]}"; do
        printf '%-10s %6d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
    done
    printf '%-10s %6d s%s\n' total $((SECONDS - started_at)) "$([ "$status" -eq 0 ] || echo "  (failed in ${stage_names[-1]:-?})")"
}
trap report EXIT

stage install
bash scripts/install-deps.sh

stage lint
bash scripts/lint.sh

# The Win32 code, built with MinGW and checked under Wine.
stage wine
bash scripts/test-windows.sh

# The end-to-end tests drive the client through its automation server, so the test build has it.
# The real core (built from xraycore/ with Go) carries the tunnel tests.
stage build
bash scripts/build.sh -DVELMORA_AUTOMATION=ON -DVELMORA_CORE=real "$@"

# qmllint and clang-tidy need the built tree (our modules' type information, the compile commands).
stage lint-tree
bash scripts/lint.sh "$build_dir"

stage tests
export QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Basic
ctest --test-dir "$build_dir" --output-on-failure --parallel 2 --timeout 600

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer (a dangling coroutine
# temporary, an overflow).
stage sanitizer
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan
ctest --preset linux-asan

# Each fuzz target for a short fixed time.
stage fuzz
bash scripts/fuzz.sh "${VELMORA_FUZZ_SECONDS:-20}"
