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
# A first start opens on the intro pages: OMITIR (top right of their card) leads to the menu.
skip=632,139@5
shot menu --frames 100 --tap $skip
shot level --level 23 --frames 120
shot map --frames 130 --tap $skip --tap 97,1230@70
shot garage --frames 130 --tap $skip --tap 622,1230@70
ls -l "$out"
