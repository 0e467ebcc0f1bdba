#!/usr/bin/env bash
# Installs what is needed, builds the game (release) and runs it. Arguments are
# passed to the game (see README.md: --headless, --screenshot, --script, ...).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_TESTS=OFF
cmake --build build/release --target puzzletessra
exec build/release/puzzletessra "$@"
