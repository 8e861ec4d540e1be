# WebLibraries: the browser build's libraries, compiled to WebAssembly by scripts/install-web.sh into
# TARVANE_WEB_DEPS, offered under the same target names the desktop build finds on the system.
set(TARVANE_WEB_DEPS "${CMAKE_CURRENT_SOURCE_DIR}/build/web-deps/current" CACHE PATH
  "The browser build's libraries (scripts/install-web.sh)")
if(NOT EXISTS "${TARVANE_WEB_DEPS}/done")
  message(FATAL_ERROR "The browser build's libraries are missing from ${TARVANE_WEB_DEPS}: run scripts/install-web.sh")
endif()
set(WebInclude "${TARVANE_WEB_DEPS}/include")
set(WebLib "${TARVANE_WEB_DEPS}/lib")

function(tarvane_web_library name)
  cmake_parse_arguments(Arg "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${Arg_INCLUDES}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${Arg_INCLUDES}" INTERFACE_LINK_LIBRARIES "${Arg_LIBS}")
endfunction()

tarvane_web_library(SDL2::SDL2 INCLUDES ${WebInclude}/SDL2 LIBS ${WebLib}/libSDL2.a)
tarvane_web_library(glm::glm INCLUDES ${WebInclude})
tarvane_web_library(nlohmann_json::nlohmann_json INCLUDES ${WebInclude})
tarvane_web_library(PkgConfig::SQLITE INCLUDES ${WebInclude} LIBS ${WebLib}/libsqlite3.a)
tarvane_web_library(PkgConfig::IMGUI INCLUDES ${WebInclude}/imgui LIBS ${WebLib}/libimgui.a)
# stb's and tinygltf's implementations live in one library.
tarvane_web_library(PkgConfig::STB INCLUDES ${WebInclude}/stb LIBS ${WebLib}/libheaderimpl.a)
tarvane_web_library(TinyGLTF::TinyGLTF INCLUDES ${WebInclude} LIBS ${WebLib}/libheaderimpl.a)
set(PCG_INCLUDE_DIR ${WebInclude})
