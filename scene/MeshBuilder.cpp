// MeshBuilder: boxes and cones of MeshBuilder, the fixed arrow and gem meshes, and the nodes that show
// builder meshes, cones and flat discs in the scene.
#include "scene/MeshBuilder.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/TarvaneGame.h"

namespace tarvane {

void MeshBuilder::Box(glm::vec3 c, glm::vec3 s) {
    const glm::vec3 h = s * 0.5f;
    for (const glm::vec3& N : Normals) {
        // The second axis must not be parallel to N or the cross product would be zero, so the top
        // and bottom faces use x and the sides use y.
        const glm::vec3 H = std::abs(N.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 T = glm::cross(N, H);
        const glm::vec3 a = glm::abs(N), ha = glm::abs(H), ta = glm::abs(T);
        // The absolute normal picks the half size along the face's own axis. For s = (2, 4, 6) and
        // N = (0, -1, 0), h is (1, 2, 3): F lies 2 below c, hH is 1 along x and hT is 3 along z.
        const glm::vec3 F = c + N * (h.x * a.x + h.y * a.y + h.z * a.z);
        const float hH = h.x * ha.x + h.y * ha.y + h.z * ha.z;
        const float hT = h.x * ta.x + h.y * ta.y + h.z * ta.z;
        // Taken before the corners are added, so the indices stay right in a builder that already
        // holds other pieces.
        const int base = int(v.size());
        v.push_back(F - H * hH - T * hT);
        v.push_back(F + H * hH - T * hT);
        v.push_back(F + H * hH + T * hT);
        v.push_back(F - H * hH + T * hT);
        for (int i = 0; i < 4; ++i) n.push_back(N);
        // H x T points along N for every face, so (0, 1, 2) turns counter-clockwise seen from
        // outside: the front face under the platform's rule.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void MeshBuilder::Cone(glm::vec3 baseCenter, float radius, float height, int sides) {
    if (sides <= 0) return;
    const glm::vec3 apex = baseCenter + glm::vec3(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        // At the last side a1 is a full turn, which closes the ring on the first point.
        // Neighbouring sides share no vertices, so each keeps its own flat normal.
        const double a0 = 2.0 * std::numbers::pi * i / sides, a1 = 2.0 * std::numbers::pi * (i + 1) / sides;
        const glm::vec3 p0 =
            baseCenter + glm::vec3(radius * float(std::cos(a0)), 0, radius * float(std::sin(a0)));
        const glm::vec3 p1 =
            baseCenter + glm::vec3(radius * float(std::cos(a1)), 0, radius * float(std::sin(a1)));
        glm::vec3 nrm = glm::cross(p1 - p0, apex - p0);
        const float len = glm::length(nrm);
        // With a zero radius the triangle has no area; a zero normal avoids dividing by nothing.
        nrm = len < 0.00001f ? glm::vec3(0.0f) : nrm / len;
        // The angles turn so that an upright cone's product points inwards and down: with radius
        // 1, height 1 and four sides the first is (-1, -1, -1) before scaling. Turning it round
        // makes it point outwards and up.
        if (nrm.y < 0) nrm = -nrm;
        const int base = int(v.size());
        v.insert(v.end(), {p0, p1, apex});
        n.insert(n.end(), {nrm, nrm, nrm});
        // Both windings, so the side shows from inside and out.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 1});
    }
}

MeshRef MeshBuilder::Build(const std::string& name) const {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->index32 = v.size() > 60000;
    // Copied, so the builder keeps its contents and can be added to and built again.
    m->positions = v;
    m->normals = n;
    m->submeshes.emplace_back(t.begin(), t.end());
    m->RecalculateBounds();
    return m;
}

// ---- Fixed meshes ----

namespace {
MeshRef FixedMesh(const char* name, std::vector<glm::vec3> positions, std::vector<uint32_t> tris) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->positions = std::move(positions);
    m->submeshes.push_back(std::move(tris));
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// The gem's faces, each with its own three vertices so that every face is flat.
std::pair<std::vector<glm::vec3>, std::vector<uint32_t>> GemFaces(bool inverted) {
    const glm::vec3 eq[4] = {{0.36f, 0, 0}, {0, 0, 0.36f}, {-0.36f, 0, 0}, {0, 0, -0.36f}};
    const glm::vec3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    std::vector<glm::vec3> p;
    std::vector<uint32_t> t;
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        uint32_t base = uint32_t(p.size());
        p.insert(p.end(), {a, b, c});
        // Reversed indices turn a face's front inwards while its corners stay the same, which
        // makes the inside-out gem.
        if (inverted)
            t.insert(t.end(), {base + 2, base + 1, base});
        else
            t.insert(t.end(), {base, base + 1, base + 2});
    };
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 e = eq[i], next = eq[(i + 1) % 4];
        // The two halves take e and next in opposite order, so upper and lower faces both wind
        // counter-clockwise seen from outside when not inverted.
        tri(top, next, e);
        tri(bottom, e, next);
    }
    return {p, t};
}
}  // namespace

MeshRef TarvaneGame::ArrowMesh() {
    // Built on the first call and shared by later ones, so a change to the mesh would show
    // wherever it is used. Both triangles are listed in two windings, one for each side.
    static const MeshRef mesh =
        FixedMesh("Arrow", {{0, 0, 0.5f}, {0.38f, 0, -0.3f}, {0, 0, -0.08f}, {-0.38f, 0, -0.3f}},
                  {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    return mesh;
}

MeshRef TarvaneGame::GemMesh() {
    static const MeshRef mesh = [] {
        auto [p, t] = GemFaces(false);
        return FixedMesh("Gem", std::move(p), std::move(t));
    }();
    return mesh;
}

MeshRef TarvaneGame::GemInvMesh() {
    static const MeshRef mesh = [] {
        auto [p, t] = GemFaces(true);
        return FixedMesh("GemInv", std::move(p), std::move(t));
    }();
    return mesh;
}

// ---- Nodes showing builder meshes ----

NodeHandle TarvaneGame::AddMesh(const MeshBuilder& mb, const glm::vec4& color, const std::string& name) {
    if (mb.Empty()) return {};
    NodeHandle h = scene.Create(name, root);
    ShowMesh(h, mb.Build(name), EnvMat(color));
    return h;
}

void TarvaneGame::AttachMesh(NodeHandle parent, const MeshBuilder& mb, const glm::vec4& color,
                             const std::string& name) {
    if (mb.Empty()) return;
    ShowMesh(scene.Create(name, parent), mb.Build(name), EnvMat(color));
}

MeshPart& TarvaneGame::ShowMesh(NodeHandle node, MeshRef mesh, MaterialRef mat, bool shadows) {
    SceneNode* s = scene.Get(node);
    // The handle must name an existing node. A mesh part it already had is replaced, along with
    // its materials and shadow flags.
    s->mesh.emplace();
    s->mesh->mesh = std::move(mesh);
    s->mesh->materials = {std::move(mat)};
    s->mesh->castShadows = shadows;
    s->mesh->receiveShadows = shadows;
    return *s->mesh;
}

NodeHandle TarvaneGame::ConeObj(NodeHandle parent, glm::vec3 pos, float radius, float height,
                                const glm::vec4& color) {
    char key[64];
    // Sizes equal to three decimals share one mesh: radius 0.25 and height 0.5 give 0.250x0.500,
    // and so does a radius of 0.2501. Colour is left out because it goes into the material.
    std::snprintf(key, sizeof key, "%.3fx%.3f", double(radius), double(height));
    MeshRef& mesh = coneMeshes[key];
    if (!mesh) {
        MeshBuilder mb;
        mb.Cone(glm::vec3(0.0f), radius, height, 8);
        mesh = mb.Build("Cone");
    }
    NodeHandle h = scene.Create("Cone", parent);
    scene.Get(h)->localPosition = pos;
    MeshPart& part = ShowMesh(h, mesh, EnvMat(color));
    part.castShadows = false;
    part.receiveShadows = true;
    return h;
}

NodeHandle TarvaneGame::FlatDisc(const std::string& name, NodeHandle parent, float diameter, MaterialRef mat,
                                 float lift) {
    NodeHandle h = scene.Create(name, parent);
    SceneNode* s = scene.Get(h);
    s->localPosition = glm::vec3(0, 0, -lift);
    s->localScale = glm::vec3(diameter, diameter, 1);
    ShowMesh(h, Primitive(PrimitiveKind::Quad), std::move(mat), false);
    return h;
}

void TarvaneGame::AddVipRing(const Passenger& p, const glm::vec4& gold) {
    NodeHandle ring = FlatDisc("VipRing", p.t, 0.95f, SpriteMat("vipring", gold), 0);
    SceneNode* s = scene.Get(ring);
    // Replaces the position FlatDisc gave, which is why its lift is passed as 0; the ring is
    // raised along y instead.
    s->localPosition = glm::vec3(0, 0.028f, 0);
    s->localRotation = FlatRot;
}

}  // namespace tarvane
