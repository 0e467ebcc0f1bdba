#!/usr/bin/env bash
# tools/fuzz.sh [TARGET] [SECONDS]: builds the fuzz targets (clang, libFuzzer,
# AddressSanitizer and UBSan, in build/fuzz) and runs TARGET, or every target
# one after the other, over its seed corpus and then for SECONDS (default 60)
# of new inputs. New inputs stay in build/fuzz/fuzz/found/TARGET, and so does
# any input that crashed, leaked or hung (crash-*, leak-*, timeout-*); rerun
# one with build/fuzz/fuzz/TARGET_fuzz FILE.
#   tools/fuzz.sh                      every target, 60 s each
#   tools/fuzz.sh script 600           the script parser for ten minutes
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-60}
jobs=${PT_JOBS:-6}
bash tools/setup.sh >/dev/null
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPT_SANITIZE=ON -DPT_FUZZ=ON -DPT_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
targets=()
if [ "$target" = all ]; then
  for f in fuzz/*_fuzz.cpp; do n=$(basename "$f" _fuzz.cpp); targets+=("$n"); done
else
  [ -f "fuzz/${target}_fuzz.cpp" ] || { echo "fuzz.sh: no target $target (see fuzz/*_fuzz.cpp)" >&2; exit 2; }
  targets=("$target")
fi
status=0
for t in "${targets[@]}"; do
  fuzz/run_fuzzer.sh "build/fuzz/fuzz/${t}_fuzz" "fuzz/corpus/$t" "build/fuzz/fuzz/found/$t" "$seconds" || status=1
done
exit $status
