// GlApi: the OpenGL functions of this build: libepoxy on the desktop, WebGL 2 (OpenGL ES 3.0) in the browser.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace tarvane {

// Desktop OpenGL rather than OpenGL ES: the shaders' #version line depends on it.
inline bool GlIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

}  // namespace tarvane
