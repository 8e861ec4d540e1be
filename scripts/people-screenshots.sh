#!/usr/bin/env bash
# Takes the pictures of docs/scene-motion.md under Xvfb: the queue of level 1 and the crowd of level
# 8260 at the default zoom, the queue close up at full zoom, and frames of a trip and of a
# departure (frames of 1/60 s, so frame F is the same moment on any machine), each cropped to what
# it shows and reduced with pngquant.
# Usage: scripts/people-screenshots.sh [build folder, default build/dev] [output folder] [name prefix]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
out=${2:-$root/docs/images/scene/people}
prefix=${3:-}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/scripts/shot-lib.sh"

# shot NAME FRAMES LEVEL [flags...]: a 540 x 960 window, a player past the tutorial and the intro.
shot() {
    local name=$prefix$1 frames=$2 level=$3
    shift 3
    shot_data "$name" "('vrk.tut', 0, 7, NULL), ('vrk.intro2', 0, 1, NULL)"
    take_shot "$name" 540x960 --level "$level" --frames "$frames" --frame-time 0.0166667 "$@"
}
# cut NAME GEOMETRY [SCALE]: the picture cropped (and scaled without smoothing, to see the pixels).
cut() {
    local name=$prefix$1
    convert "$work/$name.png" -crop "$2" +repage ${3:+-scale $3} "$work/$name.png"
    publish "$name"
}

shot queue-level1 14 1
cut queue-level1 330x140+150+660 200%
shot crowd-8260 10 8260
cut crowd-8260 200x80+185+700 300%
# Zoomed in all the way, the view pulled up to the queue.
zoom=()
for f in 2 3 4 5 6 7 8; do zoom+=(--key "plus@$f"); done
shot closeup 30 1 "${zoom[@]}" --drag 270,800\>270,100@12
cut closeup 540x400+0+540
# The green bus on the left of level 1 is free: tapped at frame 8, it pulls up at its bay squashed
# (it sets off under the level's banner).
shot trip-58 58 1 --tap 217,292@8
cut trip-58 200x360+20+240 200%
# Level 1 playing by itself: the blue bus, full, crouches, pulls out of its bay and leans into the
# turn onto the exit road.
for f in 164 170 176 182; do
    shot "depart-$f" "$f" 1 --autoplay
    cut "depart-$f" 270x200+150+540 200%
done
