#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every test binary of a build folder several times over, a few binaries at a time, to shake out
# tests that fail only now and then (timing, ordering, threads). Each binary runs its whole suite in
# one process with --gtest_repeat, so a test that leaves state behind for the next one shows too.
#
#   tools/repeat-tests.sh [BUILD_DIR]          REPEAT=5 PARALLEL=4 BUSY=0 by default
#
# BUSY=n adds n busy loops for the run's length, to load an idle machine. Logs go to a temporary
# folder named at the end; the exit status is 1 when any binary failed.
set -uo pipefail
build=${1:-build}
repeat=${REPEAT:-5}
parallel=${PARALLEL:-4}
busy=${BUSY:-0}
logs=$(mktemp -d /tmp/camdeck-repeat.XXXXXX)
export QT_QPA_PLATFORM=offscreen

burners=()
for ((i = 0; i < busy; i++)); do
    (while :; do :; done) &
    burners+=($!)
done
stop_burners() { for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null; done; }
trap stop_burners EXIT

echo "repeat $repeat, $parallel binaries at a time, load average $(cut -d' ' -f1-3 /proc/loadavg)"
find "$build/tests" -type f -name '*_tests' -perm -u+x | sort |
    xargs -P "$parallel" -I{} bash -c '
        name=$(basename "$1"); start=$(date +%s)
        "$1" --gtest_repeat="$2" >"$3/$name.log" 2>&1; rc=$?
        [ "$rc" -eq 0 ] || touch "$3/$name.failed"
        echo "$name: exit $rc, $(( $(date +%s) - start )) s, $(grep -c "^\[       OK \]" "$3/$name.log") passed, $(grep -c "^\[  FAILED  \] [A-Za-z].*(" "$3/$name.log") failed"
    ' _ {} "$repeat" "$logs"
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg); logs in $logs"
if compgen -G "$logs/*.failed" >/dev/null; then
    for marker in "$logs"/*.failed; do
        log=${marker%.failed}.log
        echo "$(basename "$log" .log) failed:"
        grep -h "^\[  FAILED  \] [A-Za-z].*(" "$log" | sort | uniq -c
        tail -n 3 "$log"
    done
    exit 1
fi
