#!/usr/bin/env bash
# Builds every target with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite with them. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

# Mesa unloads its software OpenGL driver at exit and never frees what it allocated, so its
# allocations would show up as leaks from an unknown module. Preloading the driver (after the
# sanitizer runtime, which must come first) into the game and the display tests keeps it loaded
# and its memory reachable. The X server itself is started without these preloads.
asan_runtime="$(g++ -print-file-name=libasan.so)"
gl_driver="/usr/lib/$(g++ -print-multiarch)/dri/swrast_dri.so"

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Debug keeps the assertions; -O1, as the sanitizers' documentation advises, keeps the games the
# suite starts near their real pace, and line tables alone (-g1) let every report name its
# lines at a quarter less compiling than full debug information.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DVELMORA_TEST_PRELOAD="$asan_runtime $gl_driver" \
    -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-sanitize
# Whole matches at full speed (label "long") take minutes under the sanitizers; the plain build's
# suite runs them.
ctest --output-on-failure -LE long -j"$(nproc)"
