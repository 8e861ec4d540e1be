# Shared by the documentation's screenshot scripts (sourced; they set build, out and work): one
# picture of the release build under Xvfb from a fresh profile of a returning player.
#
# returning_player_shot NAME SIZE FRAMES STEP PREFS [flags...]: a player past the tutorial and the
# intro pages, plus PREFS, "key=value,..." (integers; a key given twice keeps its last value) or
# "-" for none; every frame lasts STEP seconds. The picture is scaled to 540 pixels wide and reduced
# with pngquant into $out/NAME.png.
returning_player_shot() {
    local name=$1 size=$2 frames=$3 step=$4 prefs=$5
    shift 5
    local data="$work/$name"
    mkdir -p "$data"
    local rows="('vrk.tut', 0, 7, NULL), ('vrk.intro2', 0, 1, NULL)" pair
    if [ "$prefs" != - ]; then
        for pair in ${prefs//,/ }; do
            rows+=", ('${pair%%=*}', 0, ${pair#*=}, NULL)"
        done
    fi
    sqlite3 "$data/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,
        ival INTEGER, sval TEXT) WITHOUT ROWID; INSERT OR REPLACE INTO prefs VALUES $rows;"
    TARVANE_DATA_DIR="$data" xvfb-run -a -s '-screen 0 2600x2600x24' "$build/tarvane" --size "$size" \
        --frame-time "$step" --frames "$frames" "$@" --screenshot "$work/$name.png" >"$work/$name.log" 2>&1 ||
        { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
    convert "$work/$name.png" -resize 540x "$work/$name.png"
    pngquant --quality 80-95 --strip -f -o "$out/$name.png" "$work/$name.png"
    echo "$name: $(stat -c %s "$out/$name.png") bytes"
}
