// GlSamples: GL_SAMPLES_PASSED queries, one per pass, read back at the end of the frame.
#include "platform/desktop/GlSamples.h"

#include "platform/desktop/GlApi.h"

namespace tarvane {

GlSamples::~GlSamples() = default;

bool GlSamples::Available() const {
#ifdef __EMSCRIPTEN__
    // WebGL 2's occlusion queries only say whether any sample passed: nothing to count with.
    return false;
#else
    return epoxy_is_desktop_gl() && epoxy_gl_version() >= 33;
#endif
}

void GlSamples::Begin(RenderPass pass) {
    if (open >= 0 || !Available()) return;
#ifndef __EMSCRIPTEN__
    int i = int(pass);
    if (!queries[i]) glGenQueries(RenderPassCount, queries);
    // A pass met again in the same frame (the shadow map and the lot's occlusion) adds up.
    if (ran[i]) {
        GLuint64 n = 0;
        glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &n);
        earlier[i] += uint64_t(n);
        ran[i] = false;
    }
    glBeginQuery(GL_SAMPLES_PASSED, queries[i]);
    open = i;
#else
    (void)pass;
#endif
}

void GlSamples::End() {
    if (open < 0) return;
#ifndef __EMSCRIPTEN__
    glEndQuery(GL_SAMPLES_PASSED);
#endif
    ran[open] = true;
    open = -1;
}

void GlSamples::Collect(RenderStats& stats) {
    End();
    for (int i = 0; i < RenderPassCount; ++i) {
        GLuint64 n = 0;
#ifndef __EMSCRIPTEN__
        if (ran[i]) glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &n);
#endif
        stats.samples[i] = earlier[i] + uint64_t(n);
        earlier[i] = 0;
        ran[i] = false;
    }
    stats.samplesCounted = Available();
}

void GlSamples::Release() {
    if (queries[0]) glDeleteQueries(RenderPassCount, queries);
    for (unsigned& q : queries) q = 0;
}

}  // namespace tarvane
