#!/usr/bin/env bash
# The game in a phone's browser: builds the "web" preset (WebAssembly, WebGL 2) with its package
# folder, serves the package on loopback and plays it in headless Chromium (tests/web/check.mjs):
# the menu drawn, touches on JUGAR and on a free vehicle, a level won by the automatic player kept
# after the browser is killed, a desktop replay ending as it did on the desktop, the service worker
# serving the game with the server stopped, no console error. Skipped, saying so, when Emscripten
# or Chromium cannot be installed. Run by scripts/test.sh after the sanitizer build, whose game records
# the replay under Xvfb (the dev build's unless told).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=${1:-OFF}
# The desktop build whose game records the replay (scripts/test.sh passes the sanitizer build).
desktop=${2:-build/dev}
# "build": stop once the build and the check's packages are ready (scripts/test.sh runs the whole
# script in a lane beside its other steps).
only=${3:-}

if ! bash scripts/install-web.sh; then
  echo "SKIPPED: web check — Emscripten, Chromium or the libraries' Debian sources cannot be installed"
  exit 0
fi

export NODE_PATH=/usr/share/nodejs
cmake --preset web -DTARVANE_WERROR="$werror" >/dev/null
jobs=${TARVANE_JOBS:-$(nproc)}
cmake --build --preset web -j "$jobs"

# puppeteer-core drives the installed Chromium and downloads no browser of its own.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
if [ "$only" = build ]; then exit 0; fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A replay recorded by the desktop game, and the line its headless playback ends with.
if [ "$desktop" = build/dev ] && { [ ! -x build/dev/tarvane ] || [ ! -x build/dev/tarvane-levels ]; }; then
  cmake --preset dev -DTARVANE_WERROR="$werror" >/dev/null
  cmake --build --preset dev -j "$jobs" --target tarvane tarvane-levels
fi
source scripts/await-build.sh
AwaitBuild
mkdir "$out/data"
# A sanitizer build's game would stop on the leaks Mesa and D-Bus keep until exit (its output goes
# nowhere): its leak check is off unless the caller set the options.
TARVANE_DATA_DIR="$out/data" ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1} timeout 300 xvfb-run -a "$desktop/tarvane" --size 180x320 --level 2 --autoplay \
  --record "$out/replay.json" --frames 400 --frame-time 0.15 >/dev/null 2>&1
expected=$("$desktop/tarvane-levels" replay "$out/replay.json")

mkdir -p build/web/check
timeout 900 node tests/web/check.mjs build/web/web-package "$out/replay.json" "$expected" build/web/check
