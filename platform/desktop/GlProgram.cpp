// GlProgram: compiling each stage, linking them, and the info log of whichever step failed.
#include "platform/desktop/GlProgram.h"

#include "platform/desktop/GlApi.h"

namespace tarvane {

namespace {

// Whether a stage compiled or a program linked; if not, its info log goes into log and the
// object is deleted. The two steps differ only in the functions they ask.
template <class GetIv, class GetLog, class Remove>
bool Succeeded(GLuint id, GLenum status, GetIv getIv, GetLog getLog, Remove remove, std::string& log) {
    GLint ok = 0;
    getIv(id, status, &ok);
    if (ok) return true;
    char buf[1024] = {0};
    getLog(id, sizeof buf - 1, nullptr, buf);
    log = buf;
    remove(id);
    return false;
}

GLuint CompileStage(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return Succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, log) ? s : 0;
}

}  // namespace

unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& log) {
    GLuint v = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    if (!v) return 0;
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return Succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, log) ? p : 0;
}

}  // namespace tarvane
