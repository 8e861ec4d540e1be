// GlProgram: compiling each stage, linking them, and the info log of whichever step failed.
#include "platform/desktop/GlProgram.h"

#include "platform/desktop/GlApi.h"

namespace tarvane {

namespace {

GLuint CompileStage(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {0};
        glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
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
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {0};
        glGetProgramInfoLog(p, sizeof buf - 1, nullptr, buf);
        log = buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace tarvane
