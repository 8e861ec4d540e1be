// GuiRenderer: one vertex and index upload per draw list, 32-bit indices carrying each command's
// vertex offset, one draw per command with its clip rectangle as scissor.
#include "platform/desktop/GuiRenderer.h"

#include "platform/desktop/GlApi.h"
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/Log.h"

namespace tarvane {

namespace {

const char* VertexBody = R"(
uniform mat4 uProj;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* FragmentBody = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor * texture(uTex, vUv);
}
)";

unsigned Compile(GLenum kind, const std::string& src) {
    unsigned s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        LogLine(std::string("[Interfaz] El sombreador del interfaz no compila: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void Upload(unsigned name, int w, int h, const uint8_t* rgba, bool linear) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

GuiRenderer::~GuiRenderer() = default;

bool GuiRenderer::Ensure() {
    if (tried) return ok;
    tried = true;
    std::string header = GlIsDesktop() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    unsigned vs = Compile(GL_VERTEX_SHADER, header + VertexBody);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, header + FragmentBody);
    if (!vs || !fs) return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        LogLine("[Interfaz] El sombreador del interfaz no enlaza");
        return false;
    }
    locProj = glGetUniformLocation(program, "uProj");
    locTex = glGetUniformLocation(program, "uTex");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glGenTextures(1, &atlasTex);
    ok = true;
    return true;
}

unsigned GuiRenderer::TextureFor(Gui& gui, uintptr_t id) {
    if (id == Gui::AtlasTextureId) return atlasTex;
    for (const TextureRef& t : gui.LooseTextures()) {
        if (Gui::LooseTextureId(*t) != id) continue;
        Loose& l = loose[t->id];
        if (!l.name) {
            glGenTextures(1, &l.name);
            l.version = t->version + 1;
        }
        if (l.version != t->version) {
            Upload(l.name, t->width, t->height, t->rgba.data(), t->linear);
            l.version = t->version;
        }
        return l.name;
    }
    return atlasTex;
}

void GuiRenderer::Render(Gui& gui, int width, int height) {
    ImDrawData* data = gui.DrawData();
    if (!data || data->CmdListsCount == 0 || !Ensure()) return;
    Gui::AtlasPixels atlas = gui.Atlas();
    if (atlas.rgba && atlas.version != atlasVersion) {
        Upload(atlasTex, atlas.width, atlas.height, atlas.rgba, true);
        atlasVersion = atlas.version;
    }

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    float L = 0, R = float(width), T = 0, B = float(height);
    const float proj[16] = {2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0,
                            (R + L) / (L - R), (T + B) / (B - T), 0, 1};
    glUseProgram(program);
    glUniformMatrix4fv(locProj, 1, GL_FALSE, proj);
    glUniform1i(locTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);

    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        // Indices become 32-bit with the command's vertex offset added, so a busy screen of more
        // than 65 536 vertices draws whole on GL 3.3 and ES 3.0 alike.
        indices.resize(size_t(list->IdxBuffer.Size));
        for (const ImDrawCmd& cmd : list->CmdBuffer)
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                indices[cmd.IdxOffset + i] = uint32_t(list->IdxBuffer[int(cmd.IdxOffset + i)]) + cmd.VtxOffset;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            float x0 = std::max(0.0f, cmd.ClipRect.x), y0 = std::max(0.0f, cmd.ClipRect.y);
            float x1 = std::min(float(width), cmd.ClipRect.z), y1 = std::min(float(height), cmd.ClipRect.w);
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(int(x0), int(float(height) - y1), int(x1 - x0), int(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, TextureFor(gui, reinterpret_cast<uintptr_t>(cmd.TextureId)));
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(uint32_t)));
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
}

void GuiRenderer::Release() {
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (atlasTex) glDeleteTextures(1, &atlasTex);
    for (auto& [id, l] : loose) glDeleteTextures(1, &l.name);
    loose.clear();
    program = vao = vbo = ebo = atlasTex = 0;
    tried = ok = false;
}

}  // namespace tarvane
