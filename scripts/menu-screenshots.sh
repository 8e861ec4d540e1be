#!/usr/bin/env bash
# Takes the pictures of docs/menu.md from a release build under Xvfb: the main menu on three screen
# shapes and its four windows, each from a fresh profile past the tutorial and the intro pages,
# frames of a fixed length (frame F is F steps into the game on any machine), each picture scaled
# to 540 pixels wide and reduced with pngquant.
# Usage: scripts/menu-screenshots.sh [build folder, default build/release] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$root/docs/images/menu}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Missions and the season pass are kept under today's date and this month's season, as the game
# reads them from the local clock.
today=$(date +%Y%m%d)
season=$(date +%Y%m)
yesterday=$(date -d yesterday +%Y%m%d)

source "$root/scripts/shot-lib.sh"
# shot NAME SIZE FRAMES PREFS [flags...]: see returning_player_shot; every frame is a tenth of a
# second.
shot() {
    local name=$1 size=$2 frames=$3 prefs=$4
    shift 4
    returning_player_shot "$name" "$size" "$frames" 0.1 "$prefs" "$@"
}

P=720x1280
# In portrait the bottom bar spans x 10..710 with its top at 1186, 88 high: its four entries
# (MAPA, MISIONES, PASE, GARAJE) have their middles at x 97, 272, 447 and 622, y 1230. The bar has
# risen by frame 10; the windows are tapped open at frame 15 and have settled by frame 25.
map=97,1230
missions=272,1230
pass=447,1230
garage=622,1230

# A player a dozen levels in, with coins to spend and a two-day streak of daily wins up to yesterday.
player="vrk.max=12,vrk.level=12,vrk.coins=860,vrk.xp=1350,vrk.lastDaily=$yesterday,vrk.streak=2"
shot menu-portrait $P 30 "$player"
shot menu-1280x720 1280x720 30 "$player"
shot menu-1080x2400 1080x2400 30 "$player"

# Today's three missions: "Gana 3 niveles" won and not claimed, "Transporta 300 pasajeros" under
# way, "Gana un nivel con 3 estrellas" claimed.
day="vrk.mdate=$today,vrk.mt0=0,vrk.mg0=3,vrk.mp0=3,vrk.mt1=1,vrk.mg1=300,vrk.mp1=184"
day+=",vrk.mt2=4,vrk.mg2=1,vrk.mp2=1,vrk.mc2=1"
shot menu-claimable $P 30 "$player,$day"
shot missions $P 30 "$player,$day" --tap $missions@15
# Nothing to claim: today's daily won (a three-day streak), today's missions under way, no pass tier.
quiet="vrk.mdate=$today,vrk.mt0=0,vrk.mg0=3,vrk.mp0=1,vrk.mt1=1,vrk.mg1=300,vrk.mp1=184"
quiet+=",vrk.mt2=4,vrk.mg2=1,vrk.mp2=0,vrk.dailyDone=$today,vrk.lastDaily=$today,vrk.streak=3"
shot menu-quiet $P 30 "$player,$quiet"

# The season pass at 450 points: tiers 1 to 3 claimed on the free track, tier 4 waiting.
shot pass $P 30 "$player,vrk.sp.$season=450,vrk.pf.$season=7" --tap $pass@15

# The same pass a moment after RECLAMAR TODO (at 517,388) is pressed: the coins fly to the wallet,
# drawn over the window while they land.
shot pass-claim $P 33 "$player,vrk.sp.$season=450,vrk.pf.$season=7" --tap $pass@15 --tap 517,388@25

# The garage's passengers tab (the second of four, its middle at 281,267 below the 940-unit card
# at y 170), "Gorra" tried on and turning on the stage: its PROBAR button is the second row's, at
# 577,701 below the stage.
shot garage $P 45 "$player" --tap $garage@15 --tap 281,267@25 --tap 577,701@30

# The level map at the first level, and at level 57 with stars on every level below it.
shot map-1 $P 30 - --tap $map@15
stars="vrk.max=57,vrk.level=57"
for ((i = 1; i < 57; ++i)); do stars+=",vrk.st$i=$((i % 7 == 0 ? 2 : i % 11 == 0 ? 1 : 3))"; done
shot map-57 $P 30 "$stars" --tap $map@15
