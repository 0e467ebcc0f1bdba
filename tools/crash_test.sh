#!/usr/bin/env bash
# tools/crash_test.sh [N] [MODE] [SEED]: kills the game (the test build, with
# AddressSanitizer) N times (default 200) at random moments while it plays
# MODE (classic, the default, or challenge), checking the store and every
# relaunch (see tools/crash_test.py).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh >/dev/null
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPT_SANITIZE=ON -DPT_TESTS=ON -DPT_STRICT=ON >/dev/null
cmake --build build/test -j "${PT_JOBS:-6}" --target puzzletessra
exec python3 tools/crash_test.py --game build/test/puzzletessra --kills "${1:-200}" --mode "${2:-classic}" \
    --seed "${3:-$RANDOM}"
