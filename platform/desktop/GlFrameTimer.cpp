// GlFrameTimer: a ring of GL_TIME_ELAPSED queries, each read once its answer is there.
#include "platform/desktop/GlFrameTimer.h"

#include "platform/desktop/GlApi.h"

namespace tarvane {

GlFrameTimer::~GlFrameTimer() = default;

bool GlFrameTimer::Available() const {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl() && epoxy_gl_version() >= 33;
#endif
}

void GlFrameTimer::Begin() {
#ifndef __EMSCRIPTEN__
    if (open || !Available()) return;
    if (!queries[0]) glGenQueries(Ring, queries);
    // A query still unanswered after a whole ring (the GPU three frames behind) is waited for.
    if (pending[next]) {
        GLuint64 ns = 0;
        glGetQueryObjectui64v(queries[next], GL_QUERY_RESULT, &ns);
        pending[next] = false;
    }
    glBeginQuery(GL_TIME_ELAPSED, queries[next]);
    open = true;
#endif
}

void GlFrameTimer::End() {
#ifndef __EMSCRIPTEN__
    if (!open) return;
    glEndQuery(GL_TIME_ELAPSED);
    pending[next] = true;
    next = (next + 1) % Ring;
    open = false;
#endif
}

double GlFrameTimer::TakeMs() {
    double ms = -1;
#ifndef __EMSCRIPTEN__
    // Oldest first, so the latest answered frame is the one returned.
    for (int k = 0; k < Ring; ++k) {
        int i = (next + k) % Ring;
        if (!pending[i]) continue;
        GLint ready = 0;
        glGetQueryObjectiv(queries[i], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) break;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &ns);
        pending[i] = false;
        ms = double(ns) / 1e6;
    }
#endif
    return ms;
}

void GlFrameTimer::Release() {
#ifndef __EMSCRIPTEN__
    if (queries[0]) glDeleteQueries(Ring, queries);
#endif
    for (unsigned& q : queries) q = 0;
    for (bool& p : pending) p = false;
}

}  // namespace tarvane
