#!/usr/bin/env bash
# The game's logic on a phone's processor: cross-builds the headless game, its tools and the unit and
# headless tests for 64-bit ARM (preset "arm64"), runs the tests under qemu-aarch64, and compares
# the arm64 tarvane-levels with the golden record of levels (1 to 2000, the dailies of 2026) and the
# arm64 tarvane-sfx with the dev build's, byte for byte. Skipped, saying so, when the arm64
# packages cannot be installed. Run by scripts/test.sh after the dev build.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=${1:-OFF}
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
timeout 600 $run build/arm64/tarvane-levels digest 1 2000 >"$out/arm64"
timeout 600 $run build/arm64/tarvane-levels digest --dailies 2026 >>"$out/arm64"
if ! diff "$out/expected" "$out/arm64" >"$out/diff"; then
  echo "FAILED: arm64 levels differ from the golden record:" >&2
  grep '^>' "$out/diff" | cut -c3- | head -50 >&2
  exit 1
fi

mkdir "$out/dev" "$out/sfx"
build/dev/tarvane-sfx "$out/dev" >/dev/null
timeout 300 $run build/arm64/tarvane-sfx "$out/sfx" >/dev/null
if ! diff -r "$out/dev" "$out/sfx"; then
  echo "FAILED: arm64 tarvane-sfx differs from the dev build's" >&2
  exit 1
fi
echo "arm64: $(wc -l <"$out/arm64") levels and dailies as recorded, $(ls "$out/sfx" | wc -l) sounds identical to the dev build"
