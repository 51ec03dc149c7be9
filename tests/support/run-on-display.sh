#!/usr/bin/env bash
# Usage: run-on-display.sh XVFB_RUN COMMAND [ARGUMENT...]
#
# Runs COMMAND under `xvfb-run -a` on an X server of its own. Left alone, -a guesses a free display
# number from the lock files in /tmp, starting at 99 for everyone; when many tests start at once,
# two can guess the same number, and a test then meets a server that is not its own ("Authorization
# required") or none at all. With fifteen tests side by side on two cores that happened about once
# in six hundred starts. So each running test first takes a slot, held with flock for as long as
# the test and its server live, and xvfb-run searches from that slot's own ten numbers.
set -euo pipefail

xvfb_run="$1"
shift
slots=64
for ((slot = 0; slot < slots; slot++)); do
    exec {lock}>"${TMPDIR:-/tmp}/velmora-display-slot-$slot.lock"
    if flock --nonblock "$lock"; then
        exec "$xvfb_run" -a -n $((200 + 10 * slot)) "$@"
    fi
    exec {lock}>&-
done
echo "run-on-display.sh: all $slots display slots are in use" >&2
exit 1
