#!/usr/bin/env bash
# Sets up, builds and starts the game from the repository root, passing on its arguments
# (bash tools/play.sh --versus bot).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target velmora -j"$(nproc)"
exec ./build/velmora "$@"
