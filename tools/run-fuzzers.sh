#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer target of fuzz/ for FUZZ_SECONDS, FUZZ_PARALLEL targets at a time, at the lowest
# priority, each from its seed corpus (fuzz/corpus/NAME, only read) and its growing corpus
# (FUZZ_DIR/corpus/NAME). Findings go to FUZZ_DIR/findings/NAME, logs to FUZZ_DIR/logs/NAME.log; prints
# executions per second and what was found for each, and exits 1 when anything was.
# A single allocation over 256 MB counts as a finding: no input of a few kilobytes may claim that much.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${FUZZ_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-600}
parallel=${FUZZ_PARALLEL:-6}
case "$dir" in /*) ;; *) dir="$here/$dir" ;; esac
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$here/tools/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=suppressions=$here/tools/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1
# Readers that take a path read their input from a file: in memory where there is a tmpfs for it.
[ -d /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}

run_one() {
  local name=$1
  mkdir -p "$dir/corpus/$name" "$dir/findings/$name" "$dir/logs"
  nice -n 19 "$dir/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$dir/findings/$name/" \
    "$dir/corpus/$name" "$here/fuzz/corpus/$name" >"$dir/logs/$name.log" 2>&1 || true
}
export -f run_one
export dir seconds here

names=$(cd "$here/fuzz/corpus" && ls)
printf '%s\n' $names | xargs -P "$parallel" -I{} bash -c 'run_one {}'

found=0
for name in $names; do
  log="$dir/logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  findings=$(ls "$dir/findings/$name" | wc -l)
  echo "$name: ${runs:-?} executions, ${rate:-?}/s, corpus $(ls "$dir/corpus/$name" | wc -l) inputs," \
       "findings $findings"
  [ "$findings" -eq 0 ] || found=1
done
exit $found
