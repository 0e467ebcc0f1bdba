#!/usr/bin/env bash
# tools/soak.sh [N] [SEED]: N bot games (default 1000) in a row in one run of
# the test build (AddressSanitizer and UBSan), headless, as fast as frames
# draw, with the board and counters checked after every turn and game (see
# tools/soak.py). Prints its progress every ten games.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh >/dev/null
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPT_SANITIZE=ON -DPT_TESTS=ON -DPT_STRICT=ON >/dev/null
cmake --build build/test -j "${PT_JOBS:-6}" --target puzzletessra
exec python3 tools/soak.py --game build/test/puzzletessra --games "${1:-1000}" --seed "${2:-7}"
