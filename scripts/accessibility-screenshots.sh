#!/usr/bin/env bash
# Takes the pictures of docs/accessibility.md from a release build under Xvfb at 540 x 960: level 19
# (eight colours) zoomed in twice, with the colour symbols off and on, and the keyboard's focus ring.
# Usage: scripts/accessibility-screenshots.sh [build folder, default build/release] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$root/docs/images/accessibility}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME SYMBOLS FRAMES [flags...]: a player past the tutorial and the intro pages who has met
# the ambulance (its tip would cover the top of the lot), with vrk.symbols as given.
shot() {
    local name=$1 symbols=$2 frames=$3
    shift 3
    local data="$work/$name"
    mkdir -p "$data"
    sqlite3 "$data/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,
        ival INTEGER, sval TEXT) WITHOUT ROWID; INSERT INTO prefs VALUES ('vrk.tut', 0, 7, NULL),
        ('vrk.intro2', 0, 1, NULL), ('vrk.intro.ambulance', 0, 1, NULL), ('vrk.symbols', 0, $symbols, NULL);"
    TARVANE_DATA_DIR="$data" xvfb-run -a -s '-screen 0 2000x2000x24' "$build/tarvane" --size 540x960 \
        --frame-time 0.1 --frames "$frames" --level 19 --key plus@25 --key plus@27 "$@" \
        --screenshot "$work/$name.png" >"$work/$name.log" 2>&1 ||
        { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
    pngquant --quality 80-95 --strip -f -o "$out/$name.png" "$work/$name.png"
    echo "$name: $(stat -c %s "$out/$name.png") bytes"
}

shot symbols-off 0 40
shot symbols-on 1 40
# Tab shows the ring on the first vehicle in reading order; down, down and right take it to the
# small orange car beside the blue bus of the third row, and the view follows it.
shot focus-ring 0 50 --key tab@38 --key down@40 --key down@41 --key right@42
