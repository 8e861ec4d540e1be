// Every opaque mesh the game builds winds its faces outwards, so that culling back faces never
// opens a hole: across the themes, the mechanic props, every vehicle model and the passengers.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <unordered_set>

#include "game/PlayFixture.h"
#include "scene/ModelShapes.h"

namespace tarvane {
namespace {

// Triangles whose winding turns against their own vertex normals, unless the mesh also holds the
// same triangle wound the other way (a flat piece meant to be seen from both sides).
int InvertedTriangles(const Mesh& m, size_t submesh) {
    const auto& t = m.submeshes[submesh];
    auto at = [&](uint32_t i) { return m.positions[i]; };
    auto key = [&](uint32_t a, uint32_t b, uint32_t c) {
        std::array<float, 9> k{};
        for (int j = 0; j < 3; ++j) {
            glm::vec3 p = at(j == 0 ? a : j == 1 ? b : c);
            k[size_t(3 * j)] = p.x, k[size_t(3 * j + 1)] = p.y, k[size_t(3 * j + 2)] = p.z;
        }
        return k;
    };
    std::set<std::array<float, 9>> faces;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // A triangle and its rotations are the same face.
        faces.insert(key(t[i], t[i + 1], t[i + 2]));
        faces.insert(key(t[i + 1], t[i + 2], t[i]));
        faces.insert(key(t[i + 2], t[i], t[i + 1]));
    }
    int bad = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        uint32_t a = t[i], b = t[i + 1], c = t[i + 2];
        glm::vec3 g = glm::cross(at(b) - at(a), at(c) - at(a));
        glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::length(g) < 1e-9f || glm::length(n) < 1e-6f) continue;
        if (glm::dot(g, n) < 0 && !faces.count(key(a, c, b))) ++bad;
    }
    return bad;
}

struct Winding : PlayLot {
    std::unordered_set<uint64_t> seen;
    int meshes = 0;

    void CheckScene(const std::string& what) {
        game->scene.ForEach([&](NodeHandle, const SceneNode& n) {
            if (!n.mesh || !n.mesh->mesh || n.mesh->materials.empty()) return;
            const Mesh& m = *n.mesh->mesh;
            if (m.doubleSided || !seen.insert(m.id).second) return;
            ASSERT_EQ(m.normals.size(), m.positions.size()) << m.name;
            ++meshes;
            for (size_t sm = 0; sm < m.submeshes.size(); ++sm) {
                const auto& mats = n.mesh->materials;
                if (mats[std::min(sm, mats.size() - 1)]->Transparent()) continue;
                EXPECT_EQ(InvertedTriangles(m, sm), 0)
                    << what << ": mesh " << m.name << " (node " << n.name << "), submesh " << sm;
            }
        });
    }
};

TEST_F(Winding, EveryOpaqueMeshFacesOutwards) {
    // Day, desert, winter, sunset and night districts; 40 is a boss with garages, a belt, ice,
    // locks, a traffic light and a reserved bay.
    for (int level : {1, 15, 25, 35, 40, 45}) {
        game->level = level;
        game->NewLevel(game->EffLevel());
        Frames(2);
        CheckScene("level " + std::to_string(level));
    }
    // Every vehicle model and a passenger, whatever the levels above happened to hold.
    Lot(12, 12, 4);
    for (int type = 0; type < int(TarvaneGame::TypeModel.size()); ++type) Add(type, type % 8, {type, 11}, 0);
    Queue({0, 1, -3});
    // Zoomed in, where the full models draw.
    game->zoom = 0.5f;
    Frames(2);
    ASSERT_FALSE(game->vehiclesLight);
    CheckScene("hand-made lot");
    EXPECT_GT(meshes, 40);
    // The same lot small on screen, in the models' light versions.
    game->zoom = 1;
    platform.SetScreenSize(300, 533);
    Frames(1);
    ASSERT_TRUE(game->vehiclesLight);
    CheckScene("hand-made lot seen small");
}

TEST(WindingCheck, FindsAFaceTurnedInwards) {
    MeshBuilder mb;
    mb.Box({0, 0, 0}, {1, 1, 1});
    MeshRef good = mb.Build("Box");
    EXPECT_EQ(InvertedTriangles(*good, 0), 0);
    std::swap(mb.t[0], mb.t[1]);
    EXPECT_EQ(InvertedTriangles(*mb.Build("Box"), 0), 1);
    // Both windings of a flat piece are fine.
    EXPECT_EQ(InvertedTriangles(*TarvaneGame::ArrowMesh(), 0), 0);
}

TEST(WindingCheck, PrimitivesAndShapesFaceOutwards) {
    for (PrimitiveKind k :
         {PrimitiveKind::Box, PrimitiveKind::Sphere, PrimitiveKind::Cylinder, PrimitiveKind::Quad})
        EXPECT_EQ(InvertedTriangles(*Primitive(k), 0), 0) << Primitive(k)->name;
    // Thin slabs with their edges chamfered as far as they go, and the round pieces.
    MeshBuilder mb;
    shapes::RoundBox(mb, {0, 0, 0}, {0.8f, 0.05f, 0.4f}, 0.2f);
    shapes::RoundBox(mb, {0, 1, 0}, {0.04f, 0.3f, 0.3f}, 0.1f);
    shapes::Ellipsoid(mb, {0, 2, 0}, {0.1f, 0.2f, 0.1f}, 6, 10);
    shapes::CylinderX(mb, {0, 3, 0}, 0.2f, 0.05f, 8);
    shapes::CylinderY(mb, {0, 4, 0}, 0.05f, 0.4f, 6);
    // Soft bodies: a profile with hard and rounded corners, its shoulders rounded in steps.
    const std::vector<glm::vec2> side{{-0.5f, 0}, {0.5f, 0}, {0.5f, 0.2f}, {0.2f, 0.32f}, {-0.5f, 0.3f}};
    shapes::SmoothPrism(mb, side, 0, 0.4f, 0.08f, 2);
    shapes::SmoothPrism(mb, shapes::RoundCorners(side, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 3), 2, 0.4f, 0.09f, 3);
    EXPECT_EQ(InvertedTriangles(*mb.Build("Shapes"), 0), 0);
}

}  // namespace
}  // namespace tarvane
