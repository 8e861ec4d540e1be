#!/usr/bin/env bash
# Rewrites the golden record of levels (tests/level/data/golden-levels.txt) from the current
# generation: run it only on purpose, when a change is meant to move levels, and commit the record
# with that change. The test never writes the record.
set -euo pipefail
cd "$(dirname "$0")/.."
Record=tests/level/data/golden-levels.txt
cmake --preset release >/dev/null
cmake --build --preset release --target tarvane-levels >/dev/null
tool=build/release/tarvane-levels

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Ten chunks of 1 000 levels and the two years of dailies, side by side.
for i in $(seq 0 9); do
  "$tool" digest $((i * 1000 + 1)) $((i * 1000 + 1000)) >"$tmp/levels-$i" &
done
"$tool" digest --dailies 2026 >"$tmp/daily-2026" &
"$tool" digest --dailies 2027 >"$tmp/daily-2027" &
wait
{
  echo "# Golden record of level generation: the digest of \`tarvane-levels dump N\` for levels 1 to"
  echo "# 10000 and of \`tarvane-levels dump 1 --daily YYYYMMDD\` for every daily challenge of 2026 and"
  echo "# 2027. Written by scripts/golden-levels.sh; see docs/level-format.md before changing it."
  for i in $(seq 0 9); do cat "$tmp/levels-$i"; done
  cat "$tmp/daily-2026" "$tmp/daily-2027"
} >"$Record.new"
mv "$Record.new" "$Record"
echo "golden-levels: wrote $(grep -vc '^#' "$Record") lines to $Record"
