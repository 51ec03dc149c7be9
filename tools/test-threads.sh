#!/usr/bin/env bash
# Builds the game and its tests with ThreadSanitizer and runs the tests that drive the game's own
# threads: the demo, whose bot plans on a worker thread, recording alongside it, and the sound
# player. Any report that tools/thread-sanitizer.supp does not suppress fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

# Tests by name: the control sources and recording (the demo and the recorder), the bot (its
# planning in the background), a match's bots planning in the background, the demo, the demo of
# a match, a network match (two games over loopback; Asio resolves the host's name on a thread
# of its own) and everything about sound, whatever its label.
threaded='^(ControlSources|RecordAndReplay|TableClearingBot|MatchPlay|Demo|MatchBetweenBots|NetworkMatchKeys)\.|Sound'

# As for the other sanitizers, the software OpenGL driver is preloaded into the game and the
# display tests (after the sanitizer runtime) so that it stays loaded to the end: reports that
# pass through it then name it, and the suppressions can match it.
tsan_runtime="$(g++ -print-file-name=libtsan.so)"
gl_driver="/usr/lib/$(g++ -print-multiarch)/dri/swrast_dri.so"

cmake -S . -B build-threads -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DVELMORA_TEST_PRELOAD="$tsan_runtime $gl_driver" \
    -DVELMORA_BUILD_BENCHMARKS=OFF -DVELMORA_BUILD_TOOLS=OFF
# Only the programs that hold those tests.
cmake --build build-threads -j"$(nproc)" --target velmora velmora_unit_tests velmora_display_tests \
    velmora_bot_tests velmora_e2e_tests velmora_network_tests

# Each process writes its reports to a file of its own in this folder, so that a report from a
# game that a test killed, or whose exit code it does not look at, still fails the run.
reports="$PWD/build-threads/thread-reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="suppressions=$PWD/tools/thread-sanitizer.supp:halt_on_error=1:exitcode=66:log_path=$reports/report:second_deadlock_stack=1"

status=0
(cd build-threads && ctest -R "$threaded" --no-tests=error --output-on-failure -j"$(nproc)") || status=$?
if compgen -G "$reports/report*" > /dev/null; then
    cat "$reports"/report*
    echo "ThreadSanitizer reported the above (the files are in $reports)" >&2
    status=1
fi
exit "$status"
