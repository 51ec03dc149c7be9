#!/usr/bin/env bash
# Builds the benchmarks and runs them under Xvfb from the repository root: the update, frame and
# asset benchmarks (five repetitions each, with medians), then the start-up benchmark (15 fresh
# processes each for the game and its floor), then the real binary's start-up, the menu against
# the free table, and the menu's processor use while nothing moves. Pass a build directory to use
# another than build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
cmake -S . -B "$build" > /dev/null
cmake --build "$build" --target velmora_bench velmora_startup_bench velmora_menu_startup_bench \
    -j "$(nproc)"

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo '(version unknown)')," \
    "Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null || echo '(version unknown)')"
xvfb-run -a "$build/bench/velmora_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
xvfb-run -a "$build/bench/velmora_startup_bench" 15
xvfb-run -a "$build/bench/velmora_menu_startup_bench" 15 10
