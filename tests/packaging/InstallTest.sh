#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR as a package would (prefix /usr) and checks that the
# usual files land in the usual places: the game, its tools, the desktop entry, the icons at every
# size, the AppStream metadata, the manual pages and the package documents.
# Usage: InstallTest.sh BUILD_DIR VERSION WITH_CLOUD(ON|OFF)
set -euo pipefail
build=$1 version=$2 cloud=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log"

id=org.tarvane.Tarvane
expected=(
  usr/games/tarvane
  usr/bin/tarvane-levels
  usr/bin/tarvane-sfx
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man6/tarvane.6.gz
  usr/share/man/man1/tarvane-levels.1.gz
  usr/share/man/man1/tarvane-sfx.1.gz
  usr/share/doc/tarvane/copyright
  usr/share/doc/tarvane/changelog.gz
)
sizes=(16 22 24 32 48 64 128 256 512)
for s in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/$id.png"); done
if [ "$cloud" = ON ]; then
  expected+=(
    usr/bin/tarvane-cloud
    usr/lib/systemd/system/tarvane-cloud.service
    usr/share/man/man8/tarvane-cloud.8.gz
    usr/share/doc/tarvane-cloud/copyright
    usr/share/doc/tarvane-cloud/changelog.gz
  )
fi
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$tmp/installed"
fail=0
if ! diff -u "$tmp/expected" "$tmp/installed"; then
  echo "FAIL: the installed files differ from the expected list (- expected, + installed)"
  fail=1
fi

# The executables run from where they were installed and tell the build's version.
for exe in usr/games/tarvane usr/bin/tarvane-levels usr/bin/tarvane-sfx; do
  [ -x "$root/$exe" ] || { echo "FAIL: $exe is not executable"; fail=1; continue; }
  got=$("$root/$exe" --version)
  if [ "$got" != "$(basename "$exe") $version" ]; then
    echo "FAIL: $exe --version printed '$got', not '$(basename "$exe") $version'"
    fail=1
  fi
done

# The menu entry starts the game by its installed path.
exec_line=$(grep '^Exec=' "$root/usr/share/applications/$id.desktop" || true)
if [ "$exec_line" != "Exec=/usr/games/tarvane" ]; then
  echo "FAIL: the desktop entry says '$exec_line', not 'Exec=/usr/games/tarvane'"
  fail=1
fi

# Each bitmap icon is a PNG of its own size (width and height from the IHDR chunk).
for s in "${sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/$id.png
  [ -f "$png" ] || continue
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  if [ "$dims" != "$s $s" ]; then
    echo "FAIL: the ${s}x${s} icon is $dims"
    fail=1
  fi
done

# The manual pages are gzipped roff that man formats without a warning, and name their version.
for page in "$root"/usr/share/man/man*/*.gz; do
  [ -f "$page" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "FAIL: $(basename "$page"): $warnings"
    fail=1
  fi
  if ! zcat "$page" | grep -q "Tarvane $version"; then
    echo "FAIL: $(basename "$page") does not name version $version"
    fail=1
  fi
done

# Each changelog opens with this version and ends with a maintainer's signature line.
for log in "$root"/usr/share/doc/*/changelog.gz; do
  first=$(zcat "$log" | head -1)
  last=$(zcat "$log" | tail -1)
  pkg=$(basename "$(dirname "$log")")
  if [ "$first" != "$pkg ($version) unstable; urgency=medium" ]; then
    echo "FAIL: $pkg's changelog opens with '$first'"
    fail=1
  fi
  if ! grep -Eq '^ -- [^<]+ <[^@>]+@[^>]+>  [A-Z][a-z]{2}, [0-9]{1,2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} [+-][0-9]{4}$' <<<"$last"; then
    echo "FAIL: $pkg's changelog ends with '$last', not a signature line"
    fail=1
  fi
done

# Each manual page describes every flag its program's --help lists.
for exe in usr/games/tarvane usr/bin/tarvane-levels usr/bin/tarvane-sfx usr/bin/tarvane-cloud; do
  [ -x "$root/$exe" ] || continue
  page=$(ls "$root"/usr/share/man/man*/"$(basename "$exe")".*.gz 2>/dev/null | head -1)
  [ -n "$page" ] || { echo "FAIL: no manual page for $exe"; fail=1; continue; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null)
  for flag in $("$root/$exe" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -Fq -- "$flag" <<<"$text" || { echo "FAIL: $(basename "$page") does not describe $flag"; fail=1; }
  done
done

# The metadata carries this version as its latest release.
if ! grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml"; then
  echo "FAIL: the AppStream metadata has no release $version"
  fail=1
fi

[ $fail -eq 0 ] && echo "installed ${#expected[@]} files as expected"
exit $fail
