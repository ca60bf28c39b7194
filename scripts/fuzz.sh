#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang with address and undefined-behaviour sanitizers) and runs
# each for a fixed time, two at a time, on its committed corpus. Fails on any finding; a crash input is
# left in build-fuzz/findings/<target>/ and should be committed to fuzz/corpus/<target>/ once fixed,
# as a regression case. Prints the executions each target made.
#   scripts/fuzz.sh [seconds per target, default 20] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
build_dir="${VELMORA_FUZZ_BUILD_DIR:-build-fuzz}"

cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/cmake/compiler-launcher.sh" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi

run_target() {
    local target="$1"
    local corpus="$build_dir/corpus/$target" findings="$build_dir/findings/$target"
    # The committed seeds stay as they are; what the run learns goes to a scratch corpus.
    mkdir -p "$corpus" "$findings"
    local log="$build_dir/$target.log"
    if ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build_dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -1)"
    else
        echo "$target: FINDING (see $log, inputs in $findings)"
        tail -40 "$log"
        return 1
    fi
}

status=0
pids=()
names=()
for target in "${targets[@]}"; do
    run_target "$target" &
    pids+=($!)
    names+=("$target")
    # Two at a time: one per core.
    if [ ${#pids[@]} -ge 2 ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit "$status"
