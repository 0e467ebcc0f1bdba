#!/usr/bin/env bash
# Installs what is needed, builds the test configuration (AddressSanitizer and
# UBSan) and runs every test; then the clang builds: the fuzz targets
# (libFuzzer, AddressSanitizer and UBSan; each over its corpus and 15 s of new
# inputs) and the threaded tests under ThreadSanitizer; last, the core and its
# unit tests cross-compiled for arm64 and run under qemu-user.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
# The benchmarks are built here too (not run), so they keep compiling.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPT_SANITIZE=ON -DPT_TESTS=ON -DPT_STRICT=ON -DPT_BENCH=ON
cmake --build build/test
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPT_SANITIZE=ON -DPT_FUZZ=ON -DPT_TESTS=OFF
cmake --build build/fuzz --target fuzz_targets
CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPT_TSAN=ON -DPT_TESTS=ON -DPT_STRICT=ON
# The threaded tests: host callbacks, the desktop host's result thread, the
# main-thread queue (engine), the end-to-end game, the desktop audio engine's
# device thread.
tsan_tests=(host_tests desktop_host_tests engine_tests e2e_tests sdl_audio_tests)
cmake --build build/tsan --target "${tsan_tests[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
ctest --test-dir build/fuzz --output-on-failure -j "$(nproc)"
ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" -L "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
# The core on arm64 (a phone's processor): about 4 minutes on 2 cores.
bash tools/arm64_test.sh "$(nproc)"
