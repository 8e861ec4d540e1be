#!/bin/bash
# The frame cost of release builds in Mesa's software rasteriser with one thread, which pays per
# pixel like a weak GPU: for each screen, the CPU time of 60 frames minus that of 20, over 40,
# and the samples per pixel of --render-stats; the builds one after the other per screen, so
# that they meet the same load. Usage: scripts/frame-cost.sh BUILD_DIR[::FLAGS] [...] (each
# holding a tarvane executable; FLAGS are more flags for that build's runs, such as
# "build/release::--msaa 0"). TARVANE_COST_SCREENS="menu 1 40 8260" picks the screens.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A returning player: the tutorial and the intro pages done.
mkdir -p "$work/data"
sqlite3 "$work/data/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,
    ival INTEGER, sval TEXT) WITHOUT ROWID; INSERT INTO prefs VALUES ('vrk.tut', 0, 7, NULL),
    ('vrk.intro2', 0, 1, NULL);"

# cpu BUILD[::FLAGS] FRAMES [flags...]: user + system seconds of one run.
cpu() {
    local build=${1%%::*} frames=$2 extra=()
    [[ $1 != *::* ]] || read -r -a extra <<<"${1#*::}"
    shift 2
    set -- "${extra[@]}" "$@"
    rm -rf "$work/run" && cp -r "$work/data" "$work/run"
    TARVANE_DATA_DIR="$work/run" LP_NUM_THREADS=1 /usr/bin/time -f '%U %S' -o "$work/time" \
        xvfb-run -a -s '-screen 0 800x1400x24' "$build/tarvane" --size 720x1280 --frame-time 0.05 \
        --frames "$frames" --render-stats "$@" >"$work/out" 2>&1 ||
        { echo "run failed:"; cat "$work/out"; exit 1; }
    awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}

printf '%-8s %-40s %10s  %s\n' screen build "ms/frame" "samples per pixel (last frame)"
for screen in ${TARVANE_COST_SCREENS:-menu 1 40 8260}; do
    flags=()
    [ "$screen" = menu ] || flags=(--level "$screen")
    for build in "$@"; do
        short=$(cpu "$build" 20 "${flags[@]}")
        long=$(cpu "$build" 60 "${flags[@]}")
        samples=$(grep -i 'samples' "$work/out" | head -n 2 | tr '\n' ' ' || true)
        ms=$(awk -v a="$short" -v b="$long" 'BEGIN { printf "%.0f", (b - a) / 40 * 1000 }')
        printf '%-8s %-40s %10s  %s\n' "$screen" "$build" "$ms" "$samples"
    done
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
done
