// Render data: ids, mesh bounds and normals, the built-in shapes, the shader list and materials.
#include "platform/Render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace tarvane {

// Builds and measures triangle meshes, offers shaders by name or role, stores material values and
// evaluates curves. Textures, meshes and materials draw their ids from one shared counter as they
// are constructed. The built-in shapes are generated together on the first request and then shared
// by all callers. Materials hold plain pointers to shaders that the library owns, so the library
// must outlive them; hiding a shader only stops later lookups. Material setters raise the version
// themselves, while the mesh recalculations leave that to the caller.
uint64_t NextRenderId() {
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough: threads need distinct numbers here, not any ordering of other
    // memory. The first id is 1.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// ---- Meshes ----

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    // Whole division per submesh drops leftover indices, so 7 indices count as 2 triangles;
    // RecalculateNormals skips the same leftovers.
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
}

// Covers every position, even one that no triangle uses. Must be run again after positions change,
// as nothing else here keeps the bounds current.
void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    boundsMin = boundsMax = positions[0];
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

// Discards the existing normals. Vertices are joined by index, not by position, so faces that meet
// at duplicated vertices keep a hard edge between them.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (const auto& s : submeshes) {
        // Written as i + 2 < size because size() - 2 would wrap round to a huge unsigned number
        // for an empty submesh.
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            // A triangle with an index outside the vertex list is left out whole, before anything
            // is read or written through it.
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
            // Left unnormalised on purpose: the length is twice the triangle's area, so large
            // faces weigh more. A right triangle with legs of 2 adds a vector of length 4, one
            // with legs of 1 a vector of length 1.
            glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (glm::vec3& n : normals) {
        float len = glm::length(n);
        // Unused vertices, and those whose faces have no area or cancel out, have a sum near zero;
        // they get straight up instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

namespace {

// Corners are not shared between faces, which gives 24 vertices instead of 8, so that each face
// keeps its own flat normal and full 0 to 1 uvs.
MeshRef MakeBox() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    // Six faces, four vertices each, wound counter-clockwise seen from outside.
    const glm::vec3 normals[6] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<uint32_t> tris;
    for (const glm::vec3& n : normals) {
        // h must not be parallel to n, or the cross product below would be zero. For the top face
        // n = (0, 1, 0), so h = (1, 0, 0) and t = (0, 0, -1).
        glm::vec3 h = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 t = glm::cross(n, h);
        glm::vec3 f = n * 0.5f;
        uint32_t base = uint32_t(m->positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            m->positions.push_back(f + h * (0.5f * c.x) + t * (0.5f * c.y));
            m->normals.push_back(n);
            m->uvs.push_back({(c.x + 1) * 0.5f, (c.y + 1) * 0.5f});
        }
        // Wind each face counter-clockwise as seen from outside, whichever way h and t turn.
        glm::vec3 e1 = m->positions[base + 1] - m->positions[base];
        glm::vec3 e2 = m->positions[base + 2] - m->positions[base];
        if (glm::dot(glm::cross(e1, e2), n) > 0) {
            tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
    m->submeshes.push_back(std::move(tris));
    m->RecalculateBounds();
    return m;
}

// A grid of 13 rows by 21 columns. The last column repeats the positions of the first with u = 1
// instead of 0, so the texture doesn't run backwards across the seam.
MeshRef MakeSphere() {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    const int rings = 12, segments = 20;
    for (int r = 0; r <= rings; ++r) {
        double phi = std::numbers::pi * double(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            double theta = 2.0 * std::numbers::pi * double(s) / segments;
            glm::vec3 n(float(std::sin(phi) * std::cos(theta)), float(std::cos(phi)),
                        float(std::sin(phi) * std::sin(theta)));
            m->positions.push_back(n * 0.5f);
            m->normals.push_back(n);
            m->uvs.push_back({float(s) / segments, 1.0f - float(r) / rings});
        }
    }
    std::vector<uint32_t> tris;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // a is a grid point and b the one a row further down. With 21 vertices a row, r = 1
            // and s = 0 give a = 21 and b = 42.
            uint32_t a = uint32_t(r * (segments + 1) + s), b = a + uint32_t(segments + 1);
            // Outward winding: (a, a+1, b) seen from outside is counter-clockwise.
            if (r != 0) tris.insert(tris.end(), {a, a + 1, b});
            // All vertices of a pole row coincide, so each quad there has one triangle without
            // area. The two row tests leave those out, giving 440 triangles.
            if (r != rings - 1) tris.insert(tris.end(), {a + 1, b + 1, b});
        }
    }
    m->submeshes.push_back(std::move(tris));
    m->RecalculateBounds();
    return m;
}

// The side and the caps have separate rim vertices, because their normals differ by a right angle.
MeshRef MakeCylinder() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    const int segments = 20;
    std::vector<uint32_t> tris;
    // Side.
    for (int s = 0; s <= segments; ++s) {
        double a = 2.0 * std::numbers::pi * double(s) / segments;
        glm::vec3 n(float(std::cos(a)), 0.0f, float(std::sin(a)));
        m->positions.push_back(n * 0.5f + glm::vec3(0, -1, 0));
        m->normals.push_back(n);
        m->uvs.push_back({float(s) / segments, 0});
        m->positions.push_back(n * 0.5f + glm::vec3(0, 1, 0));
        m->normals.push_back(n);
        m->uvs.push_back({float(s) / segments, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // The side loop pushes bottom then top for each step, so bottoms have even indices and
        // tops odd ones: s = 3 gives b0 = 6, t0 = 7, b1 = 8, t1 = 9.
        uint32_t b0 = uint32_t(2 * s), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        tris.insert(tris.end(), {b0, t0, b1, b1, t0, t1});
    }
    // Caps.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? 1.0f : -1.0f;
        glm::vec3 n(0, y, 0);
        // Taken before the push, so it is the centre's own index: 42 for the top cap, after the 42
        // side vertices, and 64 for the bottom one. The rim follows from centre + 1.
        uint32_t centre = uint32_t(m->positions.size());
        m->positions.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            double a = 2.0 * std::numbers::pi * double(s) / segments;
            float cx = float(std::cos(a)), cz = float(std::sin(a));
            m->positions.push_back({cx * 0.5f, y, cz * 0.5f});
            m->normals.push_back(n);
            m->uvs.push_back({cx * 0.5f + 0.5f, cz * 0.5f + 0.5f});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = centre + 1 + uint32_t(s), b = a + 1;
            // The rim runs from +x towards +z, which is clockwise seen from above, so the top cap
            // swaps a and b to face outwards.
            if (cap == 0)
                tris.insert(tris.end(), {centre, b, a});
            else
                tris.insert(tris.end(), {centre, a, b});
        }
    }
    m->submeshes.push_back(std::move(tris));
    m->RecalculateBounds();
    return m;
}

MeshRef MakeQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->normals.assign(4, glm::vec3(0, 0, -1));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise seen from -z.
    m->submeshes.push_back({0, 2, 1, 0, 3, 2});
    m->RecalculateBounds();
    return m;
}

}  // namespace

MeshRef Primitive(PrimitiveKind kind) {
    // The first call builds all four, whichever is asked for, and the language makes that happen
    // once even with several threads. Callers get the same mutable mesh, so a change to it shows
    // everywhere it is used.
    static const MeshRef box = MakeBox(), sphere = MakeSphere(), cylinder = MakeCylinder(), quad = MakeQuad();
    switch (kind) {
        case PrimitiveKind::Box:
            return box;
        case PrimitiveKind::Sphere:
            return sphere;
        case PrimitiveKind::Cylinder:
            return cylinder;
        case PrimitiveKind::Quad:
            return quad;
    }
    // Reached only by a number cast to PrimitiveKind that names no shape.
    return box;
}

// ---- Shaders ----

bool Shader::Has(std::string_view property) const {
    return std::find(properties.begin(), properties.end(), property) != properties.end();
}

// The order of the add calls matters if two shaders ever share a role, since ForRole takes the
// first. Each shader is allocated on its own, so pointers from Find survive growth of the list.
ShaderLibrary::ShaderLibrary() {
    auto add = [this](std::string name, ShaderRole role, bool transparent, std::vector<std::string> props) {
        auto s = std::make_unique<Shader>();
        s->name = std::move(name);
        s->role = role;
        s->transparent = transparent;
        s->properties = std::move(props);
        shaders.push_back(std::move(s));
    };
    add("Standard", ShaderRole::Lit, false,
        {"_Color", "_MainTex", "_Glossiness", "_Smoothness", "_Metallic"});
    add("Unlit/Color", ShaderRole::UnlitColor, false, {"_Color"});
    add("Sprites/Default", ShaderRole::Sprite, true, {"_Color", "_MainTex"});
    add("Transparent", ShaderRole::Translucent, true, {"_Color", "_MainTex", "_Glossiness"});
    add("VRK/TintWhites", ShaderRole::TintWhites, false,
        {"_Tint", "_MainTex", "_Glossiness", "_Metallic", "_Glow", "_TwoTone", "_TwoToneColor", "_LowColor",
         "_Waist", "_Frost", "_ZMin", "_ZMax"});
    add("VRK/Text3D", ShaderRole::Text3D, true, {"_Color", "_MainTex"});
}

const Shader* ShaderLibrary::Find(std::string_view name) const {
    // The hidden list is checked first, so a hidden shader gives the same null as an unknown name.
    if (std::find(hidden.begin(), hidden.end(), name) != hidden.end()) return nullptr;
    for (const auto& s : shaders)
        if (s->name == name) return s.get();
    return nullptr;
}

// Asks Find about each match, so a hidden shader is passed over and a later one of the same role
// can take its place.
const Shader* ShaderLibrary::ForRole(ShaderRole role) const {
    for (const auto& s : shaders)
        if (s->role == role && Find(s->name)) return s.get();
    return nullptr;
}

// Only records the name, once; the shader object stays, and materials already using it keep a
// valid pointer.
void ShaderLibrary::Hide(std::string_view name) {
    if (std::find(hidden.begin(), hidden.end(), name) == hidden.end()) hidden.emplace_back(name);
}

// ---- Materials ----

glm::vec4 Material::GetColor(const std::string& property) const {
    auto it = colors.find(property);
    return it == colors.end() ? glm::vec4(1.0f) : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

TextureRef Material::GetTexture(const std::string& property) const {
    auto it = textures.find(property);
    return it == textures.end() ? nullptr : it->second;
}

// Stores the value even if the shader lacks the property, and raises the version even when the
// value is unchanged.
void Material::SetColor(const std::string& property, const glm::vec4& c) {
    colors[property] = c;
    ++version;
}

void Material::SetFloat(const std::string& property, float f) {
    floats[property] = f;
    ++version;
}

void Material::SetTexture(const std::string& property, TextureRef t) {
    textures[property] = std::move(t);
    ++version;
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    // The copy constructor also copied the id, and two materials under one id would collide in a
    // cache keyed on it. Textures and shader stay shared with the source.
    m->id = NextRenderId();
    m->version = 0;
    return m;
}

MaterialRef MakeMaterial(const Shader* shader, std::string name) {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    m->name = std::move(name);
    return m;
}

// ---- Curves ----

namespace {
// Keys must be in ascending t. Value needs only addition, subtraction and scaling by a float,
// which lets one body serve numbers and colours.
template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().t) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            // Keys (0, 1) and (1, 0) at t = 0.25 give f = 0.25 and the value 0.75. A tiny span
            // takes the later key rather than divide by almost nothing.
            float f = span > 1e-9f ? (t - keys[i - 1].t) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}
}  // namespace

float Evaluate(const std::vector<FloatKey>& keys, float t) {
    return EvaluateKeys(keys, t, 1.0f, [](const FloatKey& k) { return k.value; });
}

// Blends all four components alike, alpha included.
glm::vec4 Evaluate(const std::vector<ColorKey>& keys, float t) {
    return EvaluateKeys(keys, t, glm::vec4(1.0f), [](const ColorKey& k) { return k.color; });
}

}  // namespace tarvane
