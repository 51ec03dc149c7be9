#!/usr/bin/env bash
# Sets up, builds every target in Release, as the Debian package is built, and runs every test.
# Display and end-to-end tests start their own Xvfb servers, so no desktop is needed. Tests run side by side, one per core; those that must
# have the machine to themselves (label "serial") run alone.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh dpkg-dev
source tools/release-flags.sh
cmake -S . -B build "${release_cmake_options[@]}"
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)"
