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

source "$root/scripts/shot-lib.sh"
# shot NAME SYMBOLS FRAMES [flags...]: a player past the tutorial and the intro pages who has met
# the ambulance (its tip would cover the top of the lot), with vrk.symbols as given.
shot() {
    local name=$1 symbols=$2 frames=$3
    shift 3
    shot_data "$name" "$(prefs_rows "vrk.tut=7,vrk.intro2=1,vrk.intro.ambulance=1,vrk.symbols=$symbols")"
    take_shot "$name" 540x960 --frame-time 0.1 --frames "$frames" --level 19 --key plus@25 --key plus@27 "$@"
    publish "$name"
}

shot symbols-off 0 40
shot symbols-on 1 40
# Tab shows the ring on the first vehicle in reading order; down, down and right take it to the
# small orange car beside the blue bus of the third row, and the view follows it.
shot focus-ring 0 50 --key tab@38 --key down@40 --key down@41 --key right@42
