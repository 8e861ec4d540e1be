#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: unit and headless game tests, render tests
# under Xvfb, generation and sounds rebuilt for a CPU with FMA, the headless game and its tests
# cross-built for 64-bit ARM and run under qemu, the browser build played in headless Chromium, and
# the same suite built with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The compiler cache shares objects between checkouts in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)
# Each step says when it starts, in seconds since the run began, so that its cost can be read off.
step() { echo "== [${SECONDS} s] $*"; }

step "dev build and tests"
cmake --preset dev -DTARVANE_WERROR=$werror -DTARVANE_FUZZ=ON >/dev/null
cmake --build --preset dev -j "$jobs"
# The long tests (every level generated and checked against the golden record, the automatic
# player's games, the replays) build and play thousands of levels: they run in the optimised
# sanitizer build below, many times faster than in this unoptimised one.
ctest --preset dev -j "$jobs" -LE long

step "FMA build: generation and sounds for a CPU with fused multiply-add"
bash scripts/check-fma.sh "$werror"

step "arm64 build: the headless game and its tests under qemu-aarch64"
bash scripts/check-arm64.sh "$werror"

step "web build: the game in headless Chromium"
bash scripts/check-web.sh "$werror"

step "sanitizer build and tests"
cmake --preset asan -DTARVANE_WERROR=$werror >/dev/null
cmake --build --preset asan -j "$jobs"
# Mesa's software GL keeps allocations until exit; leaks are checked on the game's own code
# (unit and headless tests), not on the driver under the render tests.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs" -LE render
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs" -L render
step "done"
