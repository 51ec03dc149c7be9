#!/usr/bin/env bash
# Builds the fuzz targets in fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/, and runs each for SECONDS (30 by default), starting from its seeds in
# fuzz/corpus/. A crash, a leak, a hang or a failed check fails the run; the input that caused it
# is kept in build-fuzz/crashes/<target>/, and the inputs found along the way in
# build-fuzz/corpus/<target>/, from which the next run goes on.
#   bash tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
bash tools/setup.sh clang libclang-rt-14-dev

build=build-fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j"$(nproc)"

failed=()
for target in replay wav commandline message; do
    corpus="$build/corpus/$target"
    crashes="$build/crashes/$target"
    log="$build/fuzz-$target.log"
    mkdir -p "$corpus" "$crashes"
    echo "== fuzz-$target for $seconds s"
    if "$build/fuzz-$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="fuzz/$target.dict" -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$target" \
        >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log"
    else
        tail -n 40 "$log"
        echo "fuzz-$target failed: the input is in $crashes/, the whole log in $log"
        failed+=("$target")
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}"
    exit 1
fi
echo "Fuzzing found nothing in $seconds s per target"
