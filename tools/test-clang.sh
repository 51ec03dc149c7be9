#!/usr/bin/env bash
# Builds every target with clang, any warning an error, and runs the unit tests with that build.
# The main build uses GCC; this one keeps the code within standard C++17 that both compilers
# accept, and free of the warnings that either gives.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh clang

cmake -S . -B build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-clang -j"$(nproc)"
cd build-clang
ctest -L unit --output-on-failure
