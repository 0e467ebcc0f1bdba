#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Runs `apt-get update` once, installs only what is missing, and works as root
# or through sudo. Safe to run again: it does nothing when all is present.
set -euo pipefail

# Build and test toolchain.
packages=(build-essential cmake ninja-build pkg-config
          libgtest-dev libgmock-dev googletest libbenchmark-dev)
# Libraries the game links against.
packages+=(libsdl2-dev libmpg123-dev libsqlite3-dev rapidjson-dev libstb-dev
           libgles-dev libegl-dev)
# What the program loads at run time. The -dev packages bring most of it, but
# with --no-install-recommends nothing picks the GL drivers: SDL2, the MP3
# decoder, SQLite, the GL dispatch libraries and Mesa's EGL and
# software GLES driver, which SDL's offscreen video driver renders with for
# --headless runs, screenshots and the rendering tests on machines without a
# display or GPU.
packages+=(libsdl2-2.0-0 libmpg123-0 libsqlite3-0
           libegl1 libgles2 libegl-mesa0 libgl1-mesa-dri)
# The JDK: jni.h for the core's shared library, javac, javap and a JVM for the
# tests that run the core under Java.
packages+=(openjdk-17-jdk-headless)
# The sqlite3 shell, to inspect a player's store.
packages+=(sqlite3)
# The play bot (tools/play_bot.py) and its replay test.
packages+=(python3)
# The game in a web browser (./web.sh) and its browser test: Debian's
# emscripten (its em++ runs on node and needs node-acorn), Debian's chromium
# driven headless, and npm for the test's driver (tools/web/package.json).
packages+=(emscripten node-acorn chromium)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
# Reliability tests and tools: clang with libFuzzer and the sanitizer
# runtimes (fuzz targets, ThreadSanitizer); python3 above also runs the kill
# -9 test and the soak (tools/crash_test.py, tools/soak.py).
packages+=(clang libclang-rt-dev)
# A bare X server (no window manager) for the test of the real window's
# fullscreen, and libx11-dev for that test to read the window's geometry.
packages+=(xvfb libx11-dev)
# The core on arm64 (tools/arm64_test.sh): Debian's aarch64 cross compiler
# and qemu-user to run its test programs.
packages+=(g++-aarch64-linux-gnu qemu-user)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The browser test's driver from npm (pinned in tools/web/package-lock.json;
# it drives the system chromium and downloads no browser).
web_tools() {
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/web"
  if [ ! -f "$here/node_modules/playwright-core/package.json" ]; then
    echo "setup: installing the browser test's driver (npm ci in tools/web)"
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  web_tools
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
web_tools
echo "setup: done"
