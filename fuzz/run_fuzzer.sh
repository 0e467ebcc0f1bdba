#!/usr/bin/env bash
# run_fuzzer.sh TARGET SEEDS FOUND SECONDS: runs a fuzz target over every
# committed seed, then for SECONDS on new inputs (kept in FOUND, beside the
# seeds, so a later run starts from them), and prints its executions per
# second. A crash, a leak, a broken invariant or a hang fails the run; the
# input that did it is written to FOUND as crash-*, leak-* or timeout-*.
set -euo pipefail
target=$1 seeds=$2 found=$3 seconds=$4
mkdir -p "$found"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
name=$(basename "$target")
# Every seed once (-runs=0 stops after the corpus).
"$target" -runs=0 -timeout=10 -rss_limit_mb=2560 -artifact_prefix="$found/" "$seeds" 2>&1 | tail -n 3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$found/" "$found" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "$name: FAILED (status $status); the input is in $found" >&2
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
echo "$name: $runs inputs in ${seconds} s, $rate executions per second"
