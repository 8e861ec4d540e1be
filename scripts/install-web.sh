#!/usr/bin/env bash
# Installs what the browser build needs and builds its libraries once: Debian's Emscripten, Chromium
# (the check's headless browser), and SDL2, SQLite and Dear ImGui from the Debian source packages of
# the versions the desktop build uses, compiled to WebAssembly into ~/.cache/tarvane/web-deps/<versions>/
# (TARVANE_WEB_CACHE; reused while the versions stay the same, by every checkout:
# build/web-deps/current points at it). Safe to run again, and in several checkouts at once.
# Exits 1 when the packages cannot be installed, so that the caller can skip the web check.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# emscripten: the compiler; chromium: the headless browser of scripts/check-web.sh; dpkg-dev: apt-get
# source; tcl: SQLite's build makes its one-file amalgamation with tclsh; zip: the package's archive;
# brotli: the compressed download size of docs/performance.md; librsvg2-bin: the icons from the SVG;
# node-acorn comes with emscripten.
Packages=(emscripten chromium dpkg-dev tcl zip brotli librsvg2-bin)
# The Debian source packages whose versions the desktop build links (their -dev packages).
Sources=(libsdl2:libsdl2-dev sqlite3:libsqlite3-dev imgui:libimgui-dev)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${Packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web: installing ${missing[*]}" >&2
  $sudo apt-get update -o DPkg::Lock::Timeout=900 || exit 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -o DPkg::Lock::Timeout=900 \
    --no-install-recommends "${missing[@]}" || exit 1
fi

# The version of the source package that an installed -dev package was built from.
SourceVersion() {
  dpkg-query -W -f='${source:Version}' "$1:$(dpkg --print-architecture)" 2>/dev/null ||
    dpkg-query -W -f='${source:Version}' "$1"
}

# The cache key: the compiler's and every library's Debian version, and the recipe below (its number
# goes up whenever the recipe changes what it builds).
Recipe=3
key="emscripten-$(dpkg-query -W -f='${Version}' emscripten)"
for s in "${Sources[@]}"; do
  key+="_${s%%:*}-$(SourceVersion "${s#*:}")"
done
key=$(echo "${key}_r$Recipe" | tr '+~:' '__-')
# Kept outside the checkout, like the compiler cache, so that every checkout on the machine builds
# them once per version; the checkout's build/web-deps/current points at them.
cache=${TARVANE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvane/web-deps}
deps="$root/build/web-deps"
mkdir -p "$cache" "$deps"
Link() {
  ln -sfn "$cache/$key" "$deps/current"
  touch "$cache/$key"
  # Folders of the time the libraries were built inside the checkout.
  find "$deps" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
}
if [ -f "$cache/$key/done" ]; then
  Link
  exit 0
fi
# One checkout builds them at a time; another waits here and then takes them.
exec 9>"$cache/$key.lock"
flock 9
if [ -f "$cache/$key/done" ]; then
  Link
  exit 0
fi
# Built in a folder of their own, which an interrupted run goes on with, and moved in place when done.
out="$cache/$key.build"

# Source packages need a deb-src entry for the suites the machine already uses, in a file of our own.
if ! apt-get source --download-only --print-uris libsdl2 >/dev/null 2>&1; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -n 's/^Types: deb$/Types: deb-src/; /^Types:\|^URIs:\|^Suites:\|^Components:\|^Signed-By:\|^$/p' \
      /etc/apt/sources.list.d/debian.sources | $sudo tee /etc/apt/sources.list.d/tarvane-web-src.sources >/dev/null || exit 1
  else
    # The one-line format of older installations.
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/tarvane-web-src.list >/dev/null || exit 1
  fi
  $sudo apt-get update -o DPkg::Lock::Timeout=900 || exit 1
fi

echo "install-web: building SDL2, SQLite and Dear ImGui for WebAssembly into $out" >&2
# Each library is built once; an interrupted run goes on from the first one missing.
mkdir -p "$out/src" "$out/include" "$out/lib"
# Debian's Emscripten finds its JavaScript tools (acorn) in Debian's node folder.
export NODE_PATH=/usr/share/nodejs
jobs=${TARVANE_JOBS:-$(nproc)}
# Through the compiler cache where it is installed: a fresh checkout's libraries then cost a download
# and a link (scripts/test.sh points the cache's base folder at the checkout).
cc=()
if command -v ccache >/dev/null; then cc=(ccache); fi
# On a miss the cache takes the headers from the compiler's dependency file (SDL2's build writes one)
# instead of starting Emscripten's compiler a second time to preprocess.
export CCACHE_DEPEND=true
src() { find "$out/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -1; }
for s in "${Sources[@]}"; do
  [ -n "$(src "${s%%:*}")" ] || (cd "$out/src" && apt-get source -q "${s%%:*}=$(SourceVersion "${s#*:}")" >/dev/null)
done

# SDL2's configure step asks the compiler some 160 questions (headers, C library functions, flags),
# each a separate compile and link, one at a time: minutes with Emscripten. Their answers depend only
# on the compiler and SDL2's check code, so for the versions in use they are kept in cmake/web/
# (written and verified by scripts/web-sdl-checks.sh) and given to CMake as its initial cache; any
# other version, or TARVANE_WEB_SDL_CHECKS=full, asks them all again.
sdlKey=$(echo "emscripten-$(dpkg-query -W -f='${Version}' emscripten)_libsdl2-$(SourceVersion libsdl2-dev)" |
  tr '+~:' '__-')
sdlChecks="$root/cmake/web/sdl2-checks_$sdlKey.cmake"
if [ "${TARVANE_WEB_SDL_CHECKS:-}" = full ] || [ ! -f "$sdlChecks" ]; then
  [ -f "$sdlChecks" ] || echo "install-web: no answers to SDL2's configure checks for these versions" \
    "($sdlChecks): the full configure step runs (scripts/web-sdl-checks.sh writes them)" >&2
  sdlChecks=""
else
  echo "install-web: SDL2's configure checks answered from $sdlChecks" >&2
fi

# SDL2 with its own Emscripten back end: the video, events, timer, audio and file parts the game
# calls (canvas, touch, mouse, keyboard and Web Audio), no threads; joysticks, haptics, sensors,
# power, locale, URLs and SDL's 2D renderer left out, so they cost no compile.
BuildSdl() {
  [ ! -f "$out/lib/libSDL2.a" ] || return 0
  emcmake cmake ${sdlChecks:+-C "$sdlChecks"} -S "$(src libsdl2)" -B "$out/src/sdl-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_RENDER=OFF \
    ${cc:+-DCMAKE_C_COMPILER_LAUNCHER=ccache} >/dev/null
  # The checks' answers (CMake keeps them as internal cache entries, CMake's own aside) and the name
  # of their file in cmake/web/, for scripts/web-sdl-checks.sh.
  mkdir -p "$out/share/tarvane"
  echo "sdl2-checks_$sdlKey.cmake" >"$out/share/tarvane/sdl2-checks.name"
  {
    echo "# SDL2's configure-check answers for $sdlKey (scripts/web-sdl-checks.sh)."
    sed -n '/^\(CMAKE_\|_\|FIND_PACKAGE_MESSAGE_DETAILS_\)/d
      s/^\([A-Za-z0-9_]*\):INTERNAL=\(.*\)$/set(\1 "\2" CACHE INTERNAL "")/p' "$out/src/sdl-build/CMakeCache.txt"
  } >"$out/share/tarvane/sdl2-checks.cmake"
  cmake --build "$out/src/sdl-build" -j "$jobs" >/dev/null
  cmake --install "$out/src/sdl-build" >/dev/null
}

# SQLite: its build writes the one-file amalgamation, compiled here without threads or extensions.
BuildSqlite() {
  [ ! -f "$out/lib/libsqlite3.a" ] || return 0
  local sqlite
  sqlite=$(src sqlite3)
  # SQLite's own makefile for Linux writes it without the configure step (the same sqlite3.c).
  mkdir -p "$sqlite/amalgamation"
  (cd "$sqlite/amalgamation" && make -f ../Makefile.linux-gcc TOP=.. sqlite3.c >/dev/null)
  sqlite+=/amalgamation
  "${cc[@]}" emcc -O2 -c "$sqlite/sqlite3.c" -o "$out/src/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
  cp "$sqlite/sqlite3.h" "$sqlite/sqlite3ext.h" "$out/include/"
  emar rcs "$out/lib/libsqlite3.a" "$out/src/sqlite3.o"
}

# Dear ImGui: the core only (the game draws its lists itself).
BuildImgui() {
  [ ! -f "$out/lib/libimgui.a" ] || return 0
  local imgui f
  imgui=$(src imgui)
  mkdir -p "$out/include/imgui" "$out/src/imgui-build"
  for f in imgui imgui_draw imgui_widgets imgui_tables; do
    "${cc[@]}" em++ -O2 -std=c++20 -c "$imgui/$f.cpp" -o "$out/src/imgui-build/$f.o" -I"$imgui" &
  done
  for f in 1 2 3 4; do wait -n; done
  cp "$imgui"/imgui.h "$imgui"/imconfig.h "$imgui"/imgui_internal.h "$imgui"/imstb_*.h "$out/include/imgui/"
  emar rcs "$out/lib/libimgui.a" "$out"/src/imgui-build/*.o
}

# The header-only libraries the desktop build uses, copied so that the web build never reads the
# host's /usr/include; stb's and tinygltf's implementations are compiled here, with C++ exceptions
# as the game's own code (nlohmann-json reports bad input by throwing).
BuildHeaderImpl() {
  [ ! -f "$out/lib/libheaderimpl.a" ] || return 0
  local f
  cp -r /usr/include/glm /usr/include/nlohmann "$out/include/"
  cp /usr/include/pcg_*.hpp /usr/include/tiny_gltf.h "$out/include/"
  mkdir -p "$out/include/stb"
  cp /usr/include/stb/*.h "$out/include/stb/"
  printf '%s\n' '// stb: the implementations of the parts the game uses.' \
    '#define STB_IMAGE_IMPLEMENTATION' '#define STB_IMAGE_WRITE_IMPLEMENTATION' \
    '#define STB_TRUETYPE_IMPLEMENTATION' '#define STB_RECT_PACK_IMPLEMENTATION' \
    '#include <stb_image.h>' '#include <stb_image_write.h>' '#include <stb_rect_pack.h>' \
    '#include <stb_truetype.h>' '#include <stb_vorbis.h>' >"$out/src/stb.cpp"
  printf '%s\n' '// tinygltf on the stb compiled beside it.' '#include <stb_image.h>' '#include <stb_image_write.h>' \
    '#define TINYGLTF_IMPLEMENTATION' '#define TINYGLTF_NO_INCLUDE_STB_IMAGE' \
    '#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE' '#include <tiny_gltf.h>' >"$out/src/gltf.cpp"
  for f in stb gltf; do
    "${cc[@]}" em++ -O2 -std=c++20 -fexceptions -c "$out/src/$f.cpp" -o "$out/src/$f.o" -I"$out/include" \
      -I"$out/include/stb" &
  done
  wait -n
  wait -n
  emar rcs "$out/lib/libheaderimpl.a" "$out/src/stb.o" "$out/src/gltf.o"
}

# The four side by side: SQLite's, ImGui's and the header libraries' few long compiles beside
# SDL2's many short ones.
pids=()
for build in BuildSdl BuildSqlite BuildImgui BuildHeaderImpl; do
  $build &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

# Two C++20 parts that Emscripten 3.1.6's libc++ lacks though its compiler has them: coroutines (kept
# in <experimental/coroutine>; the compiler accepts them under std:: as well) and std::bit_cast.
cat >"$out/include/coroutine" <<'EOF'
// <coroutine> for Emscripten 3.1.6, whose libc++ keeps C++20 coroutines in <experimental/coroutine>.
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
EOF
cat >"$out/include/bit" <<'EOF'
// <bit> for Emscripten 3.1.6: its libc++ lacks std::bit_cast, which the compiler builds in.
#pragma once
#include_next <bit>
#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
EOF

rm -rf "$out/src"
touch "$out/done"
rm -rf "${cache:?}/$key"
mv -T "$out" "$cache/$key"
Link
# Other versions' libraries that no checkout has built or taken for a month.
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name "$key" ! -name "$key.build" -mtime +30 -exec rm -rf {} +
echo "install-web: libraries ready in $cache/$key" >&2
