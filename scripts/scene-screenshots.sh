#!/bin/bash
# Takes the screenshots of the lot shown in docs/scene-lot.md with the release build under Xvfb, so
# that no development button shows (540 x 960 portrait; the landscape shot is taken at 960 x 540
# and scaled to 540 wide when ImageMagick's convert is there; the paints are set side by side with
# its montage). Usage: scripts/scene-screenshots.sh [build dir] [output dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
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
# Frames of 0.2 s, so that the level's banner (2.6 s) has come and gone by frame 14 on any machine.
still=(--frame-time 0.2)
shot level1-start 1 14 $P "" "${still[@]}"
shot garages 10 14 $P "" "${still[@]}"
shot belt-fog 16 14 $P "" "${still[@]}"
shot ice-winter 22 14 $P "" "${still[@]}"
shot reserved-bay 27 14 $P "" "${still[@]}"
shot locks 29 14 $P "" "${still[@]}"
shot boss-sunset 40 14 $P "" "${still[@]}"
shot belts-vertical-lights-tolls-night 50 14 $P "" "${still[@]}"
shot barriers 58 14 $P "" "${still[@]}"
shot largest-8260 8260 14 $P "" "${still[@]}"
shot desert 15 14 $P "" "${still[@]}"
shot equipped-desert 3 14 $P 3:theme_desert "${still[@]}"
shot equipped-winter 3 14 $P 3:theme_winter "${still[@]}"
shot equipped-sunset 3 14 $P 3:theme_sunset "${still[@]}"
shot equipped-night 3 14 $P 3:theme_night "${still[@]}"
# Level 1 in each paint but the classic one of level1-start, at the play camera's zoom.
for paint in gloss two neon ice; do shot "paint-$paint" 1 14 $P "0:paint_$paint" "${still[@]}"; done
# The green bus on the left of level 1 is free to go: tapped once the banner has gone (2.8 s in,
# frames of 0.1 s), it is 0.3 s on its way in the picture.
shot trail 1 31 $P 2:trail_team --frame-time 0.1 --tap 217,292@28
shot landscape 8 14 960x540 "" "${still[@]}"
# The largest lot at a phone's full 720 x 1280, and level 1 zoomed in all the way (twelve steps
# of the zoom key) for a close look at the vehicles.
shot largest-8260-720 8260 14 720x1280 "" "${still[@]}"
zoom=()
for f in $(seq 2 13); do zoom+=(--key "plus@$f"); done
shot closeup 1 16 $P "" "${still[@]}" "${zoom[@]}"
if command -v convert >/dev/null && convert -version >/dev/null 2>&1; then
    convert "$out/landscape.png" -resize 540x "$out/landscape.png"
fi
# The five paints side by side: each picture's lot, named under it; the single pictures go.
if command -v montage >/dev/null; then
    tiles=()
    for paint in classic:level1-start:Clásica gloss:paint-gloss:Brillante two:paint-two:Bicolor \
        neon:paint-neon:Neón ice:paint-ice:Hielo; do
        IFS=: read -r id file title <<<"$paint"
        convert "$out/$file.png" -crop 300x280+120+220 +repage "$work/$id.png"
        tiles+=(-label "$title" "$work/$id.png")
    done
    montage "${tiles[@]}" -tile 5x1 -geometry +4+4 -pointsize 20 -font DejaVu-Sans-Bold \
        -background '#1f2433' -fill white "$work/paints.png"
    pngquant --quality 80-95 --strip -f -o "$out/paints.png" "$work/paints.png"
    rm -f "$out"/paint-{gloss,two,neon,ice}.png
    echo "paints: $(stat -c %s "$out/paints.png") bytes"
fi
