#!/usr/bin/env bash
# Runs every benchmark of a release build pinned to a few cores and says
# which figures miss their goals: each benchmark prints a "goal" line beside
# every figure that has one (bench/goal.h), ending in "met" or "MISSED".
# Exits 1 naming each missed figure, 0 when all are met. Not part of the test
# command: timings vary with the machine and its load.
#
#   bench/check.sh [BUILD_DIR]      default build/bench (configured and built here)
#   PT_BENCH_CPUS=2,3 bench/check.sh   the cores to pin to (default: the first two
#                                      this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_BENCH=ON -DPT_TESTS=OFF >/dev/null
cmake --build "$build"
cpus=${PT_BENCH_CPUS:-$(taskset -cp $$ | sed 's/.*: //' | python3 -c '
import sys
cpus = []
for part in sys.stdin.read().strip().split(","):
    lo, _, hi = part.partition("-")
    cpus += range(int(lo), int(hi or lo) + 1)
print(",".join(map(str, cpus[:2])))')}
echo "benchmarks pinned to CPUs $cpus"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
for b in "$build"/bench/*_bench; do
    echo "=== $(basename "$b")"
    if ! taskset -c "$cpus" "$b" --benchmark_color=false 2>&1 | tee -a "$log"; then
        failed+=("$(basename "$b") did not finish")
    fi
done
mapfile -t missed < <(grep -ao 'goal  .*MISSED$' "$log" | sed 's/^goal  //; s/ MISSED$//')
echo
if ((${#missed[@]} + ${#failed[@]} == 0)); then
    echo "every goal met ($(grep -ac 'goal  .* met$' "$log") figures)"
    exit 0
fi
for f in "${failed[@]}"; do echo "FAILED: $f"; done
for m in "${missed[@]}"; do echo "MISSED: $m"; done
exit 1
