#!/usr/bin/env bash
# Takes the store screenshots of the AppStream metadata from a release build, as a new player sees
# the game on a 720 x 1280 phone: the menu, level 23, the level map and the garage.
# Usage: scripts/store-screenshots.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/images/store
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shot() {
  local name=$1
  shift
  TARVANE_DATA_DIR="$data/$name" xvfb-run -a -s '-screen 0 1920x1920x24' "$build/tarvane" --size 720x1280 "$@" \
    --screenshot "$data/$name.png" >/dev/null 2>&1
  pngquant --quality 80-95 --strip -f -o "$out/$name.png" "$data/$name.png"
}
shot menu --frames 90
shot level --level 23 --frames 120
shot map --frames 120 --tap 97,1230@60
shot garage --frames 120 --tap 622,1230@60
ls -l "$out"
