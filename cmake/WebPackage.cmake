# WebPackage: the browser build's link (WebGL 2, fetch, IndexedDB, the fonts as preloaded data) and
# its package: one folder, web-package/, with the page, the game, the service worker, the manifest
# and the icons, and the same as tarvane-web-<version>.zip, to put on any static web host.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/platform/Version.cpp
  PROPERTIES COMPILE_DEFINITIONS "TARVANE_VERSION=\"${PROJECT_VERSION}\"")
set(TARVANE_WEB_API_BASE "" CACHE STRING
  "The cloud save server the browser build talks to (https); empty: no cloud")
set(TARVANE_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "DejaVu Sans, preloaded with the game")

set_target_properties(tarvane PROPERTIES SUFFIX ".js")
# The objects are compiled at -O3; the link's own optimisation (binaryen's wasm-opt on the whole
# program, then the JavaScript's) at -O2 costs 37 s of CPU against 57 at -O3, for a package 0.9 %
# larger (docs/performance.md).
target_link_options(tarvane PRIVATE -O2
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFETCH=1 -lidbfs.js -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency,ccall"
  "-sEXPORTED_FUNCTIONS=_main,_TarvanePageVisibility,_TarvaneHeapInUse,_TarvaneWebText,_TarvaneWebKey"
  # The helpers SDL's Web Audio output needs (library.js).
  "--js-library=${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page/library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=TarvaneSdlHelpers
  "--preload-file=${TARVANE_FONT_SOURCE_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "--preload-file=${TARVANE_FONT_SOURCE_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")

set(WebPage ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page)
set(WebPackageDir ${CMAKE_CURRENT_BINARY_DIR}/web-package)
set(WebZip ${CMAKE_CURRENT_BINARY_DIR}/tarvane-web-${PROJECT_VERSION}.zip)
add_custom_command(OUTPUT ${WebZip}
  COMMAND ${CMAKE_COMMAND} -DPage=${WebPage} -DBuild=${CMAKE_CURRENT_BINARY_DIR} -DOut=${WebPackageDir}
    -DZip=${WebZip} -DVersion=${PROJECT_VERSION} -DApiBase=${TARVANE_WEB_API_BASE}
    -DIcon=${CMAKE_CURRENT_SOURCE_DIR}/packaging/org.tarvane.Tarvane.svg
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebAssemble.cmake
  DEPENDS tarvane ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebAssemble.cmake ${WebPage}/index.html
    ${WebPage}/tarvane-page.js ${WebPage}/sw.js.in ${WebPage}/manifest.webmanifest
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/org.tarvane.Tarvane.svg
  COMMENT "Web package: ${WebPackageDir} and ${WebZip}")
add_custom_target(web-package ALL DEPENDS ${WebZip})
