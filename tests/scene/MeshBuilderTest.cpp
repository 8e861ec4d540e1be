// Tests of the mesh builder, the fixed meshes, the baked textures and the nodes that show them.
#include <cmath>

#include "tests/TestSupport.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

// Triangle (a, b, c) of the builder, its geometric normal and the stored normal of a.
glm::vec3 FaceNormal(const MeshBuilder& mb, size_t tri) {
    glm::vec3 a = mb.v[size_t(mb.t[tri * 3])], b = mb.v[size_t(mb.t[tri * 3 + 1])],
              c = mb.v[size_t(mb.t[tri * 3 + 2])];
    return glm::cross(b - a, c - a);
}

TEST(MeshBuilder, BoxHasFlatOutwardFacesAndItsBounds) {
    MeshBuilder mb;
    mb.Box({0, 0, 0}, {1, 1, 1});
    ASSERT_EQ(mb.v.size(), 24u);
    ASSERT_EQ(mb.n.size(), 24u);
    ASSERT_EQ(mb.t.size(), 36u);
    // The up face comes first: y = 0.5, corners at x, z = +-0.5.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(mb.v[size_t(i)].y, 0.5f);
        EXPECT_FLOAT_EQ(std::abs(mb.v[size_t(i)].x), 0.5f);
        EXPECT_FLOAT_EQ(std::abs(mb.v[size_t(i)].z), 0.5f);
        EXPECT_EQ(mb.n[size_t(i)], glm::vec3(0, 1, 0));
    }
    // Every triangle is wound counter-clockwise seen from outside, along its vertices' normal.
    for (size_t tri = 0; tri < 12; ++tri) {
        glm::vec3 stored = mb.n[size_t(mb.t[tri * 3])];
        EXPECT_GT(glm::dot(FaceNormal(mb, tri), stored), 0.0f) << "triangle " << tri;
        EXPECT_EQ(stored, MeshBuilder::Normals[tri / 2]);
    }
    // A second box off centre: indices continue after the first, bounds hold both.
    mb.Box({2, 1, -1}, {0.5f, 2, 1});
    EXPECT_EQ(mb.t[36], 24);
    MeshRef m = mb.Build("Two");
    EXPECT_EQ(m->name, "Two");
    EXPECT_FALSE(m->index32);
    ExpectNear(m->boundsMin, {-0.5f, -0.5f, -1.5f});
    ExpectNear(m->boundsMax, {2.25f, 2.0f, 0.5f});
    EXPECT_EQ(m->TriangleCount(), 24u);
}

TEST(MeshBuilder, ConeSideIsDoubleSidedWithUpwardNormals) {
    MeshBuilder mb;
    mb.Cone({0, 0, 0}, 0.5f, 1.0f, 8);
    EXPECT_EQ(mb.v.size(), 24u);
    EXPECT_EQ(mb.t.size() / 3, 16u);
    for (const glm::vec3& n : mb.n) {
        EXPECT_GE(n.y, 0.0f);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    }
    // Each face twice, once each way round.
    for (size_t tri = 0; tri < 16; tri += 2)
        EXPECT_LT(glm::dot(FaceNormal(mb, tri), FaceNormal(mb, tri + 1)), 0.0f);
    MeshRef m = mb.Build("Cone");
    ExpectNear(m->boundsMax, {0.5f, 1.0f, 0.5f}, 1e-4f);
    // A flat cone has zero normals; no sides adds nothing.
    MeshBuilder flat;
    flat.Cone({0, 0, 0}, 0.0f, 0.0f, 3);
    EXPECT_EQ(flat.n[0], glm::vec3(0.0f));
    MeshBuilder none;
    none.Cone({0, 0, 0}, 1, 1, 0);
    none.Cone({0, 0, 0}, 1, 1, -2);
    EXPECT_TRUE(none.Empty());
}

TEST(MeshBuilder, LargeMeshesUse32BitIndices) {
    MeshBuilder mb;
    for (int i = 0; i < 2500; ++i) mb.Box({float(i), 0, 0}, {1, 1, 1});  // 60 000 vertices
    EXPECT_FALSE(mb.Build("a")->index32);
    mb.Box({0, 0, 0}, {1, 1, 1});
    MeshRef m = mb.Build("b");
    EXPECT_TRUE(m->index32);
    EXPECT_EQ(m->submeshes[0].back(), 60023u);
}

TEST(MeshBuilder, FixedMeshes) {
    MeshRef arrow = TarvaneGame::ArrowMesh();
    EXPECT_EQ(arrow, TarvaneGame::ArrowMesh());
    EXPECT_EQ(arrow->positions.size(), 4u);
    EXPECT_EQ(arrow->TriangleCount(), 4u);
    ExpectNear(arrow->boundsMin, {-0.38f, 0, -0.3f});
    ExpectNear(arrow->boundsMax, {0.38f, 0, 0.5f});
    MeshRef gem = TarvaneGame::GemMesh(), inv = TarvaneGame::GemInvMesh();
    EXPECT_EQ(gem->positions.size(), 24u);
    EXPECT_EQ(gem->TriangleCount(), 8u);
    ExpectNear(gem->boundsMin, {-0.36f, -0.5f, -0.36f});
    ExpectNear(gem->boundsMax, {0.36f, 0.5f, 0.36f});
    // The gem faces outwards and its inverted twin inwards, triangle by triangle.
    const auto& g = gem->submeshes[0];
    const auto& k = inv->submeshes[0];
    for (size_t i = 0; i < g.size(); i += 3) {
        glm::vec3 a = gem->positions[g[i]], b = gem->positions[g[i + 1]], c = gem->positions[g[i + 2]];
        glm::vec3 centre = (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), centre), 0.0f);
        EXPECT_EQ(k[i], g[i + 2]);
        EXPECT_EQ(k[i + 2], g[i]);
        EXPECT_LT(glm::dot(inv->normals[k[i]], centre), 0.0f);
    }
}

TEST(BakeTexture, NineSamplesPerTexelAndVCountsUpwards) {
    // Coverage of the upper half only: the picture's top rows (row 0 first) are the opaque ones.
    TextureRef t = TarvaneGame::BakeTexture(4, [](float, float v) { return v >= 0.5f ? 1.0f : 0.0f; });
    ASSERT_EQ(t->width, 4);
    ASSERT_EQ(t->rgba.size(), 64u);
    EXPECT_TRUE(t->linear);
    EXPECT_FALSE(t->repeat);
    EXPECT_EQ(t->rgba[3], 255);
    EXPECT_EQ(t->rgba[(3 * 4) * 4 + 3], 0);
    EXPECT_EQ(t->rgba[0], 255) << "white";
    // A texel split by the edge averages its samples: 3 of 9 set.
    TextureRef third = TarvaneGame::BakeTexture(1, [](float u, float) { return u < 0.34f ? 1.0f : 0.0f; });
    EXPECT_EQ(third->rgba[3], 85);
    // The disc: opaque centre, clear corner, a soft rim; the blob shadow is at most 0.9.
    TextureRef disc = TarvaneGame::DiscTex();
    EXPECT_EQ(disc, TarvaneGame::DiscTex());
    auto alpha = [](const TextureRef& tx, int x, int y) {
        return tx->rgba[(size_t(y) * size_t(tx->width) + size_t(x)) * 4 + 3];
    };
    EXPECT_EQ(alpha(disc, 32, 32), 255);
    EXPECT_EQ(alpha(disc, 0, 0), 0);
    int soft = 0;
    for (size_t i = 3; i < disc->rgba.size(); i += 4) soft += disc->rgba[i] > 0 && disc->rgba[i] < 255;
    EXPECT_GT(soft, 40) << "the rim is softened";
    TextureRef shadow = TarvaneGame::ShadowTex();
    EXPECT_EQ(shadow->width, 32);
    EXPECT_LE(alpha(shadow, 16, 16), 230);
    EXPECT_GT(alpha(shadow, 16, 16), 200);
    EXPECT_EQ(alpha(shadow, 0, 0), 0);
    // The hint ring is an outline: clear in the middle and at the corners, set on its line.
    TextureRef ring = TarvaneGame::RingTex();
    EXPECT_EQ(alpha(ring, 32, 32), 0);
    EXPECT_EQ(alpha(ring, 1, 1), 0);
    EXPECT_EQ(alpha(ring, 32, 6), 255);  // v = 0.9: the middle of the top line
}

using SceneMeshes = PlayLot;

TEST_F(SceneMeshes, AddMeshMakesANodeOnlyForAFilledBuilder) {
    size_t before = game->scene.Count();
    MeshBuilder empty;
    EXPECT_TRUE(game->AddMesh(empty, {1, 0, 0, 1}, "Nothing").IsNone());
    game->AttachMesh(game->root, empty, {1, 0, 0, 1}, "Nothing");
    EXPECT_EQ(game->scene.Count(), before);
    MeshBuilder mb;
    mb.Box({0, 0.5f, 0}, {1, 1, 1});
    NodeHandle h = game->AddMesh(mb, {0.2f, 0.4f, 0.6f, 1}, "Blocks");
    const SceneNode* n = game->scene.Get(h);
    ASSERT_TRUE(n && n->mesh);
    EXPECT_EQ(n->name, "Blocks");
    EXPECT_EQ(n->parent, game->root);
    EXPECT_EQ(n->mesh->mesh->positions.size(), 24u);
    EXPECT_EQ(n->mesh->materials[0], game->EnvMat({0.2f, 0.4f, 0.6f, 1}));
    game->AttachMesh(h, mb, {1, 1, 1, 1}, "Child");
    EXPECT_FALSE(game->scene.FindChild(h, "Child").IsNone());
}

TEST_F(SceneMeshes, ConesShareAMeshPerSizeAndCastNoShadow) {
    NodeHandle a = game->ConeObj(game->root, {1, 2, 3}, 0.25f, 0.6f, {1, 0, 0, 1});
    NodeHandle b = game->ConeObj(game->root, {0, 0, 0}, 0.25f, 0.6f, {0, 1, 0, 1});
    NodeHandle c = game->ConeObj(game->root, {0, 0, 0}, 0.251f, 0.6f, {0, 1, 0, 1});
    const SceneNode *na = game->scene.Get(a), *nb = game->scene.Get(b), *nc = game->scene.Get(c);
    EXPECT_EQ(na->name, "Cone");
    EXPECT_EQ(na->localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(na->mesh->mesh, nb->mesh->mesh);
    EXPECT_NE(na->mesh->mesh, nc->mesh->mesh);
    EXPECT_EQ(na->mesh->mesh->positions.size(), 24u);
    EXPECT_FALSE(na->mesh->castShadows);
    EXPECT_NE(na->mesh->materials[0], nb->mesh->materials[0]);
    EXPECT_EQ(game->coneMeshes.count("0.250x0.600"), 1u);
    EXPECT_EQ(game->coneMeshes.count("0.251x0.600"), 1u);
}

TEST_F(SceneMeshes, FlatDiscsAndTheVipRing) {
    MaterialRef mat = game->SpriteMat("disc-test", {1, 0, 0, 1});
    NodeHandle d = game->FlatDisc("Spot", game->root, 0.7f, mat, 0.01f);
    const SceneNode* n = game->scene.Get(d);
    EXPECT_EQ(n->localPosition, glm::vec3(0, 0, -0.01f));
    EXPECT_EQ(n->localScale, glm::vec3(0.7f, 0.7f, 1));
    EXPECT_EQ(n->mesh->mesh, Primitive(PrimitiveKind::Quad));
    EXPECT_FALSE(n->mesh->castShadows);
    EXPECT_FALSE(n->mesh->receiveShadows);
    EXPECT_FALSE(n->collider);
    Passenger p;
    p.t = game->scene.Create("Passenger", game->root);
    game->AddVipRing(p, {1, 0.82f, 0.2f, 1});
    NodeHandle ring = game->scene.FindChild(p.t, "VipRing");
    const SceneNode* r = game->scene.Get(ring);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->localPosition, glm::vec3(0, 0.028f, 0));
    EXPECT_EQ(r->localScale.x, 0.95f);
    // Laid flat, the quad's front faces up.
    ExpectNear(r->localRotation * glm::vec3(0, 0, -1), {0, 1, 0});
    EXPECT_EQ(r->mesh->materials[0], game->SpriteMat("vipring", {0, 0, 0, 1}));
}

}  // namespace
}  // namespace tarvane
