// DrawList: the scene walk, view culling, batching by mesh and material, translucent ordering,
// ribbons and labels, lights and the sun's shadow projection.
#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>

#include "platform/TextAtlas.h"

namespace tarvane {

namespace {

// Shadows reach into the view from casters up to this far outside it.
constexpr float CasterMargin = 4.0f;
// The height band of the lot that the shadow map must cover.
constexpr float ShadowTop = 4.0f;

struct Bounds {
    glm::vec3 lo{1e30f}, hi{-1e30f};
    void Add(const glm::vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool Empty() const { return lo.x > hi.x; }
};

// World box of a local box under m (the box of its eight turned corners).
Bounds WorldBounds(const glm::mat4& m, const glm::vec3& lo, const glm::vec3& hi) {
    glm::vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    glm::vec3 wc = glm::vec3(m * glm::vec4(c, 1.0f));
    glm::vec3 we =
        glm::abs(glm::vec3(m[0])) * e.x + glm::abs(glm::vec3(m[1])) * e.y + glm::abs(glm::vec3(m[2])) * e.z;
    return {wc - we, wc + we};
}

bool OutsideView(const glm::mat4& viewProjection, const Bounds& b, float margin) {
    glm::vec3 lo = b.lo - margin, hi = b.hi + margin;
    int out[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p =
            viewProjection * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
        out[0] += p.x < -p.w;
        out[1] += p.x > p.w;
        out[2] += p.y < -p.w;
        out[3] += p.y > p.w;
        out[4] += p.z < -p.w;
        out[5] += p.z > p.w;
    }
    for (int n : out)
        if (n == 8) return true;
    return false;
}

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Rect ScreenRect(const CameraView& view, const Bounds& b) {
    Rect r{1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        glm::vec3 s =
            view.WorldToScreen({i & 1 ? b.hi.x : b.lo.x, i & 2 ? b.hi.y : b.lo.y, i & 4 ? b.hi.z : b.lo.z});
        r.x0 = std::min(r.x0, s.x);
        r.y0 = std::min(r.y0, s.y);
        r.x1 = std::max(r.x1, s.x);
        r.y1 = std::max(r.y1, s.y);
    }
    return r;
}

// A part whose box covers a fifth of the screen or more: a background piece.
bool LargeOnScreen(const Rect& r, int width, int height) {
    float w = std::min(r.x1, float(width)) - std::max(r.x0, 0.0f);
    float h = std::min(r.y1, float(height)) - std::max(r.y0, 0.0f);
    return w > 0 && h > 0 && w * h >= 0.2f * float(width) * float(height);
}

bool CastsShadow(ShaderRole role) {
    return role == ShaderRole::Lit || role == ShaderRole::TintWhites || role == ShaderRole::UnlitColor;
}

struct BatchKey {
    uint64_t mesh = 0;  // 0: dynamic geometry
    uint32_t submesh = 0;
    int32_t role = 0;
    uint64_t material = 0;
    bool receive = true;
    CullMode cull = CullMode::None;
    friend bool operator==(const BatchKey&, const BatchKey&) = default;
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const noexcept {
        size_t h = std::hash<uint64_t>()(k.mesh);
        h = h * 1000003u ^ std::hash<uint64_t>()(k.material);
        h = h * 1000003u ^
            (size_t(k.submesh) << 6 | size_t(k.cull) << 4 | size_t(k.role) << 1 | size_t(k.receive));
        return h;
    }
};

struct OpaqueItem {
    bool cast = false;
    bool large = false;  // covers much of the screen: ground, lot, town
    float depth = 0;     // of its centre along the view
    float top = 0;       // world height of its highest point
    BatchKey key;
    const MeshRef* mesh = nullptr;
    const Material* material = nullptr;
    size_t triangles = 0;
    InstanceData instance;
};

struct TranslucentItem {
    BatchKey key;
    const MeshRef* mesh = nullptr;
    const Material* material = nullptr;
    size_t triangles = 0;
    float depth = 0;
    Rect rect;
    InstanceData instance;                      // meshes
    uint32_t firstVertex = 0, vertexCount = 0;  // dynamic geometry, in the scratch list
};

ShaderRole RoleOf(const Material* m) {
    return m && m->shader ? m->shader->role : ShaderRole::Lit;
}

// Materials that differ only in their main colour draw alike, since each instance carries its own
// colour: they share one number here, so that the many per-colour copies of a material (one per
// vehicle colour and slot) batch together.
class LookKeys {
  public:
    uint64_t Of(const Material* m) {
        if (!m) return 0;
        auto it = byMaterial.find(m->id);
        if (it != byMaterial.end() && it->second.version == m->version) return it->second.key;
        // Forget everything now and then; live materials are simply looked at again.
        if (byMaterial.size() > 8192) byMaterial.clear(), byLook.clear();
        std::string look = std::to_string(reinterpret_cast<uintptr_t>(m->shader));
        const char* main = m->shader && m->shader->Has("_Tint") ? "_Tint" : "_Color";
        std::vector<std::string> parts;
        for (const auto& [name, c] : m->colors)
            if (name != main)
                parts.push_back("c" + name + "=" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                                std::to_string(c.b) + "," + std::to_string(c.a));
        for (const auto& [name, f] : m->floats) parts.push_back("f" + name + "=" + std::to_string(f));
        for (const auto& [name, t] : m->textures)
            parts.push_back("t" + name + "=" +
                            (t ? std::to_string(t->id) + ":" + std::to_string(t->version) : "0"));
        std::sort(parts.begin(), parts.end());
        for (const std::string& part : parts) look += ";" + part;
        auto [at, added] = byLook.try_emplace(look, byLook.size() + 1);
        byMaterial[m->id] = {m->version, at->second};
        return at->second;
    }

  private:
    struct Entry {
        uint32_t version;
        uint64_t key;
    };
    std::unordered_map<uint64_t, Entry> byMaterial;
    std::unordered_map<std::string, uint64_t> byLook;
};

// The per-frame working lists, kept between frames so that their storage is reused.
struct Scratch {
    std::vector<OpaqueItem> opaque;
    std::vector<uint32_t> itemOf;  // the opaque item of each opaque instance
    struct Ordered {
        bool large;
        float depth;  // of the nearest copy; for large pieces, minus the highest point
        DrawBatch batch;
    };
    std::vector<Ordered> opaqueOrder;
    std::vector<TranslucentItem> translucent;
    std::vector<DynamicVertex> dynamic;
    struct Visit {
        NodeHandle node;
        glm::mat4 parentWorld;
    };
    std::vector<Visit> stack;
    std::vector<int> batchOf;
    std::vector<std::vector<uint32_t>> batchItems;
    std::unordered_map<BatchKey, int, BatchKeyHash> lastBatch;
    struct Ribbon {
        const SceneNode* node;
        glm::mat4 world;
    };
    std::vector<Ribbon> trails, lines, texts;
    std::vector<glm::vec3> path, corners;
    NodeHandle camera;
    LookKeys looks;
};

Scratch& FrameScratch() {
    static Scratch s;
    return s;
}

glm::mat4 LocalOf(const SceneNode& n) {
    glm::mat4 m = glm::mat4_cast(n.localRotation);
    m[0] *= n.localScale.x;
    m[1] *= n.localScale.y;
    m[2] *= n.localScale.z;
    m[3] = glm::vec4(n.localPosition, 1.0f);
    return m;
}

// A flat ribbon through path facing the camera; width and colour by the fraction of the length
// from the first point. Appends triangles to out and returns how many.
template <class WidthAt, class ColorAt>
size_t Ribbon(const CameraView& view, bool orthographic, const std::vector<glm::vec3>& path, WidthAt widthAt,
              ColorAt colorAt, std::vector<DynamicVertex>& out) {
    if (path.size() < 2) return 0;
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    if (total < 1e-5f) return 0;
    size_t triangles = 0;
    float along = 0;
    glm::vec3 prevLeft{0.0f}, prevRight{0.0f};
    glm::vec4 prevColor{1.0f};
    float prevT = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0) along += glm::distance(path[i - 1], path[i]);
        glm::vec3 dir = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
        if (glm::length(dir) < 1e-6f) dir = glm::vec3(0, 0, 1);
        glm::vec3 toEye = orthographic ? -view.forward : view.position - path[i];
        glm::vec3 side = glm::cross(dir, toEye);
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
        float t = along / total;
        float half = widthAt(t) * 0.5f;
        glm::vec4 color = colorAt(t);
        glm::vec3 left = path[i] - side * half, right = path[i] + side * half;
        if (i > 0) {
            DynamicVertex a{prevLeft, {prevT, 0}, prevColor}, b{prevRight, {prevT, 1}, prevColor};
            DynamicVertex c{right, {t, 1}, color}, d{left, {t, 0}, color};
            out.insert(out.end(), {a, b, c, a, c, d});
            triangles += 2;
        }
        prevLeft = left;
        prevRight = right;
        prevColor = color;
        prevT = t;
    }
    return triangles;
}

// Replaces each corner of path (a turn of more than about 10 degrees) with `extra` + 2 points on
// a curve that leaves the corner up to `radius` before it and rejoins the path as far after it,
// so that a ribbon through the path bends smoothly instead of folding at the corner.
void RoundCorners(std::vector<glm::vec3>& path, int extra, float radius, std::vector<glm::vec3>& scratch) {
    if (extra <= 0 || path.size() < 3 || radius <= 0) return;
    scratch.clear();
    scratch.push_back(path.front());
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        const glm::vec3 p = path[i], in = p - path[i - 1], out = path[i + 1] - p;
        const float li = glm::length(in), lo = glm::length(out);
        if (li < 1e-5f || lo < 1e-5f || glm::dot(in / li, out / lo) > 0.985f) {
            scratch.push_back(p);
            continue;
        }
        // Half of each neighbouring segment at most, so that neighbouring corners never overlap.
        const glm::vec3 a = p - in / li * std::min(radius, li * 0.5f);
        const glm::vec3 b = p + out / lo * std::min(radius, lo * 0.5f);
        const int n = extra + 2;
        for (int k = 0; k < n; ++k) {
            float t = float(k) / float(n - 1), u = 1 - t;
            scratch.push_back(a * (u * u) + p * (2 * u * t) + b * (t * t));  // quadratic Bezier
        }
    }
    scratch.push_back(path.back());
    path.swap(scratch);
}

// Whether a triangle wound counter-clockwise towards the camera (in world space) also turns
// counter-clockwise on the screen, found by projecting one in front of the camera.
bool FrontFacesCcw(const CameraView& view, const glm::mat4& viewProjection) {
    glm::vec3 f = view.forward;
    glm::vec3 u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(u - f * glm::dot(u, f));
    glm::vec3 w = glm::cross(-f, u);  // u x w points back at the camera
    glm::vec3 c = view.position + f * 10.0f;
    glm::vec2 p[3];
    const glm::vec3 corners[3] = {c, c + u, c + w};
    for (int i = 0; i < 3; ++i) {
        glm::vec4 clip = viewProjection * glm::vec4(corners[i], 1.0f);
        float cw = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
        p[i] = glm::vec2(clip) / cw;
    }
    return (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y) > 0;
}

// The points where the view's corner rays cross the ground and the top of the lot's height band.
bool ViewFootprint(const CameraView& view, std::vector<glm::vec3>& points) {
    points.clear();
    const glm::vec2 corners[4] = {
        {0, 0}, {float(view.width), 0}, {0, float(view.height)}, {float(view.width), float(view.height)}};
    for (glm::vec2 c : corners) {
        Ray r = view.ScreenRay(c);
        if (std::abs(r.direction.y) < 1e-3f) return false;
        for (float y : {0.0f, ShadowTop}) {
            float t = (y - r.origin.y) / r.direction.y;
            if (t < 0) return false;
            points.push_back(r.origin + r.direction * std::min(t, 500.0f));
        }
    }
    return true;
}

void FitShadow(DrawList& list, const Bounds& casters) {
    std::vector<glm::vec3> pts;
    if (!ViewFootprint(list.camera, pts)) {
        if (casters.Empty()) return;
        pts.clear();
        for (int i = 0; i < 8; ++i)
            pts.push_back({i & 1 ? casters.hi.x : casters.lo.x, i & 2 ? casters.hi.y : casters.lo.y,
                           i & 4 ? casters.hi.z : casters.lo.z});
    }
    Bounds area;
    for (const glm::vec3& p : pts) area.Add(p);
    // Nothing beyond the casters can throw a shadow.
    if (!casters.Empty()) {
        area.lo = glm::max(area.lo, casters.lo - CasterMargin);
        area.hi = glm::min(area.hi, casters.hi + CasterMargin);
        if (area.Empty()) return;
    }
    glm::vec3 centre = (area.lo + area.hi) * 0.5f;
    glm::vec3 dir = list.sunDirection;
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(centre - dir * 60.0f, centre, up);
    Bounds ls;
    for (int i = 0; i < 8; ++i)
        ls.Add(glm::vec3(lightView * glm::vec4(i & 1 ? area.hi.x : area.lo.x, i & 2 ? area.hi.y : area.lo.y,
                                               i & 4 ? area.hi.z : area.lo.z, 1.0f)));
    // Casters between the light and the area must fit in depth too.
    if (!casters.Empty())
        for (int i = 0; i < 8; ++i) {
            glm::vec4 c = lightView * glm::vec4(i & 1 ? casters.hi.x : casters.lo.x,
                                                i & 2 ? casters.hi.y : casters.lo.y,
                                                i & 4 ? casters.hi.z : casters.lo.z, 1.0f);
            ls.lo.z = std::min(ls.lo.z, c.z);
            ls.hi.z = std::max(ls.hi.z, c.z);
        }
    float nearZ = -ls.hi.z - 1.0f, farZ = -ls.lo.z + 1.0f;
    glm::mat4 proj = glm::ortho(ls.lo.x, ls.hi.x, ls.lo.y, ls.hi.y, nearZ, farZ);
    list.shadowViewProjection = proj * lightView;
}

// The occlusion map covers the ground the view sees, or else the contacts themselves.
void FitOcclusion(DrawList& list) {
    std::vector<glm::vec3> pts;
    Bounds area;
    if (ViewFootprint(list.camera, pts)) {
        // The footprint's points come in pairs, on the ground and higher up: the ground's.
        for (size_t i = 0; i < pts.size(); i += 2) area.Add({pts[i].x, 0.0f, pts[i].z});
    } else {
        for (const ContactShadowData& c : list.contacts) {
            glm::vec2 r = glm::abs(c.axisX) + glm::abs(c.axisZ);
            area.Add({c.center.x - r.x, 0.0f, c.center.y - r.y});
            area.Add({c.center.x + r.x, 0.0f, c.center.y + r.y});
        }
    }
    // A contact's soft edge reaches past its rectangle.
    list.occlusionMin = glm::vec2(area.lo.x, area.lo.z) - 1.0f;
    list.occlusionMax = glm::vec2(area.hi.x, area.hi.z) + 1.0f;
}

}  // namespace

glm::vec4 MainColorOf(const Material* m) {
    if (!m) return glm::vec4(1.0f);
    if (m->shader && m->shader->Has("_Tint")) return m->GetColor("_Tint");
    return m->Color();
}

namespace {
void BuildFrom(const SceneGraph& scene, const std::vector<NodeHandle>& starts, NodeHandle camera,
               NodeHandle drawnInactive, int width, int height, const glm::vec4& clearColor,
               const Ambient& ambient, const ColorGrade& grade, DrawList& list);
}  // namespace

void BuildDrawList(const SceneGraph& scene, int width, int height, const glm::vec4& clearColor,
                   DrawList& list) {
    Scratch& s = FrameScratch();
    // The camera of last frame, unless it has gone: finding it afresh walks the whole tree.
    const SceneNode* camNode = scene.Get(s.camera);
    if (!camNode || !camNode->camera) s.camera = scene.MainCamera();
    BuildFrom(scene, scene.Roots(), s.camera, {}, width, height, clearColor, scene.ambient, scene.grade,
              list);
}

void BuildDrawList(const SceneGraph& scene, const SceneView& view, int width, int height, DrawList& list) {
    const std::vector<NodeHandle> start{view.root};
    BuildFrom(scene, start, view.camera, view.root, width, height, view.clearColor, view.ambient,
              ColorGrade{}, list);
}

namespace {
void BuildFrom(const SceneGraph& scene, const std::vector<NodeHandle>& starts, NodeHandle camera,
               NodeHandle drawnInactive, int width, int height, const glm::vec4& clearColor,
               const Ambient& ambient, const ColorGrade& grade, DrawList& list) {
    Scratch& s = FrameScratch();
    list.instances.clear();
    list.vertices.clear();
    list.opaque.clear();
    list.shadow.clear();
    list.translucent.clear();
    list.points.clear();
    list.stats = {};
    list.clearColor = clearColor;
    list.ambient = ambient;
    list.grade = grade;
    list.contacts.clear();
    list.hasSun = false;
    list.sunShadows = false;
    s.opaque.clear();
    s.translucent.clear();
    s.dynamic.clear();
    s.trails.clear();
    s.lines.clear();
    s.texts.clear();

    const SceneNode* camNode = scene.Get(camera);
    list.camera = ViewOf(scene, camera, width, height);
    const bool orthographic = camNode && camNode->camera ? camNode->camera->orthographic : true;
    const glm::mat4 viewProjection = list.camera.projection * list.camera.view;
    list.frontFacesCcw = FrontFacesCcw(list.camera, viewProjection);

    Bounds casters;
    struct PointSeen {
        PointLightData light;
        float distance;
    };
    std::vector<PointSeen> points;

    s.stack.clear();
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        // A subtree below the scene's roots starts from its parent's place.
        const SceneNode* n = scene.Get(*it);
        s.stack.push_back({*it, n && !n->parent.IsNone() ? scene.WorldMatrix(n->parent) : glm::mat4(1.0f)});
    }
    while (!s.stack.empty()) {
        Scratch::Visit v = s.stack.back();
        s.stack.pop_back();
        const SceneNode* n = scene.Get(v.node);
        if (!n || (!n->active && v.node != drawnInactive)) continue;
        ++list.stats.nodesVisited;
        glm::mat4 world = v.parentWorld * LocalOf(*n);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) s.stack.push_back({*it, world});

        if (n->light) {
            const LightPart& l = *n->light;
            if (l.kind == LightKind::Directional) {
                if (!list.hasSun) {
                    list.hasSun = true;
                    glm::vec3 d = glm::vec3(world * glm::vec4(0, 0, 1, 0));
                    list.sunDirection = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0, -1, 0);
                    list.sunColor = l.color * l.intensity;
                    list.sunShadows = l.shadows;
                    list.shadowStrength = std::clamp(l.shadowStrength, 0.0f, 1.0f);
                }
            } else if (l.intensity > 0 && l.range > 0) {
                glm::vec3 p(world[3]);
                points.push_back(
                    {{p, l.color * l.intensity, l.range}, glm::distance(p, list.camera.position)});
            }
        }
        if (n->trail && n->trail->material) s.trails.push_back({n, world});
        if (n->line && n->line->points.size() >= 2) s.lines.push_back({n, world});
        if (n->text && !n->text->text.empty()) s.texts.push_back({n, world});
        if (n->contactShadow) {
            const ContactShadowPart& c = *n->contactShadow;
            list.contacts.push_back({{world[3].x, world[3].z},
                                     glm::vec2(world[0].x, world[0].z) * c.halfSize.x,
                                     glm::vec2(world[2].x, world[2].z) * c.halfSize.y,
                                     std::clamp(c.strength, 0.0f, 1.0f)});
        }

        if (!n->mesh || !n->mesh->mesh || n->mesh->materials.empty()) continue;
        const MeshPart& part = *n->mesh;
        const Mesh& mesh = *part.mesh;
        if (mesh.positions.empty()) continue;
        Bounds wb = WorldBounds(world, mesh.boundsMin, mesh.boundsMax);
        bool anyCast = part.castShadows && list.sunShadows;
        if (OutsideView(viewProjection, wb, anyCast ? CasterMargin : 0.0f)) continue;
        bool visible = !anyCast || !OutsideView(viewProjection, wb, 0.0f);
        const CullMode cull = mesh.doubleSided                         ? CullMode::None
                              : glm::determinant(glm::mat3(world)) < 0 ? CullMode::BackMirrored
                                                                       : CullMode::Back;
        for (uint32_t sm = 0; sm < mesh.submeshes.size(); ++sm) {
            size_t tris = mesh.submeshes[sm].size() / 3;
            if (tris == 0) continue;
            const MaterialRef& mref = part.materials[std::min<size_t>(sm, part.materials.size() - 1)];
            const Material* mat = mref.get();
            ShaderRole role = RoleOf(mat);
            InstanceData inst{world, part.hasColorOverride ? part.colorOverride : MainColorOf(mat)};
            BatchKey key{mesh.id, sm, int32_t(role), s.looks.Of(mat), part.receiveShadows, cull};
            if (mat && mat->Transparent()) {
                if (!visible) continue;
                TranslucentItem t;
                t.key = key;
                t.key.cull = CullMode::None;  // blended parts show both sides
                t.mesh = &part.mesh;
                t.material = mat;
                t.triangles = tris;
                t.instance = inst;
                glm::vec3 c = (wb.lo + wb.hi) * 0.5f;
                t.depth = glm::dot(c - list.camera.position, list.camera.forward);
                t.rect = ScreenRect(list.camera, wb);
                s.translucent.push_back(t);
            } else {
                OpaqueItem o;
                o.cast = part.castShadows && CastsShadow(role);
                o.key = key;
                o.mesh = &part.mesh;
                o.material = mat;
                o.triangles = tris;
                o.instance = inst;
                o.depth = glm::dot((wb.lo + wb.hi) * 0.5f - list.camera.position, list.camera.forward);
                o.large = visible && LargeOnScreen(ScreenRect(list.camera, wb), width, height);
                o.top = wb.hi.y;
                if (o.cast) {
                    casters.Add(wb.lo);
                    casters.Add(wb.hi);
                }
                // A caster just outside the view only throws its shadow in.
                if (!visible) o.key.receive = false, o.key.submesh |= 0x80000000u;
                s.opaque.push_back(o);
            }
        }
    }

    // Opaque: grouped so that every submesh's instances are together (one shadow draw each), and
    // within a submesh by role and material (one colour draw each).
    std::sort(s.opaque.begin(), s.opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        if (a.cast != b.cast) return a.cast;
        if (a.key.mesh != b.key.mesh) return a.key.mesh < b.key.mesh;
        if ((a.key.submesh & 0x7FFFFFFFu) != (b.key.submesh & 0x7FFFFFFFu))
            return (a.key.submesh & 0x7FFFFFFFu) < (b.key.submesh & 0x7FFFFFFFu);
        if (a.key.submesh != b.key.submesh) return a.key.submesh < b.key.submesh;
        if (a.key.role != b.key.role) return a.key.role < b.key.role;
        if (a.key.material != b.key.material) return a.key.material < b.key.material;
        if (a.key.cull != b.key.cull) return a.key.cull < b.key.cull;
        if (a.key.receive != b.key.receive) return a.key.receive < b.key.receive;
        // A large copy (the ground's plate) draws apart from the small ones of its mesh, so that
        // it can go last.
        if (a.large != b.large) return b.large;
        // Within a draw, near copies first, so that the depth test spares the far ones' pixels.
        return a.depth < b.depth;
    });
    s.itemOf.clear();
    for (size_t i = 0; i < s.opaque.size(); ++i) {
        const OpaqueItem& o = s.opaque[i];
        uint32_t index = uint32_t(list.instances.size());
        list.instances.push_back(o.instance);
        s.itemOf.push_back(uint32_t(i));
        bool shadowOnly = (o.key.submesh & 0x80000000u) != 0;
        uint32_t sm = o.key.submesh & 0x7FFFFFFFu;
        if (!shadowOnly) {
            bool same = i > 0 && s.opaque[i - 1].key == o.key && s.opaque[i - 1].large == o.large &&
                        !list.opaque.empty() && list.opaque.back().first + list.opaque.back().count == index;
            if (same) {
                ++list.opaque.back().count;
                list.opaque.back().triangles += o.triangles;
            } else {
                list.opaque.push_back({o.mesh, sm, o.material, ShaderRole(o.key.role), o.key.receive,
                                       o.key.cull, index, 1, o.triangles});
            }
            ++list.stats.instances;
        }
        if (o.cast && list.sunShadows) {
            bool same = !list.shadow.empty() && list.shadow.back().mesh->get()->id == o.key.mesh &&
                        list.shadow.back().submesh == sm &&
                        list.shadow.back().first + list.shadow.back().count == index;
            if (same) {
                ++list.shadow.back().count;
                list.shadow.back().triangles += o.triangles;
            } else {
                list.shadow.push_back(
                    {o.mesh, sm, nullptr, ShaderRole::Lit, false, CullMode::None, index, 1, o.triangles});
            }
        }
    }

    // Opaque draws front to back by their nearest copy, and the large background pieces (ground,
    // lot, town) last, so that each pixel is shaded about once: what stands on them is drawn
    // first and hides them from the depth test. The large pieces themselves go from the highest
    // down: seen from above, the lot hides the asphalt under it, and both hide the ground, however
    // near a corner of the ground's wide plate comes to the camera.
    s.opaqueOrder.clear();
    for (const DrawBatch& b : list.opaque) {
        bool large = false;
        float nearest = 1e30f, top = -1e30f;
        for (uint32_t i = 0; i < b.count; ++i) {
            const OpaqueItem& o = s.opaque[s.itemOf[b.first + i]];
            large = large || o.large;
            nearest = std::min(nearest, o.depth);
            top = std::max(top, o.top);
        }
        s.opaqueOrder.push_back({large, large ? -top : nearest, b});
    }
    std::stable_sort(s.opaqueOrder.begin(), s.opaqueOrder.end(), [](const auto& a, const auto& b) {
        if (a.large != b.large) return b.large;
        return a.depth < b.depth;
    });
    for (size_t i = 0; i < s.opaqueOrder.size(); ++i) list.opaque[i] = s.opaqueOrder[i].batch;

    // Ribbons and labels become translucent items over dynamic triangles.
    auto addDynamic = [&](const Material* mat, ShaderRole role, uint32_t first) {
        uint32_t count = uint32_t(s.dynamic.size()) - first;
        if (count == 0) return;
        Bounds b;
        for (uint32_t i = first; i < first + count; ++i) b.Add(s.dynamic[i].position);
        if (OutsideView(viewProjection, b, 0.0f)) {
            s.dynamic.resize(first);
            return;
        }
        TranslucentItem t;
        t.key = {0, 0, int32_t(role), s.looks.Of(mat), false, CullMode::None};
        t.material = mat;
        t.triangles = count / 3;
        t.firstVertex = first;
        t.vertexCount = count;
        t.depth = glm::dot((b.lo + b.hi) * 0.5f - list.camera.position, list.camera.forward);
        t.rect = ScreenRect(list.camera, b);
        s.translucent.push_back(t);
    };
    for (const Scratch::Ribbon& r : s.trails) {
        const TrailPart& tr = *r.node->trail;
        s.path.clear();
        // Head first: the node itself, then its points from the newest.
        s.path.push_back(glm::vec3(r.world[3]));
        for (auto it = tr.points.rbegin(); it != tr.points.rend(); ++it)
            if (glm::distance(it->position, s.path.back()) > 1e-4f) s.path.push_back(it->position);
        RoundCorners(s.path, tr.cornerVertices, tr.width, s.corners);
        glm::vec4 tint = MainColorOf(tr.material.get());
        uint32_t first = uint32_t(s.dynamic.size());
        Ribbon(
            list.camera, orthographic, s.path, [&](float t) { return tr.width * Evaluate(tr.widthCurve, t); },
            [&](float t) { return Evaluate(tr.colorCurve, t) * tint; }, s.dynamic);
        addDynamic(tr.material.get(), ShaderRole::Sprite, first);
    }
    for (const Scratch::Ribbon& r : s.lines) {
        const LinePart& ln = *r.node->line;
        s.path.clear();
        for (const glm::vec3& p : ln.points)
            s.path.push_back(ln.worldSpace ? p : glm::vec3(r.world * glm::vec4(p, 1)));
        glm::vec4 color = ln.color * MainColorOf(ln.material.get());
        uint32_t first = uint32_t(s.dynamic.size());
        Ribbon(
            list.camera, orthographic, s.path, [&](float) { return ln.width; }, [&](float) { return color; },
            s.dynamic);
        addDynamic(ln.material.get(), ShaderRole::Sprite, first);
    }
    const TextAtlas* atlas = s.texts.empty() ? nullptr : &TextAtlas::Shared();
    for (const Scratch::Ribbon& r : s.texts) {
        if (!atlas->Ok()) break;
        const TextPart& tx = *r.node->text;
        glm::vec4 color = tx.color * (tx.material ? tx.material->Color() : glm::vec4(1.0f));
        uint32_t first = uint32_t(s.dynamic.size());
        atlas->Layout(tx, r.world, color, s.dynamic);
        addDynamic(tx.material.get(), ShaderRole::Text3D, first);
    }

    // Translucent: back to front, each part joining the latest draw of its kind that no part it
    // overlaps on screen comes after, so that far parts stay under near ones with few draws.
    std::stable_sort(s.translucent.begin(), s.translucent.end(),
                     [](const TranslucentItem& a, const TranslucentItem& b) { return a.depth > b.depth; });
    s.batchOf.assign(s.translucent.size(), -1);
    s.lastBatch.clear();
    for (auto& items : s.batchItems) items.clear();
    int batches = 0;
    for (size_t i = 0; i < s.translucent.size(); ++i) {
        const TranslucentItem& t = s.translucent[i];
        int after = -1;
        for (size_t j = 0; j < i; ++j)
            if (s.batchOf[j] > after && t.rect.Overlaps(s.translucent[j].rect)) after = s.batchOf[j];
        auto it = s.lastBatch.find(t.key);
        int b;
        if (it != s.lastBatch.end() && it->second >= after) {
            b = it->second;
        } else {
            b = batches++;
            if (s.batchItems.size() < size_t(batches)) s.batchItems.resize(size_t(batches));
            s.lastBatch[t.key] = b;
        }
        s.batchOf[i] = b;
        s.batchItems[size_t(b)].push_back(uint32_t(i));
    }
    for (int b = 0; b < batches; ++b) {
        const auto& items = s.batchItems[size_t(b)];
        const TranslucentItem& head = s.translucent[items.front()];
        DrawBatch batch{head.mesh,
                        head.key.submesh,
                        head.material,
                        ShaderRole(head.key.role),
                        head.key.receive,
                        CullMode::None,
                        0,
                        0,
                        0};
        if (head.mesh) {
            batch.first = uint32_t(list.instances.size());
            for (uint32_t i : items) list.instances.push_back(s.translucent[i].instance);
            batch.count = uint32_t(items.size());
            list.stats.instances += items.size();
        } else {
            batch.first = uint32_t(list.vertices.size());
            for (uint32_t i : items) {
                const TranslucentItem& t = s.translucent[i];
                list.vertices.insert(list.vertices.end(), s.dynamic.begin() + t.firstVertex,
                                     s.dynamic.begin() + t.firstVertex + t.vertexCount);
            }
            batch.count = uint32_t(list.vertices.size()) - batch.first;
        }
        for (uint32_t i : items) batch.triangles += s.translucent[i].triangles;
        list.translucent.push_back(batch);
    }

    // The strongest lights near the view when there are more than the shaders take.
    if (points.size() > DrawList::MaxPointLights) {
        std::partial_sort(points.begin(), points.begin() + DrawList::MaxPointLights, points.end(),
                          [](const PointSeen& a, const PointSeen& b) { return a.distance < b.distance; });
        points.resize(DrawList::MaxPointLights);
    }
    for (const PointSeen& p : points) list.points.push_back(p.light);

    if (list.sunShadows && !list.shadow.empty()) FitShadow(list, casters);
    if (!list.contacts.empty()) FitOcclusion(list);
    if (list.shadow.empty()) list.sunShadows = false;

    RenderStats& st = list.stats;
    st.opaqueDrawCalls = int(list.opaque.size());
    st.shadowDrawCalls = int(list.shadow.size());
    st.translucentDrawCalls = int(list.translucent.size());
    st.drawCalls = st.opaqueDrawCalls + st.shadowDrawCalls + st.translucentDrawCalls;
    for (const auto* v : {&list.opaque, &list.shadow, &list.translucent})
        for (const DrawBatch& b : *v) st.triangles += b.triangles;
}
}  // namespace

}  // namespace tarvane
