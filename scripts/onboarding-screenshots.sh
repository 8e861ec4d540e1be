#!/usr/bin/env bash
# Takes the onboarding pictures of docs/onboarding.md from a release build under Xvfb at 540 x 960:
# a first start (the intro pages, then the menu), the tutorial of levels 1 to 3, a hint and a
# mechanic's introduction. Frames of a fixed length make frame F the same moment on any machine.
# Usage: scripts/onboarding-screenshots.sh [build folder, default build/release] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$root/docs/images/onboarding}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$root/scripts/shot-lib.sh"
# shot NAME PREFS STEP FRAMES [flags...]: PREFS is "key=value,..." (integers) stored in a fresh
# data folder first, or "-" for the empty folder of a first start.
shot() {
    local name=$1 prefs=$2 step=$3 frames=$4
    shift 4
    shot_data "$name" "$(prefs_rows "$prefs")"
    take_shot "$name" 540x960 --frame-time "$step" --frames "$frames" "$@"
    publish "$name"
}

# A first start: the intro pages' pictures move on by one play step (1/60 s) a drawn frame, so
# they are taken in frames of that length; each page is shown where its picture tells the most
# (the bus stopped, the blocked car, boarding by colour, the stars and the chest).
next=270,831  # SIGUIENTE
skip=474,104  # OMITIR
F=0.016667
shot intro-1-welcome - $F 200
shot intro-2-leaving - $F 300 --tap $next@200
shot intro-3-colour - $F 480 --tap $next@200 --tap $next@300
shot intro-4-rewards - $F 650 --tap $next@200 --tap $next@300 --tap $next@480
shot menu-after-intro - $F 260 --tap $skip@200

# Level 1's tutorial, in tenths of a second: the banner goes at 2.2 s and each message types out
# before its picture. Between the pictures the player taps the bubble's button (above the bays for
# the queue, below them for the bays) and the vehicles the tutorial points at: the red bus, the
# blue bus, then the yellow car.
s1="--tap 311,487@50"
s2="$s1 --tap 195,340@75"
s3="$s2 --tap 311,748@100"
s4="$s3 --tap 369,372@125 --tap 394,265@145"
shot tutorial-1-queue - 0.1 50 --level 1
shot tutorial-2-tap - 0.1 75 --level 1 $s1
shot tutorial-3-bays - 0.1 100 --level 1 $s2
shot tutorial-4-another - 0.1 125 --level 1 $s3
# The last two vehicles sent: they are at their bays as their passengers walk up.
shot tutorial-5-play - 0.1 163 --level 1 $s4
# Levels 2 and 3 with the tutorials before them done, the hand pressing its button.
shot tutorial-level-2 vrk.tut=1,vrk.intro2=1 0.1 56 --level 2
shot tutorial-level-3 vrk.tut=3,vrk.intro2=1 0.1 56 --level 3

# The same on other screens: level 1's vehicle to tap on a tall 1080 x 2400 phone and level 2's
# hint button in landscape 1280 x 720, where the hand points from the right; shown 540 wide.
shot_data tutorial-tap-1080x2400 ""
take_shot tutorial-tap-1080x2400 1080x2400 --frame-time 0.1 --frames 75 --level 1 --tap 621,1215@50
publish tutorial-tap-1080x2400 540
shot_data tutorial-level-2-1280x720 "$(prefs_rows vrk.tut=1,vrk.intro2=1)"
take_shot tutorial-level-2-1280x720 1280x720 --frame-time 0.1 --frames 56 --level 2
publish tutorial-level-2-1280x720 540

# A player past the tutorial: the hint button (PISTA) pressed at 3 s on level 4, and level 10's
# garage introduced in the tip box.
past=vrk.tut=7,vrk.intro2=1
shot hint $past 0.1 36 --level 4 --tap 403,927@30
shot introduction $past 0.1 30 --level 10
