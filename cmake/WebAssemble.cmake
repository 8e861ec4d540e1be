# WebAssemble: fills the web package folder from the build (cmake -P, run by the web-package target):
# the page with its settings, the game's files, the icons drawn from the SVG, and the service worker
# whose cache is named after the version and the digest of every file, so that each build replaces
# the files of the one before. Then the .zip of the folder.
file(REMOVE_RECURSE ${Out})
file(MAKE_DIRECTORY ${Out}/icons)
set(TARVANE_WEB_API_BASE ${ApiBase})
configure_file(${Page}/index.html ${Out}/index.html @ONLY)
foreach(f tarvane-page.js manifest.webmanifest)
  configure_file(${Page}/${f} ${Out}/${f} COPYONLY)
endforeach()
foreach(f tarvane.js tarvane.wasm tarvane.data)
  configure_file(${Build}/${f} ${Out}/${f} COPYONLY)
endforeach()
configure_file(${Icon} ${Out}/icons/icon.svg COPYONLY)
# The maskable icon, for launchers that cut icons to their own shape (a circle, a squircle): the sky
# fills the whole square and the picture shrinks into the middle circle of 80 % of the width that
# every such shape keeps. The picture's farthest corner, the lot's rounded one, then lies inside it.
file(READ ${Icon} svg)
set(Backdrop "<rect width=\"512\" height=\"512\" rx=\"112\" fill=\"url(#sky)\"/>")
string(FIND "${svg}" "${Backdrop}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the icon ${Icon} has no rounded sky ${Backdrop} to widen into the maskable icon")
endif()
string(REPLACE "${Backdrop}"
  "<rect width=\"512\" height=\"512\" fill=\"url(#sky)\"/><g transform=\"translate(256 256) scale(0.68) translate(-256 -256)\">"
  svg "${svg}")
string(REPLACE "</svg>" "</g></svg>" svg "${svg}")
file(WRITE ${Out}/icons/icon-maskable.svg "${svg}")
foreach(icon "icon;180" "icon;192" "icon;512" "icon-maskable;192" "icon-maskable;512")
  list(GET icon 0 name)
  list(GET icon 1 size)
  set(from ${Icon})
  if(name STREQUAL "icon-maskable")
    set(from ${Out}/icons/icon-maskable.svg)
  endif()
  execute_process(COMMAND rsvg-convert -w ${size} -h ${size} -o ${Out}/icons/${name}-${size}.png ${from}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw the ${size} px ${name} (librsvg2-bin, scripts/install-web.sh)")
  endif()
endforeach()
file(REMOVE ${Out}/icons/icon-maskable.svg)

set(Files index.html tarvane-page.js tarvane.js tarvane.wasm tarvane.data manifest.webmanifest
  icons/icon.svg icons/icon-180.png icons/icon-192.png icons/icon-512.png icons/icon-maskable-192.png
  icons/icon-maskable-512.png)
set(digests "")
set(list "\"./\"")
foreach(f ${Files})
  file(SHA256 ${Out}/${f} d)
  string(APPEND digests ${d})
  string(APPEND list ", \"${f}\"")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 12 digest)
set(TARVANE_WEB_CACHE "${Version}-${digest}")
set(TARVANE_WEB_FILES "${list}")
configure_file(${Page}/sw.js.in ${Out}/sw.js @ONLY)

file(REMOVE ${Zip})
file(GLOB_RECURSE packaged RELATIVE ${Out} ${Out}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${Zip} --format=zip -- ${packaged}
  WORKING_DIRECTORY ${Out} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${Zip}")
endif()
