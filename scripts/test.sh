#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the fuzz targets, the whole suite (unit,
# headless game, long, packaging and render tests) built with the address and undefined-behaviour
# sanitizers, generation and sounds rebuilt for a CPU with FMA, the headless game and the tests
# whose results depend on the processor cross-built for 64-bit ARM and run under qemu, and the
# browser build played in headless Chromium.
# Prints each step's wall and CPU time at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache shares objects between checkouts in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)

# Each step is timed: its wall time, and the CPU time (user + system) of the commands it ran, read
# from this shell's waited-for children. The table comes at the end, after a failure too.
Ticks=$(getconf CLK_TCK)
StepRows=()
StepName=""
CpuSeconds() { awk -v t="$Ticks" '{ printf "%d", ($16 + $17) / t }' "/proc/$$/stat"; }
Minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
EndStep() {
  [ -n "$StepName" ] || return 0
  StepRows+=("$(printf '%-62s %13s %13s' "$StepName" "$(Minutes $((SECONDS - StepStart)))" \
    "$(Minutes $(($(CpuSeconds) - StepCpu)))")")
  StepName=""
}
step() {
  EndStep
  StepName=$1 StepStart=$SECONDS StepCpu=$(CpuSeconds)
  echo "== [${SECONDS} s] $1"
}
Summary() {
  local status=$?
  EndStep
  echo "== steps ($jobs cores)                                                   wall           CPU"
  printf '%s\n' "${StepRows[@]}"
  printf '%-62s %13s %13s\n' "total$([ "$status" = 0 ] || echo ", FAILED")" "$(Minutes "$SECONDS")" \
    "$(Minutes "$(CpuSeconds)")"
  echo "== load average at the end (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
}
trap Summary EXIT

step "packages"
bash scripts/install-deps.sh

# The browser build's libraries (scripts/install-web.sh) spend minutes on one compiler at a time
# (SDL's configure step) when its cache is cold: they build beside the fuzz and sanitizer builds,
# and the web check's own call waits for them (one build at a time, under a lock).
webLog=""
if [ -f scripts/check-web.sh ]; then
  mkdir -p build
  webLog=build/web-libraries.log
  WebStart=$SECONDS
  (bash scripts/install-web.sh >"$webLog" 2>&1 || true; echo "$((SECONDS - WebStart))" >"$webLog.seconds") &
fi

# The fuzz targets are built by clang in a build of their own (tests/CMakeLists.txt), which the dev
# preset holds; nothing else of the dev build is needed here, since every test it has runs in the
# sanitizer build below.
step "fuzz build and bounded fuzzing runs"
cmake --preset dev -DTARVANE_WERROR=$werror -DTARVANE_FUZZ=ON >/dev/null
cmake --build --preset dev -j "$jobs" --target tarvane_fuzz
ctest --preset dev -j "$jobs" -L '^fuzz$'

# Every test, the long ones included: the games of every level, the golden record and the replays
# play thousands of levels, where the sanitizers find memory faults no shorter test reaches.
step "sanitizer build"
cmake --preset asan -DTARVANE_WERROR=$werror >/dev/null
cmake --build --preset asan -j "$jobs"
step "sanitizer tests: unit, headless game, long and packaging tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs" -LE render
# Mesa's software GL keeps allocations until exit; leaks are checked on the game's own code
# (unit and headless tests), not on the driver under the render tests.
step "sanitizer render tests under Xvfb"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs" -L render

# The checks of other processors compare their sounds with an x86-64 build's: the sanitizer one.
step "FMA check: generation and sounds for a CPU with fused multiply-add"
bash scripts/check-fma.sh "$werror" build/asan

step "arm64 check: the headless game and its tests under qemu-aarch64"
bash scripts/check-arm64.sh "$werror" build/asan

# The browser build comes here, like the arm64 check: a script of its own that skips itself, saying
# so, where its tools cannot be installed. Its desktop replay is recorded by the sanitizer build's
# game, under Mesa's GL as in the render tests.
if [ -f scripts/check-web.sh ]; then
  step "web check: the WebAssembly build in a headless browser"
  wait
  echo "== the web libraries, built from the start beside the other steps, took $(cat "$webLog.seconds") s:"
  cat "$webLog"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    bash scripts/check-web.sh "$werror" build/asan
fi
