#!/usr/bin/env bash
# Tools for the documentation's pictures and measured figures only (not needed to build or test):
# pngquant makes the committed screenshots small, ImageMagick scales them, sqlite3 writes the
# players' profiles the screenshot scripts start from; apitrace counts each draw's samples
# (glretrace --ppd), valgrind counts a frame's instructions and perf profiles (docs/performance.md).
set -euo pipefail
pkgs=(pngquant imagemagick sqlite3 apitrace valgrind linux-perf)
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=sudo; fi
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
