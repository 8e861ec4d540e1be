#!/usr/bin/env bash
# Takes the pictures of docs/web.md: the browser build in headless Chromium at two phones' sizes and
# pixel ratios (tests/web/screenshots.mjs), a first start's intro, the menu and a level, from the
# web build's package folder (built first when missing), each reduced with pngquant where it is there.
# Usage: scripts/web-screenshots.sh [package folder, default build/web/web-package] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
package=${1:-$root/build/web/web-package}
out=${2:-$root/docs/images/web}
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$package/index.html" ]; then
  bash "$root/scripts/install-web.sh"
  (cd "$root" && cmake --preset web >/dev/null && cmake --build --preset web -j "${TARVANE_JOBS:-$(nproc)}")
fi
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
mkdir -p "$out"
node "$root/tests/web/screenshots.mjs" "$package" "$out"
if command -v pngquant >/dev/null; then
  for f in "$out"/web-*.png; do pngquant --force --skip-if-larger --output "$f" -- "$f" || true; done
fi
