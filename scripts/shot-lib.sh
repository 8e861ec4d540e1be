# Shared by the documentation's screenshot scripts (sourced; they set build, out and work): a
# picture of the release build under Xvfb, each from a data folder of its own.

# prefs_rows PREFS: the profile rows of "key=value,..." (integers), nothing for "-".
prefs_rows() {
    local rows="" pair
    if [ "$1" != - ]; then
        for pair in ${1//,/ }; do
            rows+="${rows:+, }('${pair%%=*}', 0, ${pair#*=}, NULL)"
        done
    fi
    printf '%s' "$rows"
}

# shot_data NAME ROWS: a fresh data folder $work/NAME whose profile holds ROWS (a key given twice
# keeps its last value); with no rows there is no profile, as on a first start.
shot_data() {
    mkdir -p "$work/$1"
    [ -z "$2" ] || sqlite3 "$work/$1/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
        kind INTEGER NOT NULL, ival INTEGER, sval TEXT) WITHOUT ROWID; INSERT OR REPLACE INTO prefs VALUES $2;"
}

# take_shot NAME SIZE [flags...]: the game on that data folder, its last frame in $work/NAME.png.
take_shot() {
    local name=$1 size=$2
    shift 2
    TARVANE_DATA_DIR="$work/$name" xvfb-run -a -s '-screen 0 2600x2600x24' "$build/tarvane" --size "$size" \
        "$@" --screenshot "$work/$name.png" >"$work/$name.log" 2>&1 ||
        { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
}

# publish NAME [WIDTH]: the picture scaled to WIDTH pixels wide when given, reduced with pngquant
# into $out/NAME.png.
publish() {
    [ -z "${2:-}" ] || convert "$work/$1.png" -resize "$2x" "$work/$1.png"
    pngquant --quality 80-95 --strip -f -o "$out/$1.png" "$work/$1.png"
    echo "$1: $(stat -c %s "$out/$1.png") bytes"
}

# returning_player_shot NAME SIZE FRAMES STEP PREFS [flags...]: a player past the tutorial and the
# intro pages, plus PREFS (see prefs_rows); every frame lasts STEP seconds; shown 540 pixels wide.
returning_player_shot() {
    local name=$1 size=$2 frames=$3 step=$4 extra
    extra=$(prefs_rows "$5")
    shift 5
    shot_data "$name" "('vrk.tut', 0, 7, NULL), ('vrk.intro2', 0, 1, NULL)${extra:+, $extra}"
    take_shot "$name" "$size" --frame-time "$step" --frames "$frames" "$@"
    publish "$name" 540
}
