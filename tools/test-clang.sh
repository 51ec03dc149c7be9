#!/usr/bin/env bash
# Builds the game and its unit tests with clang, any warning an error, and runs the unit tests
# with that build. The main build uses GCC; this one keeps the code within standard C++17 that both
# compilers accept, and free of the warnings that either gives. The unit tests reach every library,
# so building the display tests, the benches and the tools too would only repeat the check.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh clang

# Without optimisation or debug information: clang's warnings come from its front end, and the
# build is quicker so.
cmake -S . -B build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build-clang -j"$(nproc)" --target velmora velmora_unit_tests velmora_bot_unit_tests \
    velmora_sound_generator_tests velmora-sound-check
cd build-clang
ctest -L unit --output-on-failure -j"$(nproc)"
