#!/usr/bin/env bash
# The game's logic on a phone's processor: cross-builds the headless game, its tools and the tests
# whose results depend on the processor (generation, the daily level, missions, synthesis, random
# draws, replays, the tools; preset "arm64") for 64-bit ARM, runs them under qemu-aarch64, and compares
# the arm64 tarvane-levels with the golden record of levels (1 to 2000, the dailies of 2026) and the
# arm64 tarvane-sfx with an x86-64 build's (the dev build's unless told), byte for byte. Skipped,
# saying so, when the arm64 packages cannot be installed. Run by scripts/test.sh after the sanitizer
# build.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=${1:-OFF}
# The x86-64 build whose sounds are the reference (scripts/test.sh passes the sanitizer build).
reference=${2:-build/dev}
jobs=$(nproc)

if ! bash scripts/install-arm64.sh; then
  echo "SKIPPED: arm64 check — the cross compiler, qemu-user or the arm64 packages cannot be installed"
  exit 0
fi

cmake --preset arm64 -DTARVANE_WERROR="$werror" >/dev/null
cmake --build --preset arm64 -j "$jobs"
# Each test has 600 s (the preset); the whole run is bounded too.
timeout 1200 ctest --preset arm64 -j "$jobs" -LE long

run="qemu-aarch64 -L / -E LD_LIBRARY_PATH=/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
Record=tests/level/data/golden-levels.txt
awk '$1 == "level" && $2 <= 2000 || $1 == "daily" && $2 ~ /^2026/' "$Record" >"$out/expected"
# Two processes side by side, so that both cores of a small machine emulate.
timeout 600 $run build/arm64/tarvane-levels digest 1 1000 >"$out/levels-1" &
first=$!
timeout 600 $run build/arm64/tarvane-levels digest 1001 2000 >"$out/levels-2"
timeout 600 $run build/arm64/tarvane-levels digest --dailies 2026 >"$out/dailies"
wait "$first"
cat "$out/levels-1" "$out/levels-2" "$out/dailies" >"$out/arm64"
if ! diff "$out/expected" "$out/arm64" >"$out/diff"; then
  echo "FAILED: arm64 levels differ from the golden record:" >&2
  grep '^>' "$out/diff" | cut -c3- | head -50 >&2
  exit 1
fi

source scripts/await-build.sh
AwaitBuild
mkdir "$out/reference" "$out/sfx"
"$reference/tarvane-sfx" "$out/reference" >/dev/null
timeout 300 $run build/arm64/tarvane-sfx "$out/sfx" >/dev/null
if ! diff -r "$out/reference" "$out/sfx"; then
  echo "FAILED: arm64 tarvane-sfx differs from $reference's" >&2
  exit 1
fi
echo "arm64: $(wc -l <"$out/arm64") levels and dailies as recorded, $(ls "$out/sfx" | wc -l) sounds identical to $reference's"
