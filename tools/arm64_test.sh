#!/usr/bin/env bash
# The core on arm64: cross-compiles the core libraries, the headless backend
# and their unit tests with Debian's aarch64 cross compiler (no SDL, GL,
# SQLite or JVM: PT_CORE_ONLY) and runs them under qemu-user. The build goes
# to build/arm64, optimised as a phone's build is (-O2), assertions kept.
#
#   tools/arm64_test.sh [JOBS]     JOBS for the build and for ctest (default 2)
#
# Needs g++-aarch64-linux-gnu and qemu-user (tools/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-2}"
bash tools/setup.sh
start=$(date +%s)
cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=tools/arm64/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g0" \
  -DPT_CORE_ONLY=ON -DPT_TESTS=ON -DPT_STRICT=ON >/dev/null
cmake --build build/arm64 -j "$jobs"
built=$(date +%s)
ctest --test-dir build/arm64 --output-on-failure -j "$jobs"
done_at=$(date +%s)
echo "arm64_test: built in $((built - start)) s, tests ran in $((done_at - built)) s under qemu-aarch64"
