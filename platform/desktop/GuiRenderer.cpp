// GuiRenderer: one vertex and index upload per draw list, 32-bit indices carrying each command's
// vertex offset, one draw per command with its clip rectangle as scissor; stills drawn into
// their pictures when they change.
#include "platform/desktop/GuiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/GlApi.h"
#include "platform/desktop/GlProgram.h"

namespace tarvane {

namespace {

// RAY_FANS: the program that draws a still's picture with the light rays laid on it (Gui::RayFan),
// each pixel in the ray nearest its angle round the fan's centre.
const char* VertexBody = R"(
uniform mat4 uProj;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
#ifdef RAY_FANS
out vec2 vPos;
#endif
void main() {
    vUv = aUv;
    vColor = aColor;
#ifdef RAY_FANS
    vPos = aPos;
#endif
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* FragmentBody = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
#ifdef RAY_FANS
uniform sampler2D uFanTex;
uniform int uFans;
uniform vec4 uFanShape[MAX_FANS];   // centre, length, spread
uniform int uFanRays[MAX_FANS];
uniform vec3 uFanTurn[MAX_FANS];            // the first ray's angle and the angle between rays
                                            // (radians), and whether the wash colours the fan
uniform vec2 uRayDir[MAX_FANS * MAX_RAYS];  // each fan's rays' directions, on the screen
uniform vec4 uFanColor[MAX_FANS];
uniform vec4 uFanWindow[MAX_FANS];  // the ray texture's window: u0, v0, u1, v1
uniform vec4 uWashArea;             // x, y, 1 / w, 1 / h: one wash for every fan it colours
uniform vec4 uWashWindow;
uniform vec4 uWashTint;
in vec2 vPos;

// atan(d.y, d.x) within 1e-5: near enough to pick the ray, whose direction comes exact.
float Angle(vec2 d) {
    vec2 a = abs(d);
    float q = min(a.x, a.y) / max(max(a.x, a.y), 1e-20);
    float s = q * q;
    float r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * q + q;
    if (a.y > a.x) r = 1.57079633 - r;
    if (d.x < 0.0) r = 3.14159265 - r;
    return d.y < 0.0 ? -r : r;
}
#endif
void main() {
    vec4 c = vColor * texture(uTex, vUv);
#ifdef RAY_FANS
    vec2 w = clamp((vPos - uWashArea.xy) * uWashArea.zw, 0.0, 1.0);
    vec4 wash = texture(uFanTex, mix(uWashWindow.xy, uWashWindow.zw, w)) * uWashTint;
    // The picture holds colours multiplied by their alpha; each ray goes over it as blending
    // would have put it there.
    for (int i = 0; i < MAX_FANS; ++i) {
        if (i >= uFans) break;
        vec4 s = uFanShape[i];
        vec2 d = vPos - s.xy;
        if (dot(d, d) > s.z * s.z) continue;
        float k = mod(floor((Angle(d) - uFanTurn[i].x) / uFanTurn[i].y + 0.5), float(uFanRays[i]));
        vec2 dir = uRayDir[i * MAX_RAYS + clamp(int(k), 0, uFanRays[i] - 1)];
        vec2 t = vec2(dot(d, dir) / s.z, 0.5 + dot(d, vec2(-dir.y, dir.x)) / (s.w * s.z));
        if (t.x < 0.0 || t.y < 0.0 || t.y > 1.0) continue;
        vec4 o = wash * uFanTurn[i].z;
        vec4 ray = vec4(mix(uFanColor[i].rgb, o.rgb, o.a), uFanColor[i].a) *
                   texture(uFanTex, mix(uFanWindow[i].xy, uFanWindow[i].zw, t));
        c = vec4(ray.rgb * ray.a, ray.a) + c * (1.0 - ray.a);
    }
#endif
    outColor = c;
}
)";

// Gives DrawCommands an empty list to refer to for a command that has no fans laid on it.
const std::vector<Gui::LaidRayFan> NoFans;

// With null pixels this only sets aside storage, as BakeStills needs for its pictures. Only level
// 0 is filled, so the minifying filter must be one without mipmaps, or the texture would be
// incomplete. The texture stays bound to whichever unit is active.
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

// Deleting GL objects needs a current context, which a destructor cannot count on; Release does
// that work and has to be called first.
GuiRenderer::~GuiRenderer() = default;

// Builds everything on the first call and afterwards just repeats the outcome. A shader that fails
// is thus reported once and not compiled again every frame, until Release clears the flag. Only
// the plain program is required; the one for the rays may be missing.
bool GuiRenderer::Ensure() {
    if (tried) return ok;
    tried = true;
    std::string header = GlIsDesktop() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    std::string log;
    program = LinkProgram(header + VertexBody, header + FragmentBody, log);
    if (!program) {
        LogLine("[Interfaz] El sombreador del interfaz no compila o no enlaza: " + log);
        return false;
    }
    locProj = glGetUniformLocation(program, "uProj");
    locTex = glGetUniformLocation(program, "uTex");
    // Positions up to a few thousand pixels need more than half floats for the rays' angles.
    std::string fanHeader =
        (GlIsDesktop() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n") +
        std::string("#define RAY_FANS\n#define MAX_FANS ") + std::to_string(Gui::RayFansPerStill) +
        "\n#define MAX_RAYS " + std::to_string(Gui::RaysPerLaidFan) + "\n";
    fanProgram = LinkProgram(fanHeader + VertexBody, fanHeader + FragmentBody, log);
    if (fanProgram) {
        // UseFanProgram finds these locations by their place in this list (uProj is 0, uRayDir is
        // 11, uFanTurn is 12), so a name may be added at the end but not moved without changing
        // the numbers there.
        for (const char* name :
             {"uProj", "uTex", "uFanTex", "uFans", "uFanShape", "uFanRays", "uFanColor", "uFanWindow",
              "uWashArea", "uWashWindow", "uWashTint", "uRayDir", "uFanTurn"})
            fanLoc.push_back(glGetUniformLocation(fanProgram, name));
    } else {
        // The stills are then drawn without the rays laid on them.
        LogLine("[Interfaz] El sombreador de los rayos no compila o no enlaza: " + log);
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array records the three attribute layouts together with the buffer bound at the
    // time, so vbo must be bound before the pointers are set. The numbers 0, 1 and 2 are those in
    // VertexBody.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // The colour is four bytes; normalising turns 255 into 1.0, as the shader expects.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    // Only the name is made here; Render fills it when the atlas has pixels to give.
    glGenTextures(1, &atlasTex);
    ok = true;
    return true;
}

// Anything that cannot be resolved, such as a still not yet drawn or a loose texture no longer
// listed, falls back to the atlas, so a draw always has a texture bound. It may upload on the way,
// which changes the binding of the active unit; the callers bind the returned name afterwards.
unsigned GuiRenderer::TextureFor(Gui& gui, uintptr_t id) {
    if (id == Gui::AtlasTextureId) return atlasTex;
    if (int slot = Gui::StillSlotOf(id); slot >= 0) return stills[slot].tex ? stills[slot].tex : atlasTex;
    for (const TextureRef& t : gui.LooseTextures()) {
        if (Gui::LooseTextureId(*t) != id) continue;
        Loose& l = loose[t->id];
        if (!l.name) {
            glGenTextures(1, &l.name);
            // A version that differs from the texture's own makes the test below upload a new name
            // at once; after that only a changed version uploads.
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

// Sets all the state DrawCommands relies on, and is called again whenever something else has drawn
// in between. Colour is weighted by alpha while alpha itself adds up by coverage, so a still
// cleared to nothing ends up holding colours multiplied by their alpha: white at half alpha leaves
// 0.5 in all four channels.
void GuiRenderer::SetState(int width, int height) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glUseProgram(program);
    glUniform1i(locTex, 0);
    glActiveTexture(GL_TEXTURE0);
    // The index buffer's binding belongs to the vertex array, so the array has to be bound before
    // ebo is.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
}

// Serves both the window, with area null, and a still's picture, with area its rectangle on the
// screen. Vertices and clip rectangles stay in screen pixels either way; the projection and the
// subtracted corner move them into the target. SetState must have run before.
void GuiRenderer::DrawCommands(Gui& gui, const ImDrawList& list, int width, int height, const Rect* area,
                               const ViewDrawer* drawView) {
    // Screen pixels to clip space; a still's picture is drawn top row first, so that it is
    // sampled like every other texture.
    float L = area ? area->x : 0, R = L + float(width), T = area ? area->y : 0, B = T + float(height);
    // Swapping top and bottom puts the area's first row at the bottom of clip space, which is row
    // 0 of the texture, so v = 0 reads the top of the still.
    if (area) std::swap(T, B);
    const float proj[16] = {
        2.0f / (R - L),    0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0, (R + L) / (L - R),
        (T + B) / (B - T), 0, 1};
    glUniformMatrix4fv(locProj, 1, GL_FALSE, proj);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    // Indices become 32-bit with the command's vertex offset added, so a busy screen of more
    // than 65 536 vertices draws whole on GL 3.3 and ES 3.0 alike.
    indices.resize(size_t(list.IdxBuffer.Size));
    // Each index keeps its place in the array, so a command's IdxOffset still holds for the draw.
    // Index 10 of a command whose vertices begin at 65536 becomes 65546.
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        for (unsigned i = 0; i < cmd.ElemCount; ++i)
            indices[cmd.IdxOffset + i] = uint32_t(list.IdxBuffer[int(cmd.IdxOffset + i)]) + cmd.VtxOffset;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    float ox = area ? area->x : 0, oy = area ? area->y : 0;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        float x0 = std::max(0.0f, cmd.ClipRect.x - ox), y0 = std::max(0.0f, cmd.ClipRect.y - oy);
        float x1 = std::min(float(width), cmd.ClipRect.z - ox),
              y1 = std::min(float(height), cmd.ClipRect.w - oy);
        // The callback is never called; its address only marks where a scene view belongs between
        // the commands. Its data is the view's index plus one, so a null wraps round to a huge
        // number and fails the range test. Stills pass no drawer and skip these marks.
        if (cmd.UserCallback == &Gui::SceneViewMark) {
            size_t at = size_t(reinterpret_cast<uintptr_t>(cmd.UserCallbackData)) - 1;
            if (area || !drawView || !*drawView || at >= gui.SceneViews().size() || x1 <= x0 || y1 <= y0)
                continue;
            (*drawView)(gui.SceneViews()[at], {x0, y0, x1 - x0, y1 - y0});
            // The scene's passes leave their own program, arrays and tests behind; this list's
            // buffers keep what was sent.
            SetState(width, height);
            // The uniform is sent again because it must suit this list, whichever program ran in
            // between; SetState has made the plain one current.
            glUniformMatrix4fv(locProj, 1, GL_FALSE, proj);
            continue;
        }
        // Other callbacks are passed over without being called.
        if (cmd.UserCallback || cmd.ElemCount == 0) continue;
        if (x1 <= x0 || y1 <= y0) continue;
        // GL counts scissor rows from the bottom. In a window 720 high, a clip from 100 to 130
        // becomes row 590 with a height of 30. A still is drawn the other way up, so its rows are
        // used as they are.
        glScissor(int(x0), area ? int(y0) : int(float(height) - y1), int(x1 - x0), int(y1 - y0));
        auto id = reinterpret_cast<uintptr_t>(cmd.TextureId);
        glBindTexture(GL_TEXTURE_2D, TextureFor(gui, id));
        // A still's picture holds colours already multiplied by their alpha.
        int slot = Gui::StillSlotOf(id);
        bool still = slot >= 0;
        // With the usual blending the alpha would count twice: white at half alpha, stored as 0.5,
        // would add only 0.25.
        if (still) glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // May run up to three times for one command, each time under another scissor, so it must
        // not change any state itself. The offset is in bytes, four to an index.
        auto draw = [&cmd] {
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(uint32_t)));
        };
        // Fans laid on a still: the rays' program only over the rows they reach, the rest of the
        // picture with the plain one, which a software rasteriser paints far faster.
        const std::vector<Gui::LaidRayFan>& laid = still && !area ? gui.StillRayFans(slot) : NoFans;
        // Starts as an inverted range, which stays empty when there are no fans, so the test below
        // fails and the command is drawn once, plainly.
        float f0 = y1, f1 = y0;
        for (const Gui::LaidRayFan& f : laid) {
            f0 = std::min(f0, std::floor(f.fan.centre.y - f.fan.length));
            f1 = std::max(f1, std::ceil(f.fan.centre.y + f.fan.length));
        }
        f0 = std::max(f0, y0);
        f1 = std::min(f1, y1);
        // For a clip from 0 to 400 and a fan at 150 of length 100, rows 50 to 250 go through the
        // rays' program, then 0 to 50 and 250 to 400 through the plain one. The bands meet without
        // overlapping, as a pixel drawn twice would be blended twice.
        if (f1 > f0 && UseFanProgram(gui, laid, proj)) {
            auto rows = [&](float a, float b) {
                glScissor(int(x0), int(float(height) - b), int(x1 - x0), int(b - a));
            };
            rows(f0, f1);
            draw();
            // UseFanProgram leaves its own program current when it returns true; the remaining
            // bands and all later commands need the plain one.
            glUseProgram(program);
            if (f0 > y0) rows(y0, f0), draw();
            if (f1 < y1) rows(f1, y1), draw();
        } else {
            draw();
        }
        // The next command may use an ordinary texture, so the blending goes back to what SetState
        // chose.
        if (still) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Packs the fans into flat arrays laid out as FragmentBody declares them, and makes the rays'
// program current. On false no GL state has changed, and the caller draws the whole command
// plainly. Fans beyond RayFansPerStill are left out.
bool GuiRenderer::UseFanProgram(Gui& gui, const std::vector<Gui::LaidRayFan>& fans, const float (&proj)[16]) {
    if (fans.empty() || !fanProgram) return false;
    constexpr int N = Gui::RayFansPerStill;
    int n = std::min(int(fans.size()), N);
    constexpr int M = Gui::RaysPerLaidFan;
    // Each fan owns M directions whether it uses them or not, so ray k of fan i is at i * M + k,
    // the same sum the shader makes. Slots not used stay zero.
    float shape[4 * N] = {}, dirs[2 * N * M] = {}, color[4 * N] = {}, window[4 * N] = {};
    float turn[3 * N] = {};
    glm::vec4 washArea(0.0f), washWindow(0.0f), washTint(0.0f);
    int rays[N] = {};
    auto put = [](float* to, const glm::vec4& v) { to[0] = v.x, to[1] = v.y, to[2] = v.z, to[3] = v.w; };
    constexpr double Pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i) {
        const Gui::LaidRayFan& f = fans[size_t(i)];
        put(shape + 4 * i, {f.fan.centre, f.fan.length, f.fan.spread});
        // At least one ray keeps the angle between rays finite and the shader's modulus above
        // zero; at most M keeps the directions within this fan's share of the array.
        rays[i] = std::clamp(f.fan.count, 1, M);
        turn[3 * i] = float(double(f.fan.degrees) * Pi / 180.0);
        turn[3 * i + 1] = float(2.0 * Pi / double(rays[i]));
        // The flag multiplies the wash in the shader, so 0 makes its alpha nil and leaves the
        // fan's own colour.
        turn[3 * i + 2] = f.washTint.a > 0 ? 1.0f : 0.0f;
        for (int k = 0; k < rays[i]; ++k) {
            // Turned as Gui::RotateAround turns a ray drawn in place.
            double a = double(360.0f * float(k) / float(f.fan.count) + f.fan.degrees) * Pi / 180.0;
            dirs[2 * (i * M + k)] = float(std::cos(a));
            dirs[2 * (i * M + k) + 1] = float(std::sin(a));
        }
        put(color + 4 * i, f.fan.color);
        put(window + 4 * i, f.window);
        // Gui lays on a still only fans under one wash.
        if (f.washTint.a > 0) {
            const Rect& w = f.washArea;
            // The shader multiplies by these reciprocals; an area with no width or height gets 0
            // and so reads one edge of the wash instead of dividing by zero.
            washArea = {w.x, w.y, w.w > 0 ? 1 / w.w : 0.0f, w.h > 0 ? 1 / w.h : 0.0f};
            washWindow = f.washWindow;
            washTint = f.washTint;
        }
    }
    // Uniforms are set on the program in use, so this has to come before them.
    glUseProgram(fanProgram);
    glUniformMatrix4fv(fanLoc[0], 1, GL_FALSE, proj);
    glUniform1i(fanLoc[1], 0);
    glUniform1i(fanLoc[2], 1);
    glUniform1i(fanLoc[3], n);
    glUniform4fv(fanLoc[4], n, shape);
    glUniform1iv(fanLoc[5], n, rays);
    glUniform2fv(fanLoc[11], n * M, dirs);
    glUniform3fv(fanLoc[12], n, turn);
    glUniform4fv(fanLoc[6], n, color);
    glUniform4fv(fanLoc[7], n, window);
    glUniform4fv(fanLoc[8], 1, &washArea.x);
    glUniform4fv(fanLoc[9], 1, &washWindow.x);
    glUniform4fv(fanLoc[10], 1, &washTint.x);
    glActiveTexture(GL_TEXTURE1);
    // One texture serves both the rays and the wash of every fan, so the first fan's stands for
    // all.
    glBindTexture(GL_TEXTURE_2D, TextureFor(gui, fans.front().texture));
    // DrawCommands binds its textures without choosing a unit, so unit 0 must be active again on
    // return.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Redraws into its picture each still whose version has changed. It needs SetState beforehand, and
// leaves the viewport at the size of the last still drawn, which Render puts right. The window's
// framebuffer is bound again at the end.
void GuiRenderer::BakeStills(Gui& gui) {
    for (int slot = 0; slot < Gui::StillSlots; ++slot) {
        Gui::StillPicture pic = gui.Still(slot);
        StillTarget& t = stills[slot];
        if (!pic.list || pic.version == t.version) continue;
        int w = std::max(1, int(pic.area.w)), h = std::max(1, int(pic.area.h));
        if (!t.fbo) {
            glGenFramebuffers(1, &t.fbo);
            glGenTextures(1, &t.tex);
        }
        GLint samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        samples = std::min(samples, GLint(stillSamples));
        if (t.width != w || t.height != h) {
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            Upload(t.tex, w, h, nullptr, true);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
            // A texture of OpenGL ES 3.0 cannot hold several samples, so the still is drawn into a
            // multisampled renderbuffer and then resolved into the texture.
            if (samples > 1) {
                if (!t.msFbo) {
                    glGenFramebuffers(1, &t.msFbo);
                    glGenRenderbuffers(1, &t.msColor);
                }
                glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
                glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
                // If the device refuses this framebuffer, clearing the names is enough: the code
                // below then draws straight into the texture at one sample.
                if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                    glDeleteFramebuffers(1, &t.msFbo);
                    glDeleteRenderbuffers(1, &t.msColor);
                    t.msFbo = t.msColor = 0;
                }
            }
            t.width = w;
            t.height = h;
        }
        t.version = pic.version;
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo ? t.msFbo : t.fbo);
        glViewport(0, 0, w, h);
        // A clear obeys the scissor, and the rectangle of an earlier command would leave old
        // pixels outside it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        DrawCommands(gui, *pic.list, w, h, &pic.area);
        if (t.msFbo) {
            // The blit is cut by the scissor too, so it is off until the whole picture has been
            // copied. Both rectangles are equal, as resolving several samples requires.
            glDisable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glEnable(GL_SCISSOR_TEST);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The order matters: stills sample the atlas, and the window's lists sample the stills, so each is
// made ready before its use. Ensure comes last in the test, so nothing is compiled before there is
// something to draw.
void GuiRenderer::Render(Gui& gui, int width, int height, const ViewDrawer& drawView) {
    ImDrawData* data = gui.DrawData();
    if (!data || data->CmdListsCount == 0 || !Ensure()) return;
    Gui::AtlasPixels atlas = gui.Atlas();
    if (atlas.rgba && atlas.version != atlasVersion) {
        Upload(atlasTex, atlas.width, atlas.height, atlas.rgba, true);
        atlasVersion = atlas.version;
    }
    SetState(width, height);
    BakeStills(gui);
    // BakeStills has changed the viewport, and the projection of the window's lists assumes the
    // full size.
    glViewport(0, 0, width, height);
    for (int n = 0; n < data->CmdListsCount; ++n)
        DrawCommands(gui, *data->CmdLists[n], width, height, nullptr, &drawView);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    // Clearing depth obeys the depth mask, so leaving it off would keep the next depth clear from
    // doing anything.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
}

void GuiRenderer::Release() {
    if (program) glDeleteProgram(program);
    if (fanProgram) glDeleteProgram(fanProgram);
    // Ensure appends to this list, so old entries would shift every index used by UseFanProgram.
    fanLoc.clear();
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (atlasTex) glDeleteTextures(1, &atlasTex);
    for (auto& [id, l] : loose) glDeleteTextures(1, &l.name);
    loose.clear();
    for (StillTarget& t : stills) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
        if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
        if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
        t = {};
    }
    program = fanProgram = vao = vbo = ebo = atlasTex = 0;
    // Clearing both flags lets the next Render build the programs and buffers again.
    tried = ok = false;
}

}  // namespace tarvane
