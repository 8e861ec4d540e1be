# Precompiled headers: tarvane_precompile(<target> [<header>...]) has the target's sources read the
# game's main header, the standard headers nearly all of them use, and the given headers from one
# precompiled header built with the target's own flags. The headers are named in angle brackets,
# found on the include path: the generated header then names no folder of this checkout, so another
# checkout's build takes the same objects from the compiler cache. TARVANE_PCH=OFF builds without.
#
# GCC reads a precompiled header as a system header, warnings off, and every source sees all of its
# headers: a warning in one of the game's headers or a missing #include would pass unseen. The builds
# without it, the FMA and arm64 builds (GCC, the headless game and its tests) and the fuzz build
# (clang, the game library), keep the headers' warnings in view with -Werror, and the arm64 build
# its tests' own includes (its libraries, like the others', compile in batches: cmake/Batches.cmake). The optimised presets (release, fma,
# arm64) go without: at -O3, GCC 12 reports -Wstringop-overflow inside libstdc++'s string
# concatenation where none can happen (meta/Cosmetics.cpp) once the standard headers come
# precompiled. The dev and sanitizer builds, where CI spends its time, use them.
set(TarvanePchHeaders
  <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <set> <sstream> <string>
  <string_view> <unordered_map> <vector>
  <glm/glm.hpp> <game/TarvaneGame.h>)

function(tarvane_precompile target)
  if(TARVANE_PCH)
    target_precompile_headers(${target} PRIVATE ${TarvanePchHeaders} ${ARGN})
  endif()
endfunction()
