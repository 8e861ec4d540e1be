#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it; flags go to tarvane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tarvane
exec build/release/tarvane "$@"
