#!/usr/bin/env bash
# Takes the interface pictures of docs/interface.md from a release build under Xvfb: a player past
# the tutorial and the intro pages, frames of a fixed length (frame F is F steps into the game on
# any machine), each picture scaled to 540 pixels wide and reduced with pngquant.
# Usage: scripts/ui-screenshots.sh [build folder, default build/release] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$root/docs/images/ui}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$root/scripts/shot-lib.sh"
# shot NAME SIZE FRAMES STEP PREFS [flags...]: see returning_player_shot.
shot() { returning_player_shot "$@"; }

P=720x1280
# In portrait the menu button's middle is at 75,77 of the HUD, over the level and the main menu
# alike; the lost card's "+1 BAHÍA (ANUNCIO)" is at 360,793.
menu=75,77
advert=360,793
# The HUD 2.8 s in, once the level banner has gone, on three screen shapes.
shot hud-portrait $P 14 0.2 - --level 1
shot hud-1080x2400 1080x2400 14 0.2 - --level 1
shot hud-1280x720 1280x720 14 0.2 - --level 1
# One second in, the banner has slid to the middle.
shot level-banner $P 10 0.1 - --level 1
# Level 2 chained from level 1's result with SIGUIENTE NIVEL (its middle at 360,862), greeted by
# its banner one second in as well (--end needs --dev, so the folded DEV button shows).
next=360,862
shot level-banner-next $P 40 0.1 - --dev --level 1 --end won --tap $next@30
# The pause window, opened in the banner's first second; the settings window over the main menu.
shot pause $P 10 0.1 - --level 1 --tap $menu@3
shot settings $P 18 0.1 - --tap $menu@12
# The result screens: --end (with --dev) ends the level at once as the rules do.
shot result-won $P 19 0.2 - --dev --level 1 --end won
# 140 experience is 10 short of player level 2: the win's experience crosses it.
shot level-up $P 22 0.2 vrk.xp=140 --dev --level 1 --end won
# A loss first shows its moment for 1.4 s, then its card.
shot loss-moment $P 8 0.1 - --dev --level 1 --end lost
shot result-lost $P 24 0.1 - --dev --level 1 --end lost
shot advert $P 34 0.1 - --dev --level 1 --end lost --tap $advert@24
