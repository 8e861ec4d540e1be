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
# from the shell's waited-for children. The table comes at the end, after a failure too.
Ticks=$(getconf CLK_TCK)
StepRows=()
StepName=""
# CpuSeconds [PID]: the CPU seconds of the waited-for children of this shell, or of the subshell PID.
CpuSeconds() { awk -v t="$Ticks" '{ printf "%d", ($16 + $17) / t }' "/proc/${1:-$$}/stat"; }
Minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
# The busy seconds of the cores this run may use, from /proc/stat: every process on them counts,
# the browser's too, whose processes no shell waits for (so the CPU column misses them). On a machine
# shared with other work this counts that work as well.
RunCpus=$(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status)
CoresBusy() {
  awk -v list="$RunCpus" -v t="$Ticks" 'BEGIN {
      n = split(list, parts, ",")
      for (i = 1; i <= n; i++) {
        if (split(parts[i], r, "-") == 1) r[2] = r[1]
        for (c = r[1]; c <= r[2]; c++) mine["cpu" c] = 1
      }
    }
    $1 in mine { busy += $2 + $3 + $4 + $7 + $8 + $9 }
    END { printf "%d", busy / t }' /proc/stat
}
BusyStart=$(CoresBusy)
Row() { printf '%-74s %13s %13s' "$1" "$(Minutes "$2")" "$(Minutes "$3")"; }
EndStep() {
  [ -n "$StepName" ] || return 0
  StepRows+=("$(Row "$StepName" $((SECONDS - StepStart)) $(($(CpuSeconds) - StepCpu)))")
  StepName=""
}
step() {
  EndStep
  StepName=$1 StepStart=$SECONDS StepCpu=$(CpuSeconds)
  echo "== [${SECONDS} s] $1"
}

# Steps that wait (on a browser, on one compiler at a time, on the tail of a test run) leave a core
# idle, so some run beside the main line of steps: a lane runs its steps one after another in the
# background, each one's output in build/ci/<lane>-<n>.log, shown when the lane has ended, and its
# time in the table (marked "beside"). A lane stops at its first failing step. It runs detached from
# this shell (a subshell's subshell), so that its CPU time is counted in its own steps, not in the
# step of this shell that happened to be running when it ended.
LaneDir=build/ci
rm -rf "$LaneDir"
mkdir -p "$LaneDir"
LaneNames=()
# lane NAME STEP COMMAND [STEP COMMAND...]
lane() {
  local name=$1
  shift
  LaneNames+=("$name")
  ( (
    me=$BASHPID n=0 status=0
    echo "$me" >"$LaneDir/$name.pid"
    while [ $# -gt 0 ]; do
      n=$((n + 1))
      log="$LaneDir/$name-$n.log"
      echo "$1" >"$log.name"
      if [ "$status" = 0 ]; then
        start=$SECONDS cpu=$(CpuSeconds "$me")
        echo "== [${SECONDS} s] $1 (beside)"
        eval "$2" >"$log" 2>&1 && status=0 || status=$?
        echo "$status $((SECONDS - start)) $(($(CpuSeconds "$me") - cpu))" >"$log.result"
      fi
      shift 2
    done
    echo "$status" >"$LaneDir/$name.done"
  ) & )
}
AwaitLanes() {
  local name
  for name in "${LaneNames[@]}"; do
    while [ ! -e "$LaneDir/$name.done" ]; do sleep 2; done
  done
}
# The lanes' steps in the table, their CPU added to LaneCpu; fails when one of them failed or never
# ran.
LaneCpu=0
LaneRows() {
  local log status wall cpu name failed=0
  for name in "${LaneNames[@]}"; do
    for log in "$LaneDir/$name"-*.log.name; do
      log=${log%.name}
      [ -f "$log.name" ] || continue
      if [ -f "$log.result" ]; then
        read -r status wall cpu <"$log.result"
      else
        status=unfinished wall=0 cpu=0
      fi
      LaneCpu=$((LaneCpu + cpu))
      if [ "$status" = unfinished ]; then
        failed=1
        StepRows+=("$(Row "$(cat "$log.name") (beside, not run or stopped)" "$wall" "$cpu")")
      elif [ "$status" != 0 ]; then
        failed=1
        StepRows+=("$(Row "$(cat "$log.name") (beside, FAILED)" "$wall" "$cpu")")
      else
        StepRows+=("$(Row "$(cat "$log.name") (beside)" "$wall" "$cpu")")
      fi
    done
  done
  return $failed
}
ShowLanes() {
  local log
  for log in "$LaneDir"/*.log.name; do
    log=${log%.name}
    [ -f "$log" ] || continue
    local result=stopped
    if [ -f "$log.result" ]; then result=$(cut -d' ' -f1 "$log.result" | sed 's/^0$/passed/;s/^[1-9].*/FAILED/'); fi
    echo "== $(cat "$log.name") (beside): $result"
    cat "$log"
  done
}
# A lane's process and everything it started.
KillTree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do KillTree "$child"; done
  kill "$1" 2>/dev/null || true
}
Summary() {
  local status=$?
  EndStep
  local name
  for name in "${LaneNames[@]}"; do
    if [ ! -e "$LaneDir/$name.done" ] && [ -f "$LaneDir/$name.pid" ]; then
      echo "== stopping the steps still running beside"
      KillTree "$(cat "$LaneDir/$name.pid")"
    fi
  done
  if [ "$status" != 0 ] && [ -z "${LanesShown:-}" ]; then ShowLanes; fi
  LaneRows || status=1
  printf '%-74s %13s %13s\n' "== steps ($jobs cores)" wall CPU
  printf '%s\n' "${StepRows[@]}"
  printf '%-74s %13s %13s\n' "total$([ "$status" = 0 ] || echo ", FAILED")" "$(Minutes "$SECONDS")" \
    "$(Minutes $(($(CpuSeconds) + LaneCpu)))"
  echo "== the run's $jobs cores (${RunCpus}) were busy $(Minutes $(($(CoresBusy) - BusyStart))) of $(Minutes $((SECONDS * jobs)))"
  echo "== load average at the end (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
  exit "$status"
}
trap Summary EXIT

step "packages"
bash scripts/install-deps.sh

# The checks of other builds compare with the sanitizer build's programs (its tarvane-sfx, its game
# recording the browser's replay), and wait for this file, written when that build is done.
SanitizerBuilt="$PWD/$LaneDir/sanitizer-build.done"
export TARVANE_AWAIT_BUILD="$SanitizerBuilt"

# The browser build (scripts/check-web.sh; skipped, saying so, where its tools cannot be installed):
# its libraries and the WebAssembly build from the start, beside the other steps (SDL's configure
# step runs one compiler at a time for minutes), then the browser's checks in the same lane, beside
# the sanitizer tests: the browser mostly waits on its frames, and alone at the end it left a core
# idle for minutes. The sanitizer build's game records the desktop replay under Mesa's GL.
if [ -f scripts/check-web.sh ]; then
  lane web "web: the browser's libraries, the WebAssembly build and its checks in a headless browser" \
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      bash scripts/check-web.sh $werror build/asan"
fi
# The builds for other processors compare their sounds with an x86-64 build's, the sanitizer one, at
# their end: each in a lane of its own, so that one waiting for that build holds up no other.
lane fma "FMA check: generation and sounds for a CPU with fused multiply-add" \
  "bash scripts/check-fma.sh $werror build/asan"
lane arm64 "arm64 check: the headless game and its tests under qemu-aarch64" \
  "bash scripts/check-arm64.sh $werror build/asan"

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
touch "$SanitizerBuilt"
# The render tests run under Xvfb in the same run (their leak check is off: Mesa's software GL keeps
# its allocations until exit), so no core idles at the end of one run before the next begins.
step "sanitizer tests: unit, headless game, long, packaging and render tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs"

step "waiting for the steps beside"
AwaitLanes
EndStep
ShowLanes
LanesShown=1
for name in "${LaneNames[@]}"; do [ "$(cat "$LaneDir/$name.done")" = 0 ] || exit 1; done

