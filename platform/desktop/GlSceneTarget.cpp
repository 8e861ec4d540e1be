// GlSceneTarget: multisampled colour and depth renderbuffers, a resolving blit and an invalidate.
#include "platform/desktop/GlSceneTarget.h"

#include <algorithm>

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

unsigned GlSceneTarget::Prepare(int wantSamples, int w, int h) {
    if (failed || wantSamples <= 1 || w <= 0 || h <= 0) return 0;
    if (fbo && wantSamples == samples && w == width && h == height) return fbo;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int n = std::min(wantSamples, int(most));
    if (n <= 1) {
        failed = true;
        return 0;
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
        LogLine("The multisampled scene cannot be drawn on this device; it is drawn at one sample");
        Release();
        failed = true;
        return 0;
    }
    samples = wantSamples;
    checked = false;
    width = w;
    height = h;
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
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bool ok = checked || glGetError() == GL_NO_ERROR;
    checked = true;
    if (CanInvalidate()) {
        const GLenum discard[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        LogLine("The multisampled scene cannot be resolved into the window; it is drawn at one sample");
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
    samples = width = height = 0;
}

}  // namespace tarvane
