// GlSceneTarget: colour and depth renderbuffers (multisampled or smaller), a blit and an invalidate.
#include "platform/desktop/GlSceneTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/desktop/GlApi.h"

namespace tarvane {

namespace {

// The colour format of the window's framebuffer: OpenGL ES resolves only between equal formats.
GLenum WindowColorFormat() {
    if (GlIsDesktop()) return GL_RGBA8;
    GLint red = 8, alpha = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alpha);
    if (red == 5) return GL_RGB565;
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

// Whether glInvalidateFramebuffer exists here: OpenGL ES 3.0 and OpenGL 4.3 have it.
bool CanInvalidate() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return !epoxy_is_desktop_gl() || epoxy_gl_version() >= 43 ||
           epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
#endif
}

}  // namespace

GlSceneTarget::~GlSceneTarget() = default;

unsigned GlSceneTarget::Prepare(int wantSamples, float scale, int windowW, int windowH) {
    int w = std::max(1, int(std::lround(float(windowW) * scale)));
    int h = std::max(1, int(std::lround(float(windowH) * scale)));
    bool reduced = w < windowW || h < windowH;
    if (failed || (wantSamples <= 1 && !reduced) || windowW <= 0 || windowH <= 0) return 0;
    wantSamples = std::max(wantSamples, 1);
    if (fbo && wantSamples == samples && w == width && h == height && windowW == windowWidth &&
        windowH == windowHeight)
        return fbo;
    int n = 0;  // one sample: plain renderbuffers
    if (wantSamples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        n = std::min(wantSamples, int(most));
        if (n <= 1) {
            failed = true;
            return 0;
        }
    }
    GLenum format = WindowColorFormat();
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        LogLine("The scene's own framebuffer cannot be drawn on this device; the scene goes straight into the window");
        Release();
        failed = true;
        return 0;
    }
    samples = wantSamples;
    checked = false;
    width = w;
    height = h;
    windowWidth = windowW;
    windowHeight = windowH;
    return fbo;
}

bool GlSceneTarget::Resolve() {
    if (!fbo) return false;
    // The first blit into a window is checked once (an error asks the driver to wait; not every frame).
    if (!checked)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisampled resolve keeps the size; a smaller picture is stretched with linear filtering
    // (allowed from a single-sample framebuffer in OpenGL ES 3.0 and WebGL 2 too).
    GLenum filter = width == windowWidth && height == windowHeight ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, filter);
    bool ok = checked || glGetError() == GL_NO_ERROR;
    checked = true;
    if (CanInvalidate()) {
        const GLenum discard[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        LogLine("The scene's own framebuffer cannot be blitted into the window; the scene goes straight into it");
        Release();
        failed = true;
    }
    return ok;
}

void GlSceneTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    samples = width = height = windowWidth = windowHeight = 0;
}

}  // namespace tarvane
