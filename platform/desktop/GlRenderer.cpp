// GlRenderer: programs, uploads of meshes and textures (once, again only when changed), the
// instance buffer, the shadow map and the passes of a frame.
#include "platform/desktop/GlRenderer.h"

#include "platform/desktop/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/TextAtlas.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/GlSamples.h"
#include "platform/desktop/GlSceneTarget.h"
#include "platform/desktop/GlShaders.h"

namespace tarvane {

namespace {

// The shadow map is square, about as many texels across as the window has pixels along its longer
// side (a texel per pixel over the lot), within these bounds.
constexpr int ShadowMapMin = 512, ShadowMapMax = 2048;

int ShadowMapSizeFor(int width, int height) {
    int side = (std::max(width, height) + 63) / 64 * 64;
    return std::clamp(side, ShadowMapMin, ShadowMapMax);
}

// Texels a side of the lot's occlusion map; contact shadows are soft, so a coarse map serves.
constexpr int OcclusionSize = 512;

// One corner of a contact shadow's quad in the occlusion pass.
struct OcclusionVertex {
    float x, z;                // world
    float u, v, halfU, halfV;  // place in the rectangle and its half size, world units
    float strength;
};

// Frames a shadow caster must stand still before it joins the still casters' map.
constexpr uint64_t StillAfterFrames = 30;

// FNV-1a over bytes, continued from h.
uint64_t Hash(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
constexpr int RoleCount = 6;
// Frames between sweeps of the uploads whose meshes or textures the game has let go.
constexpr int SweepInterval = 120;

struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, shadowMatrix = -1, mainTex = -1, hasTex = -1, shadowMap = -1, shadowOn = -1,
          shadowStrength = -1, shadowTexel = -1, sunDir = -1, sunColor = -1, ambientSky = -1,
          ambientGround = -1, eye = -1, viewForward = -1, ortho = -1, pointCount = -1, pointPos = -1,
          pointColor = -1, time = -1, gloss = -1, metallic = -1, glow = -1, twoTone = -1, lowColor = -1,
          waist = -1, frost = -1, zMin = -1, zMax = -1, meshMinY = -1, meshMaxY = -1, occlusion = -1,
          occlusionOn = -1, occlusionRect = -1, gradeTint = -1, grade = -1, area = -1;
    uint64_t frame = 0;  // the frame whose view and lights it holds
};

float MaterialFloat(const Material* m, const char* name, float fallback) {
    return m ? m->GetFloat(name, fallback) : fallback;
}
float Gloss(const Material* m) {
    return m && m->floats.count("_Glossiness") ? MaterialFloat(m, "_Glossiness", 0.25f)
                                               : MaterialFloat(m, "_Smoothness", 0.25f);
}

// The variant of role's program that shades material m as the one with every part would.
int VariantFor(ShaderRole role, const Material* m) {
    int v = m && m->MainTexture() ? SurfaceTextured : 0;
    if (role != ShaderRole::TintWhites) return v;
    // The coat is nil up to a gloss of 0.6, the two tones up to 0.5, neon and frost at 0.
    if (Gloss(m) > 0.6f) v |= PaintCoat;
    if (MaterialFloat(m, "_Glow", 0.0f) != 0.0f) v |= PaintNeon;
    if (MaterialFloat(m, "_TwoTone", 0.0f) > 0.5f) v |= PaintTwoTone;
    if (MaterialFloat(m, "_Frost", 0.0f) != 0.0f) v |= PaintFrost;
    return v;
}

std::string FirstLine(const std::string& s) {
    std::string line = s.substr(0, s.find('\n'));
    return line.empty() ? "no reason given" : line;
}

Program Locate(GLuint id) {
    Program p;
    p.id = id;
    auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    p.viewProjection = at("uViewProjection");
    p.shadowMatrix = at("uShadowMatrix");
    p.mainTex = at("uMainTex");
    p.hasTex = at("uHasTex");
    p.shadowMap = at("uShadowMap");
    p.shadowOn = at("uShadowOn");
    p.shadowStrength = at("uShadowStrength");
    p.shadowTexel = at("uShadowTexel");
    p.sunDir = at("uSunDir");
    p.sunColor = at("uSunColor");
    p.ambientSky = at("uAmbientSky");
    p.ambientGround = at("uAmbientGround");
    p.eye = at("uEye");
    p.viewForward = at("uViewForward");
    p.ortho = at("uOrtho");
    p.pointCount = at("uPointCount");
    p.pointPos = at("uPointPos");
    p.pointColor = at("uPointColor");
    p.time = at("uTime");
    p.gloss = at("uGloss");
    p.metallic = at("uMetallic");
    p.glow = at("uGlow");
    p.twoTone = at("uTwoTone");
    p.lowColor = at("uLowColor");
    p.waist = at("uWaist");
    p.frost = at("uFrost");
    p.zMin = at("uZMin");
    p.zMax = at("uZMax");
    p.meshMinY = at("uMeshMinY");
    p.meshMaxY = at("uMeshMaxY");
    p.occlusion = at("uOcclusion");
    p.occlusionOn = at("uOcclusionOn");
    p.occlusionRect = at("uOcclusionRect");
    p.gradeTint = at("uGradeTint");
    p.grade = at("uGrade");
    p.area = at("uArea");
    glUseProgram(id);
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.shadowMap, 1);
    glUniform1i(p.occlusion, 2);
    return p;
}

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    struct Range {
        size_t offset = 0;  // bytes
        GLsizei count = 0;
    };
    std::vector<Range> ranges;
    float minY = 0, maxY = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    uint32_t version = 0;
    GLuint id = 0;
};

}  // namespace

struct GlRenderer::Impl {
    bool ready = false;
    // Each role's variants (GlShaders.h): the ones with every part made at the start, the others
    // when a material first needs them.
    Program programs[RoleCount][SurfaceVariantCount];
    bool variantTried[RoleCount][SurfaceVariantCount] = {};
    bool roleOk[RoleCount] = {};
    std::string header;   // of every shader, for the variants made later
    Program dynamic;      // ribbons and sprites over dynamic vertices
    Program dynamicText;  // labels over dynamic vertices
    Program depth;
    Program occlusion;
    // The lot's occlusion map, drawn again only when a contact shadow or its area changed.
    GLuint occlusionFbo = 0, occlusionTex = 0, occlusionVao = 0, occlusionBuffer = 0;
    uint64_t occlusionDigest = 0;
    bool occlusionOn = false;  // this frame's picture reads the map
    std::vector<OcclusionVertex> occlusionVertices;
    // Three instance buffers taken in turn, so that a frame never writes to one the GPU may still
    // be reading for an earlier frame; each keeps what it holds to send only what changed.
    struct InstanceSlot {
        GLuint buffer = 0;
        size_t capacity = 0;
        std::vector<InstanceData> held;
    };
    InstanceSlot slots[3];
    int slot = 0;
    GLuint instanceBuffer = 0;  // this frame's
    GLuint dynamicVao = 0, dynamicBuffer = 0;
    size_t dynamicCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // The casters that stood still since the last frame are drawn into a map of their own, and
    // only when one of them (or the light's view) changed; the shadow map is that map with the
    // moving casters drawn over it. Digests of each shadow draw of the last frame tell the two
    // apart, keyed by mesh, submesh and occurrence.
    GLuint stillFbo = 0, stillTex = 0;
    uint64_t stillDigest = 0;
    bool movingDrawn = false;  // the shadow map holds moving casters over the still ones
    struct CasterState {
        uint64_t digest = 0;
        uint64_t movedAt = 0;  // the last frame it moved
    };
    std::unordered_map<uint64_t, CasterState> batchDigests, nextDigests;
    GLuint whiteTex = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    uint64_t frame = 0;
    // The scene's multisampled framebuffer, and the framebuffer this frame's scene draws into.
    GlSceneTarget target;
    GLuint drawFbo = 0;
    bool uploaded = false;  // this frame sent a mesh or texture

    ~Impl();
    const GpuMesh* MeshFor(const MeshRef& m);
    GLuint TextureFor(const TextureRef& t);
    void Sweep();
    // Links a variant of role's program; false (with the log) when it does not link.
    bool MakeVariant(int role, int variant, bool broken, std::string& log);
    // The program that draws material m in role.
    Program* ProgramFor(ShaderRole role, const Material* m);
    // (Re)makes the shadow map with size texels a side; false when the device cannot draw it.
    bool SizeShadowMap(int size);
    // Draws the still and the moving casters into their maps as needed; the shadow draws made.
    int DrawShadows(const DrawList& list, GlSamples* samples, size_t& triangles);
    void DrawCasters(const DrawBatch& b);
    // Brings the occlusion map up to date with list's contact shadows; false when there are none.
    bool DrawOcclusion(const DrawList& list, GlSamples* samples);
    void BindInstances(uint32_t first);
    void UploadInstances(const std::vector<InstanceData>& data);
    void FrameUniforms(Program& p, const DrawList& list, double time);
    void MaterialUniforms(const Program& p, const Material* m, const GpuMesh* mesh, bool receive,
                          bool shadowsOn);
};

GlRenderer::Impl::~Impl() {
    if (!ready) return;
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& variants : programs)
        for (Program& p : variants)
            if (p.id) glDeleteProgram(p.id);
    for (Program* p : {&dynamic, &dynamicText, &depth, &occlusion})
        if (p->id) glDeleteProgram(p->id);
    for (InstanceSlot& sl : slots) glDeleteBuffers(1, &sl.buffer);
    glDeleteBuffers(1, &dynamicBuffer);
    glDeleteVertexArrays(1, &dynamicVao);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &stillFbo);
    glDeleteTextures(1, &stillTex);
    glDeleteTextures(1, &whiteTex);
    glDeleteFramebuffers(1, &occlusionFbo);
    glDeleteTextures(1, &occlusionTex);
    glDeleteBuffers(1, &occlusionBuffer);
    glDeleteVertexArrays(1, &occlusionVao);
    target.Release();
}

const GpuMesh* GlRenderer::Impl::MeshFor(const MeshRef& m) {
    auto it = meshes.find(m->id);
    if (it != meshes.end() && it->second.version == m->version) return &it->second;
    GpuMesh& g = meshes[m->id];
    uploaded = true;
    g.owner = m;
    g.version = m->version;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Interleaved position, normal, uv; missing normals point up, missing uvs are 0.
    const Mesh& mesh = *m;
    size_t n = mesh.positions.size();
    std::vector<float> vertices(n * 8);
    for (size_t i = 0; i < n; ++i) {
        float* v = &vertices[i * 8];
        glm::vec3 p = mesh.positions[i];
        glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
    }
    g.minY = mesh.boundsMin.y;
    g.maxY = mesh.boundsMax.y;
    // Triangles naming a vertex that does not exist are dropped rather than handed to the GPU.
    bool small = n <= 65535;
    g.indexType = small ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    size_t indexSize = small ? 2 : 4;
    std::vector<uint8_t> indices;
    g.ranges.clear();
    for (const auto& sub : mesh.submeshes) {
        GpuMesh::Range r{indices.size(), 0};
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            if (sub[i] >= n || sub[i + 1] >= n || sub[i + 2] >= n) continue;
            for (int k = 0; k < 3; ++k) {
                uint32_t idx = sub[i + size_t(k)];
                size_t at = indices.size();
                indices.resize(at + indexSize);
                if (small) {
                    auto s = uint16_t(idx);
                    std::memcpy(&indices[at], &s, 2);
                } else {
                    std::memcpy(&indices[at], &idx, 4);
                }
            }
            r.count += 3;
        }
        g.ranges.push_back(r);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size()), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint k = 0; k < 5; ++k) {
        glEnableVertexAttribArray(3 + k);
        glVertexAttribDivisor(3 + k, 1);
    }
    glBindVertexArray(0);
    return &g;
}

GLuint GlRenderer::Impl::TextureFor(const TextureRef& t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < size_t(t->width) * size_t(t->height) * 4)
        return whiteTex;
    auto it = textures.find(t->id);
    if (it != textures.end() && it->second.version == t->version) return it->second.id;
    GpuTexture& g = textures[t->id];
    uploaded = true;
    g.owner = t;
    g.version = t->version;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->rgba.data());
    if (t->linear) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
}

void GlRenderer::Impl::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlRenderer::Impl::SizeShadowMap(int size) {
    shadowSize = size;
    stillDigest = 0;
    movingDrawn = true;
    bool ok = true;
    for (auto [fbo, tex] : {std::pair{shadowFbo, shadowTex}, std::pair{stillFbo, stillTex}}) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void GlRenderer::Impl::DrawCasters(const DrawBatch& b) {
    const GpuMesh* g = MeshFor(*b.mesh);
    if (b.submesh >= g->ranges.size() || g->ranges[b.submesh].count == 0) return;
    glBindVertexArray(g->vao);
    BindInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g->ranges[b.submesh].count, g->indexType,
                            reinterpret_cast<void*>(g->ranges[b.submesh].offset), GLsizei(b.count));
}

int GlRenderer::Impl::DrawShadows(const DrawList& list, GlSamples* samples, size_t& triangles) {
    triangles = 0;
    // Which draws moved since the last frame: their mesh, or any caster's place, differs.
    std::vector<char> moving(list.shadow.size(), 1);
    nextDigests.clear();
    uint64_t still =
        Hash(1469598103934665603ull, &list.shadowViewProjection, sizeof list.shadowViewProjection);
    bool anyMoving = false;
    for (size_t i = 0; i < list.shadow.size(); ++i) {
        const DrawBatch& b = list.shadow[i];
        const Mesh& m = **b.mesh;
        uint64_t key[3] = {m.id, b.submesh, 0};
        while (nextDigests.count(Hash(0, key, sizeof key))) ++key[2];
        uint64_t k = Hash(0, key, sizeof key);
        const uint64_t shape[2] = {m.version, b.count};
        // The copies' places in any order: copies at the same distance may swap from frame to frame.
        uint64_t d = Hash(k, shape, sizeof shape);
        for (uint32_t j = b.first; j < b.first + b.count; ++j)
            d += Hash(1469598103934665603ull, &list.instances[j].model, sizeof(glm::mat4));
        // A draw that moved keeps counting as moving for a while, so that a caster that moves now
        // and then (a pulse, a wiggle) does not send the still casters' map to be drawn again
        // each time it starts and stops.
        // A draw seen for the first time (a level just built) counts as still at once.
        auto it = batchDigests.find(k);
        bool known = it != batchDigests.end();
        uint64_t movedAt = !known ? 0 : it->second.digest != d ? frame : it->second.movedAt;
        nextDigests[k] = {d, movedAt};
        moving[i] = known && movedAt > 0 && frame - movedAt < StillAfterFrames;
        anyMoving = anyMoving || moving[i];
        if (!moving[i]) still = Hash(still, &d, sizeof d);
    }
    batchDigests.swap(nextDigests);
    bool stillChanged = still != stillDigest;
    if (!stillChanged && !anyMoving && !movingDrawn) return 0;

    int draws = 0;
    if (samples) samples->Begin(RenderPass::Shadow);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth.viewProjection, 1, GL_FALSE, glm::value_ptr(list.shadowViewProjection));
    if (stillChanged) {
        stillDigest = still;
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (size_t i = 0; i < list.shadow.size(); ++i) {
            if (moving[i]) continue;
            DrawCasters(list.shadow[i]);
            ++draws;
            triangles += list.shadow[i].triangles;
        }
    }
    // The still casters' depths, then the moving ones over them.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
    glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    for (size_t i = 0; i < list.shadow.size(); ++i) {
        if (!moving[i]) continue;
        DrawCasters(list.shadow[i]);
        ++draws;
        triangles += list.shadow[i].triangles;
    }
    movingDrawn = anyMoving;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (samples) samples->End();
    return draws;
}

// Sends only the part of the instance list that changed since the buffer was last used.
void GlRenderer::Impl::UploadInstances(const std::vector<InstanceData>& data) {
    slot = (slot + 1) % 3;
    InstanceSlot& sl = slots[slot];
    if (!sl.buffer) glGenBuffers(1, &sl.buffer);
    instanceBuffer = sl.buffer;
    glBindBuffer(GL_ARRAY_BUFFER, sl.buffer);
    if (data.size() > sl.capacity) {
        sl.capacity = std::max<size_t>(data.size() * 3 / 2, 1024);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sl.capacity * sizeof(InstanceData)), nullptr,
                     GL_DYNAMIC_DRAW);
        sl.held.clear();
    }
    if (data.empty()) return;
    size_t lo = 0, hi = data.size();
    if (sl.held.size() == data.size()) {
        while (lo < hi && std::memcmp(&sl.held[lo], &data[lo], sizeof(InstanceData)) == 0) ++lo;
        while (hi > lo && std::memcmp(&sl.held[hi - 1], &data[hi - 1], sizeof(InstanceData)) == 0) --hi;
    }
    if (hi > lo)
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lo * sizeof(InstanceData)),
                        GLsizeiptr((hi - lo) * sizeof(InstanceData)), &data[lo]);
    sl.held = data;
}

void GlRenderer::Impl::BindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    size_t base = size_t(first) * sizeof(InstanceData);
    for (GLuint k = 0; k < 5; ++k)
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + size_t(k) * 16));
}

void GlRenderer::Impl::FrameUniforms(Program& p, const DrawList& list, double time) {
    glUseProgram(p.id);
    if (p.frame == frame) return;
    p.frame = frame;
    glm::mat4 vp = list.camera.projection * list.camera.view;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    // From world to shadow-map coordinates in -1..1.
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(list.shadowViewProjection));
    glUniform1f(p.shadowStrength, list.shadowStrength);
    glUniform2f(p.shadowTexel, 1.0f / float(shadowSize), 1.0f / float(shadowSize));
    glm::vec3 sunColor = list.hasSun ? list.sunColor : glm::vec3(0.0f);
    glUniform3fv(p.sunDir, 1, glm::value_ptr(list.sunDirection));
    glUniform3fv(p.sunColor, 1, glm::value_ptr(sunColor));
    const Ambient& a = list.ambient;
    glm::vec3 sky = a.color * a.intensity;
    glm::vec3 ground = (a.mode == AmbientMode::Flat ? a.color : a.groundColor) * a.intensity;
    glUniform3fv(p.ambientSky, 1, glm::value_ptr(sky));
    glUniform3fv(p.ambientGround, 1, glm::value_ptr(ground));
    glUniform3fv(p.eye, 1, glm::value_ptr(list.camera.position));
    glUniform3fv(p.viewForward, 1, glm::value_ptr(list.camera.forward));
    glUniform1f(p.ortho, list.camera.projection[3][3] > 0.5f ? 1.0f : 0.0f);
    glUniform1i(p.pointCount, GLint(list.points.size()));
    glm::vec4 pos[DrawList::MaxPointLights];
    glm::vec3 col[DrawList::MaxPointLights];
    for (size_t i = 0; i < list.points.size(); ++i) {
        pos[i] = glm::vec4(list.points[i].position, list.points[i].range);
        col[i] = list.points[i].color;
    }
    if (!list.points.empty()) {
        glUniform4fv(p.pointPos, GLsizei(list.points.size()), glm::value_ptr(pos[0]));
        glUniform3fv(p.pointColor, GLsizei(list.points.size()), glm::value_ptr(col[0]));
    }
    glUniform1f(p.time, float(std::fmod(time, 3600.0)));
    glUniform1f(p.occlusionOn, occlusionOn ? 1.0f : 0.0f);
    glm::vec2 span = glm::max(list.occlusionMax - list.occlusionMin, glm::vec2(1e-3f));
    glUniform4f(p.occlusionRect, list.occlusionMin.x, list.occlusionMin.y, 1.0f / span.x, 1.0f / span.y);
    glUniform3fv(p.gradeTint, 1, glm::value_ptr(list.grade.tint));
    glUniform2f(p.grade, list.grade.saturation, list.grade.contrast);
}

bool GlRenderer::Impl::DrawOcclusion(const DrawList& list, GlSamples* samples) {
    if (!occlusion.id || list.contacts.empty()) return false;
    uint64_t digest =
        Hash(1469598103934665603ull, list.contacts.data(), list.contacts.size() * sizeof(ContactShadowData));
    digest = Hash(digest, &list.occlusionMin, sizeof list.occlusionMin);
    digest = Hash(digest, &list.occlusionMax, sizeof list.occlusionMax);
    if (digest == occlusionDigest) return true;
    occlusionDigest = digest;
    // Each rectangle grows by the soft edge that reaches past it.
    constexpr float Soft = 0.35f;
    occlusionVertices.clear();
    for (const ContactShadowData& c : list.contacts) {
        float hu = glm::length(c.axisX), hv = glm::length(c.axisZ);
        if (hu < 1e-4f || hv < 1e-4f) continue;
        float gu = (hu + Soft) / hu, gv = (hv + Soft) / hv;
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            glm::vec2 w = c.center + c.axisX * (k[0] * gu) + c.axisZ * (k[1] * gv);
            occlusionVertices.push_back(
                {w.x, w.y, k[0] * (hu + Soft), k[1] * (hv + Soft), hu, hv, c.strength});
        }
    }
    if (samples) samples->Begin(RenderPass::Shadow);
    glBindFramebuffer(GL_FRAMEBUFFER, occlusionFbo);
    glViewport(0, 0, OcclusionSize, OcclusionSize);
    glDisable(GL_DEPTH_TEST);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Light left = light there x (1 - occlusion): overlapping shadows deepen each other.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glUseProgram(occlusion.id);
    glm::vec2 span = glm::max(list.occlusionMax - list.occlusionMin, glm::vec2(1e-3f));
    glUniform4f(occlusion.area, list.occlusionMin.x, list.occlusionMin.y, 1.0f / span.x, 1.0f / span.y);
    glBindVertexArray(occlusionVao);
    glBindBuffer(GL_ARRAY_BUFFER, occlusionBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(occlusionVertices.size() * sizeof(OcclusionVertex)),
                 occlusionVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(occlusionVertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (samples) samples->End();
    return true;
}

void GlRenderer::Impl::MaterialUniforms(const Program& p, const Material* m, const GpuMesh* mesh,
                                        bool receive, bool shadowsOn) {
    TextureRef tex = m ? m->MainTexture() : nullptr;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
    glUniform1f(p.hasTex, tex ? 1.0f : 0.0f);
    glUniform1f(p.shadowOn, receive && shadowsOn ? 1.0f : 0.0f);
    auto f = [m](const char* name, float fallback) { return MaterialFloat(m, name, fallback); };
    glUniform1f(p.gloss, Gloss(m));
    glUniform1f(p.metallic, f("_Metallic", 0.0f));
    glUniform1f(p.glow, f("_Glow", 0.0f));
    glUniform1f(p.twoTone, f("_TwoTone", 0.0f));
    glm::vec4 low = m && m->colors.count("_LowColor")       ? m->GetColor("_LowColor")
                    : m && m->colors.count("_TwoToneColor") ? m->GetColor("_TwoToneColor")
                                                            : glm::vec4(0.11f, 0.12f, 0.15f, 1.0f);
    glUniform4fv(p.lowColor, 1, glm::value_ptr(low));
    glUniform1f(p.waist, f("_Waist", 0.4f));
    glUniform1f(p.frost, f("_Frost", 0.0f));
    glUniform1f(p.zMin, f("_ZMin", mesh ? -1.0f : 0.0f));
    glUniform1f(p.zMax, f("_ZMax", 1.0f));
    glUniform1f(p.meshMinY, mesh ? mesh->minY : 0.0f);
    glUniform1f(p.meshMaxY, mesh ? mesh->maxY : 1.0f);
}

GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Impl::MakeVariant(int role, int variant, bool broken, std::string& log) {
    variantTried[role][variant] = true;
    std::string fs = header + ShaderRoleDefine(ShaderRole(role)) + SurfaceVariantDefines(variant) +
                     LightTermsSource + SurfaceFragmentSource + (broken ? "\nthis does not compile\n" : "");
    GLuint id = LinkProgram(header + MeshVertexSource, fs, log);
    if (id) programs[role][variant] = Locate(id);
    return id != 0;
}

Program* GlRenderer::Impl::ProgramFor(ShaderRole role, const Material* m) {
    int v = VariantFor(role, m);
    // A role that failed draws with the lit program.
    int at = roleOk[int(role)] ? int(role) : 0;
    if (!roleOk[at]) return nullptr;
    if (at != int(role)) v &= SurfaceTextured;
    Program& p = programs[at][v];
    std::string log;
    if (!p.id && !variantTried[at][v] && !MakeVariant(at, v, false, log))
        LogLine("A shader variant failed to compile; its parts draw with the full one: " + FirstLine(log));
    if (p.id) return &p;
    return &programs[at][(v & SurfaceTextured) | (role == ShaderRole::TintWhites ? FullPaint : 0)];
}

bool GlRenderer::Init(bool es, ShaderLibrary& shaders, const std::string& broken) {
    Impl& r = *impl;
    std::string header = ShaderHeader(es);
    r.header = header;
    for (int role = 0; role < RoleCount; ++role) {
        auto shaderRole = ShaderRole(role);
        bool broke = false;
        for (const auto& s : shaders.All()) broke = broke || (s->role == shaderRole && s->name == broken);
        // The variants with every part, untextured and textured; the others are made on first need.
        int full = shaderRole == ShaderRole::TintWhites ? FullPaint : 0;
        std::string log;
        r.roleOk[role] =
            r.MakeVariant(role, full, broke, log) && r.MakeVariant(role, full | SurfaceTextured, broke, log);
        if (r.roleOk[role]) continue;
        for (Program& p : r.programs[role]) {
            if (p.id) glDeleteProgram(p.id);
            p = {};
        }
        for (const auto& s : shaders.All()) {
            if (s->role != shaderRole) continue;
            LogLine("Shader " + s->name + " failed to compile and is not offered: " + FirstLine(log));
            shaders.Hide(s->name);
        }
    }
    std::string log;
    if (GLuint id = LinkProgram(
            header + DynamicVertexSource,
            header + ShaderRoleDefine(ShaderRole::Sprite) + LightTermsSource + SurfaceFragmentSource, log))
        r.dynamic = Locate(id);
    else
        LogLine("The trail and line shader failed to compile: " + FirstLine(log));
    if (GLuint id = LinkProgram(
            header + DynamicVertexSource,
            header + ShaderRoleDefine(ShaderRole::Text3D) + LightTermsSource + SurfaceFragmentSource, log))
        r.dynamicText = Locate(id);
    else
        LogLine("The 3D text shader failed to compile: " + FirstLine(log));
    if (GLuint id = LinkProgram(header + DepthVertexSource, header + DepthFragmentSource, log))
        r.depth = Locate(id);
    else
        LogLine("The shadow shader failed to compile; shadows are off: " + FirstLine(log));

    if (GLuint id = LinkProgram(header + OcclusionVertexSource, header + OcclusionFragmentSource, log))
        r.occlusion = Locate(id);
    else
        LogLine("The contact shadow shader failed to compile; pieces draw without them: " + FirstLine(log));
    if (r.occlusion.id) {
        glGenVertexArrays(1, &r.occlusionVao);
        glGenBuffers(1, &r.occlusionBuffer);
        glBindVertexArray(r.occlusionVao);
        glBindBuffer(GL_ARRAY_BUFFER, r.occlusionBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OcclusionVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(OcclusionVertex), reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(OcclusionVertex), reinterpret_cast<void*>(24));
        glBindVertexArray(0);
        glGenTextures(1, &r.occlusionTex);
        glBindTexture(GL_TEXTURE_2D, r.occlusionTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, OcclusionSize, OcclusionSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &r.occlusionFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, r.occlusionFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.occlusionTex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            LogLine("The contact shadow map cannot be drawn on this device; pieces draw without them");
            glDeleteProgram(r.occlusion.id);
            r.occlusion = {};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    glGenBuffers(1, &r.dynamicBuffer);
    glGenVertexArrays(1, &r.dynamicVao);
    glBindVertexArray(r.dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.dynamicBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &r.whiteTex);
    glBindTexture(GL_TEXTURE_2D, r.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (r.depth.id) {
        glGenTextures(1, &r.shadowTex);
        glGenFramebuffers(1, &r.shadowFbo);
        glGenTextures(1, &r.stillTex);
        glGenFramebuffers(1, &r.stillFbo);
        if (!r.SizeShadowMap(ShadowMapMin)) {
            LogLine("The shadow map cannot be drawn on this device; shadows are off");
            glDeleteProgram(r.depth.id);
            r.depth = {};
        }
    }
    r.ready = true;
    return r.roleOk[int(ShaderRole::Lit)] || r.roleOk[int(ShaderRole::UnlitColor)];
}

void GlRenderer::Render(const SceneGraph& scene, const glm::vec4& clearColor, int width, int height,
                        double time) {
    Stopwatch watch;
    Impl& r = *impl;
    r.uploaded = false;
    BuildDrawList(scene, width, height, clearColor, list);
    r.drawFbo = r.target.Prepare(sceneSamples, sceneScale, width, height);
    // The draw list keeps the window's shape; only the pixels it is drawn into are fewer.
    if (r.drawFbo)
        Draw(list, {0, 0, r.target.Width(), r.target.Height()}, false, time);
    else
        Draw(list, {0, 0, width, height}, false, time);
    list.stats.samplesPerPixel = r.drawFbo ? sceneSamples : 1;
    list.stats.sceneScale = r.drawFbo ? float(r.target.Width()) / float(std::max(width, 1)) : 1.0f;
    // A device that refuses the resolve shows this one frame without its scene, and draws the
    // next ones straight into the window.
    if (r.drawFbo) r.target.Resolve();
    r.drawFbo = 0;
    cpuMs = watch.ElapsedMs();
}

bool GlRenderer::Uploaded() const {
    return impl->uploaded;
}

void GlRenderer::RenderView(const SceneGraph& scene, const SceneView& view, const Box& area, const Box& clip,
                            double time) {
    if (area.width <= 0 || area.height <= 0 || clip.width <= 0 || clip.height <= 0) return;
    BuildDrawList(scene, view, area.width, area.height, viewList);
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.x, clip.y, clip.width, clip.height);
    Draw(viewList, area, true, time);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Draw(DrawList& list, const Box& area, bool scissored, double time) {
    Impl& r = *impl;
    // Each picture, the scene's or one placed in the interface, sets its own view and lights.
    ++r.frame;
    if (!r.depth.id) {
        list.sunShadows = false;
        list.stats.drawCalls -= list.stats.shadowDrawCalls;
        list.stats.shadowDrawCalls = 0;
    }
    r.UploadInstances(list.instances);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // A picture placed in the interface is drawn inside the interface's own count.
    GlSamples* counter = scissored ? nullptr : samples;
    auto begin = [counter](RenderPass pass) {
        if (counter) counter->Begin(pass);
    };
    auto end = [counter] {
        if (counter) counter->End();
    };

    // The shadow map follows the window's size, and only what moved is drawn into it again.
    if (!scissored) {
        int shadowSize = ShadowMapSizeFor(area.width, area.height);
        if (list.sunShadows && shadowSize != r.shadowSize && !r.SizeShadowMap(shadowSize)) {
            r.SizeShadowMap(ShadowMapMin);
        }
    }
    if (list.sunShadows && scissored) {
        // A picture in the interface draws all its casters into the map, cleared whole, and the
        // scene's still casters are drawn again on its next frame.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
        glViewport(0, 0, r.shadowSize, r.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(r.depth.id);
        glUniformMatrix4fv(r.depth.viewProjection, 1, GL_FALSE, glm::value_ptr(list.shadowViewProjection));
        for (const DrawBatch& b : list.shadow) r.DrawCasters(b);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glEnable(GL_SCISSOR_TEST);
        r.stillDigest = 0;
        r.movingDrawn = true;
    } else if (list.sunShadows) {
        size_t drawnTriangles = 0;
        int drawn = r.DrawShadows(list, samples, drawnTriangles);
        // Only the draws made count: most frames the still casters' map is reused.
        for (const DrawBatch& b : list.shadow) list.stats.triangles -= b.triangles;
        list.stats.triangles += drawnTriangles;
        list.stats.drawCalls -= list.stats.shadowDrawCalls - drawn;
        list.stats.shadowDrawCalls = drawn;
    }

    if (scissored) glDisable(GL_SCISSOR_TEST);
    r.occlusionOn = r.DrawOcclusion(list, counter);
    if (scissored) glEnable(GL_SCISSOR_TEST);

    glBindFramebuffer(GL_FRAMEBUFFER, scissored ? 0 : r.drawFbo);
    glViewport(area.x, area.y, area.width, area.height);
    const glm::vec4& clearColor = list.clearColor;
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    // A picture placed in the interface keeps what was drawn beneath unless it has a background.
    glClear(GL_DEPTH_BUFFER_BIT | (!scissored || clearColor.a > 0 ? GL_COLOR_BUFFER_BIT : 0));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, r.occlusionOn ? r.occlusionTex : r.whiteTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);

    auto drawMesh = [&](const DrawBatch& b) {
        Program* p = r.ProgramFor(b.role, b.material);
        if (!p) return;
        const GpuMesh* g = r.MeshFor(*b.mesh);
        if (b.submesh >= g->ranges.size() || g->ranges[b.submesh].count == 0) return;
        r.FrameUniforms(*p, list, time);
        r.MaterialUniforms(*p, b.material, g, b.receiveShadows, list.sunShadows);
        glBindVertexArray(g->vao);
        r.BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, g->ranges[b.submesh].count, g->indexType,
                                reinterpret_cast<void*>(g->ranges[b.submesh].offset), GLsizei(b.count));
    };
    // Opaque parts leave out their back faces: half the shading work, and an inside-out shell
    // (a gem's outline) shows only its far side, round the gem rather than over it.
    CullMode culling = CullMode::None;
    begin(RenderPass::Opaque);
    for (const DrawBatch& b : list.opaque) {
        if (b.cull != culling) {
            culling = b.cull;
            if (culling == CullMode::None) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                bool ccw = list.frontFacesCcw != (culling == CullMode::BackMirrored);
                glFrontFace(ccw ? GL_CCW : GL_CW);
            }
        }
        drawMesh(b);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    end();

    if (!list.translucent.empty()) {
        begin(RenderPass::Translucent);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (!list.vertices.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, r.dynamicBuffer);
            size_t bytes = list.vertices.size() * sizeof(DynamicVertex);
            // A fresh store every frame: the GPU may still read last frame's.
            r.dynamicCapacity = std::max(r.dynamicCapacity, bytes);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.dynamicCapacity), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), list.vertices.data());
        }
        for (const DrawBatch& b : list.translucent) {
            if (b.mesh) {
                drawMesh(b);
                continue;
            }
            bool text = b.role == ShaderRole::Text3D;
            Program& p = text ? r.dynamicText : r.dynamic;
            if (!p.id) continue;
            r.FrameUniforms(p, list, time);
            r.MaterialUniforms(p, b.material, nullptr, false, false);
            if (text) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, r.TextureFor(TextAtlas::Shared().Texture()));
                glUniform1f(p.hasTex, 1.0f);
            }
            glBindVertexArray(r.dynamicVao);
            glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        end();
    }
    glBindVertexArray(0);
    if (r.frame % SweepInterval == 0) r.Sweep();
}

}  // namespace tarvane
