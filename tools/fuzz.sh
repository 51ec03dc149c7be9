#!/usr/bin/env bash
# Builds the fuzz targets in fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/, and runs each for SECONDS (30 by default), as many at once as there are cores,
# starting from its seeds in fuzz/corpus/. A crash, a leak, a hang or a failed check fails the run;
# the input that caused it is kept in build-fuzz/crashes/<target>/, and the inputs found along the
# way in build-fuzz/corpus/<target>/, from which the next run goes on.
#   bash tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
bash tools/setup.sh clang libclang-rt-14-dev

build=build-fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j"$(nproc)"

# One target per core at a time, each a process of its own for its whole time.
run_target() {
    local target="$1"
    local corpus="$build/corpus/$target"
    local crashes="$build/crashes/$target"
    local log="$build/fuzz-$target.log"
    mkdir -p "$corpus" "$crashes"
    "$build/fuzz-$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="fuzz/$target.dict" -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$target" \
        >"$log" 2>&1
}

targets=(replay wav commandline message invite settings replaylist sealed)
declare -A pids=()
failed=()
report() {
    local target="$1"
    local log="$build/fuzz-$target.log"
    echo "== fuzz-$target for $seconds s"
    if wait "${pids[$target]}"; then
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log"
    else
        tail -n 40 "$log"
        echo "fuzz-$target failed: the input is in $build/crashes/$target/, the whole log in $log"
        failed+=("$target")
    fi
}
cores="$(nproc)"
started=()
for target in "${targets[@]}"; do
    if [ "${#started[@]}" -ge "$cores" ]; then
        report "${started[0]}"
        started=("${started[@]:1}")
    fi
    run_target "$target" &
    pids[$target]=$!
    started+=("$target")
done
for target in "${started[@]}"; do
    report "$target"
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}"
    exit 1
fi
echo "Fuzzing found nothing in $seconds s per target"
