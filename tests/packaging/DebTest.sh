#!/usr/bin/env bash
# Makes the Debian packages of the build with CPack, checks their fields, unpacks the game's
# package into a temporary folder and runs the unpacked game and level tool, and runs lintian,
# which must report no error (the warnings kept are listed in docs/packaging.md).
# Usage: DebTest.sh BUILD_DIR VERSION WITH_CLOUD(ON|OFF)
set -euo pipefail
build=$(cd "$1" && pwd) version=$2 cloud=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# gzip instead of the packages' xz: the same contents, made in a quarter of the time (xz of the
# sanitizer build's large binaries alone takes about 20 s).
(cd "$build" && cpack -G DEB -B "$tmp/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb=$tmp/out/tarvane_${version}_$arch.deb
fail=0
[ -f "$deb" ] || { echo "FAIL: no $deb"; ls "$tmp/out"; exit 1; }

field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$deb" Package)" = tarvane ] || { echo "FAIL: Package is $(field "$deb" Package)"; fail=1; }
[ "$(field "$deb" Version)" = "$version" ] || { echo "FAIL: Version is $(field "$deb" Version)"; fail=1; }
[ "$(field "$deb" Section)" = games ] || { echo "FAIL: Section is $(field "$deb" Section)"; fail=1; }
depends=$(field "$deb" Depends)
depnames=$(sed 's/ ([^)]*)//g; s/ *| */\n/g; s/, /\n/g' <<<"$depends")
# The fonts the game reads at run time, and shared libraries found by dpkg-shlibdeps.
for dep in fonts-dejavu-core libsdl2-2.0-0 libsqlite3-0 libc6 libstdc++6; do
  if ! grep -Fqx "$dep" <<<"$depnames"; then
    echo "FAIL: Depends lacks $dep: $depends"
    fail=1
  fi
done
if [ "$(field "$deb" Description | head -1)" = "" ]; then
  echo "FAIL: no description"
  fail=1
fi

# The unpacked programs run.
dpkg-deb -x "$deb" "$tmp/root"
if ! help=$("$tmp/root/usr/games/tarvane" --help) || ! grep -q -- "--version" <<<"$help"; then
  echo "FAIL: the unpacked tarvane --help: $help"
  fail=1
fi
unpacked=$("$tmp/root/usr/bin/tarvane-levels" cfg 1 3) || { echo "FAIL: the unpacked tarvane-levels cfg 1 3 failed"; fail=1; }
built=$("$build/tarvane-levels" cfg 1 3)
if [ "$unpacked" != "$built" ] || [ "$(wc -l <<<"$unpacked")" -ne 3 ]; then
  echo "FAIL: the unpacked tarvane-levels cfg 1 3 printed:"
  echo "$unpacked"
  fail=1
fi

debs=("$deb")
if [ "$cloud" = ON ]; then
  cdeb=$tmp/out/tarvane-cloud_${version}_$arch.deb
  if [ ! -f "$cdeb" ]; then
    echo "FAIL: no $cdeb"
    fail=1
  else
    debs+=("$cdeb")
    contents=$(dpkg-deb -c "$cdeb")
    for f in ./usr/bin/tarvane-cloud ./usr/lib/systemd/system/tarvane-cloud.service; do
      grep -q " $f\$" <<<"$contents" || { echo "FAIL: $cdeb lacks $f"; fail=1; }
    done
    if grep -q " ./usr/games/" <<<"$contents"; then
      echo "FAIL: the server package holds the game"
      fail=1
    fi
    dpkg-deb -x "$cdeb" "$tmp/cloud"
    unit=$tmp/cloud/usr/lib/systemd/system/tarvane-cloud.service
    # An unprivileged user of systemd's making, and the SQLite file in its state folder under /var/lib.
    for line in DynamicUser=yes User=tarvane-cloud StateDirectory=tarvane-cloud \
      "ExecStart=/usr/bin/tarvane-cloud --db /var/lib/tarvane-cloud/cloud.db --listen 127.0.0.1:8080"; do
      grep -Fqx "$line" "$unit" || { echo "FAIL: the unit lacks '$line'"; fail=1; }
    done
    # The unit's command, with the state folder and port moved into the test, starts the unpacked
    # server, which keeps its database and secret there and stops on SIGTERM as systemd stops it.
    cmd=$(sed -n 's/^ExecStart=//p' "$unit")
    cmd=${cmd//\/usr\/bin\/tarvane-cloud/$tmp/cloud/usr/bin/tarvane-cloud}
    cmd=${cmd//\/var\/lib\/tarvane-cloud/$tmp/state}
    cmd=${cmd//127.0.0.1:8080/127.0.0.1:0}
    mkdir -m 700 "$tmp/state"
    $cmd >"$tmp/server.log" 2>&1 &
    server=$!
    for _ in $(seq 50); do
      grep -q "listening on" "$tmp/server.log" && break
      sleep 0.1
    done
    if ! grep -q "listening on 127.0.0.1:" "$tmp/server.log" || [ ! -f "$tmp/state/cloud.db" ]; then
      echo "FAIL: the unit's command did not start the server:"
      cat "$tmp/server.log"
      fail=1
    fi
    kill -TERM $server 2>/dev/null || true
    rc=0
    wait $server || rc=$?
    [ $rc -eq 0 ] || { echo "FAIL: the server stopped with status $rc on SIGTERM"; fail=1; }
  fi
fi

if command -v lintian >/dev/null; then
  # Lintian says it would rather not run as root (CI runs as root); that note is no finding.
  rc=0
  report=$(lintian --fail-on error "${debs[@]}" 2>&1) || rc=$?
  grep -v 'running with root privileges' <<<"$report" || true
  [ $rc -eq 0 ] || { echo "FAIL: lintian reports errors"; fail=1; }
else
  echo "lintian not installed (run scripts/install-deps.sh): the lintian check is left out"
fi
[ $fail -eq 0 ] && echo "packages ${debs[*]##*/} built and checked"
exit $fail
