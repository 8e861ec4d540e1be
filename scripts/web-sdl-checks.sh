#!/usr/bin/env bash
# Writes the answers to SDL2's configure checks that scripts/install-web.sh gives CMake for the
# installed Emscripten and SDL2 (cmake/web/sdl2-checks_<versions>.cmake), and verifies them: the
# browser's libraries are built twice from nothing, without the compiler cache, once asking every
# check and once from the answers, in the same folder, and SDL2's library and configuration header
# must come out byte for byte the same. Run it when Debian's emscripten or libsdl2 changes version
# (install-web.sh says so then, and asks every check until the file is there). About 6 minutes on 4
# cores.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
Restore() {
  rm -rf "$tmp"
  # The checkout's libraries point at the machine's cache again.
  bash scripts/install-web.sh >/dev/null 2>&1 || true
}
trap Restore EXIT

# Builds the libraries into $tmp/cache and moves them to $tmp/$1.
Build() {
  rm -rf "$tmp/cache"
  TARVANE_WEB_CACHE="$tmp/cache" CCACHE_DISABLE=1 bash scripts/install-web.sh 2>&1 | tee "$tmp/$1.log" >&2
  local built
  built=$(find "$tmp/cache" -mindepth 1 -maxdepth 1 -type d ! -name '*.build')
  mv "$built" "$tmp/$1"
}

echo "web-sdl-checks: SDL2 with every configure check asked" >&2
TARVANE_WEB_SDL_CHECKS=full Build full
checks="cmake/web/$(cat "$tmp/full/share/tarvane/sdl2-checks.name")"
mkdir -p cmake/web
cp "$tmp/full/share/tarvane/sdl2-checks.cmake" "$checks.new"
mv "$checks.new" "$checks"

echo "web-sdl-checks: SDL2 from $checks" >&2
Build answered
if ! grep -q "checks answered from .*/$checks" "$tmp/answered.log"; then
  echo "web-sdl-checks: the second build did not take its answers from $checks" >&2
  exit 1
fi
for f in lib/libSDL2.a include/SDL2/SDL_config.h; do
  if ! cmp "$tmp/full/$f" "$tmp/answered/$f"; then
    rm -f "$checks"
    echo "web-sdl-checks: $f differs between the full configure and the answered one: $checks removed" >&2
    exit 1
  fi
done
echo "web-sdl-checks: $checks verified (libSDL2.a and SDL_config.h the same)" >&2
