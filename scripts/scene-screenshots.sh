#!/bin/bash
# Takes the screenshots of the lot shown in docs/scene-lot.md with the development build under
# Xvfb (540 x 960 portrait; the landscape shot is taken at 960 x 540 and scaled to 540 wide when
# ImageMagick's convert is there). Usage: scripts/scene-screenshots.sh [build dir] [output dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
out=${2:-$root/docs/images/scene}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME LEVEL FRAMES SIZE [CATEGORY:COSMETIC] [more flags...]
shot() {
    local name=$1 level=$2 frames=$3 size=$4 wear=${5:-}
    shift 5 || shift $#
    local data="$work/$name"
    # Each picture has a data folder and a file of its own: a name taken twice would seed its
    # store again and overwrite the first picture.
    [ ! -e "$data" ] || { echo "shot $name is taken twice" >&2; exit 1; }
    mkdir -p "$data"
    # A profile past the tutorial of levels 1 to 3, so that the lot shows undimmed.
    sqlite3 "$data/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,
        ival INTEGER, sval TEXT) WITHOUT ROWID; INSERT INTO prefs VALUES ('vrk.tut', 0, 7, NULL);"
    if [ -n "$wear" ]; then
        # It owns and wears the cosmetic (category 2 trails, 3 themes), as the garage leaves it.
        sqlite3 "$data/prefs.db" "INSERT INTO prefs VALUES ('vrk.own', 1, NULL, '${wear#*:}'),
            ('vrk.eq.${wear%%:*}', 1, NULL, '${wear#*:}');"
    fi
    TARVANE_DATA_DIR="$data" xvfb-run -a -s '-screen 0 2000x2000x24' "$build/tarvane" --size "$size" \
        --level "$level" --frames "$frames" "$@" --screenshot "$out/$name.png" >"$work/$name.log" 2>&1 ||
        { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
    echo "$name: level $level, $(stat -c %s "$out/$name.png") bytes"
}

P=540x960
shot level1-start 1 14 $P
shot garages 10 14 $P
shot belt-fog 16 14 $P
shot ice-winter 22 14 $P
shot reserved-bay 27 14 $P
shot locks 29 14 $P
shot boss-sunset 40 14 $P
shot belts-vertical-lights-tolls-night 50 14 $P
shot barriers 58 14 $P
shot largest-8260 8260 10 $P
shot desert 15 14 $P
shot equipped-desert 3 14 $P 3:theme_desert
shot equipped-winter 3 14 $P 3:theme_winter
shot equipped-sunset 3 14 $P 3:theme_sunset
shot equipped-night 3 14 $P 3:theme_night
# The green bus on the left of level 1 is free to go: tapped, it is on its way a frame later.
shot trail 1 9 $P 2:trail_team --tap 217,292@8
# A close-up at full zoom: the plus key pressed until the camera comes no nearer.
shot closeup 1 40 $P "" --key plus@2 --key plus@4 --key plus@6 --key plus@8 --key plus@10 --key plus@12 \
    --key plus@14 --key plus@16
shot landscape 8 14 960x540
# The largest lot at a phone's full 720 x 1280.
shot largest-8260-720 8260 10 720x1280
if command -v convert >/dev/null && convert -version >/dev/null 2>&1; then
    convert "$out/landscape.png" -resize 540x "$out/landscape.png"
fi
