#!/usr/bin/env bash
# Builds the game for web browsers into build/web/ (index.html, puzzletessra.js
# and .wasm, the assets in three packages: puzzletessra-first, -rest and
# -sound.data) with Debian's emscripten; with --serve it then serves that
# folder on http://localhost:8080/ (--port N for another port) until stopped.
set -euo pipefail
cd "$(dirname "$0")"
serve=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
[ -n "${PT_WEB_NO_SETUP:-}" ] || bash tools/setup.sh
# Debian's emscripten runs its JavaScript tools with node and finds acorn
# among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_TESTS=OFF \
  -DPT_WEB_OUT="$PWD/build/web" >/dev/null
jobs="${PT_WEB_JOBS:-$(nproc)}"
[ "$jobs" -le 6 ] || jobs=6  # a shared machine
# The single package of older builds is no longer part of the page.
rm -f build/web/puzzletessra.data
cmake --build build/web-build --target web_page -j "$jobs"
echo "web.sh: the page is in build/web/"
if [ "$serve" -eq 1 ]; then
  exec node tools/web/serve.mjs build/web "$port"
fi
