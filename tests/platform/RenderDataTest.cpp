// Render data: built-in shapes, shader lookup, materials, curves, camera projection and the pick.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/SceneGraph.h"

namespace tarvane {
namespace {

// Every triangle of a closed shape faces away from its centre.
void ExpectOutwardWinding(const Mesh& m) {
    // The centre is taken to be the origin. The cross product gives the normal that the corner
    // order implies, and the mean of the corners points from the origin to the triangle, so a
    // positive dot product means the two agree.
    for (const auto& s : m.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            glm::vec3 a = m.positions[s[i]], b = m.positions[s[i + 1]], c = m.positions[s[i + 2]];
            glm::vec3 n = glm::cross(b - a, c - a);
            // A triangle without area has no normal, so its winding cannot be tested.
            if (glm::length(n) < 1e-9f) continue;
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << m.name << " triangle " << i / 3;
        }
}

TEST(RenderData, PrimitivesHaveTheirDocumentedSizesAndFaceOutwards) {
    struct Case {
        PrimitiveKind kind;
        glm::vec3 lo, hi;
    } cases[] = {
        {PrimitiveKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveKind::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveKind::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        MeshRef m = Primitive(c.kind);
        EXPECT_EQ(m, Primitive(c.kind)) << "made once";
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m->boundsMin[i], c.lo[i], 1e-4f) << m->name;
            EXPECT_NEAR(m->boundsMax[i], c.hi[i], 1e-4f) << m->name;
        }
        EXPECT_EQ(m->normals.size(), m->positions.size());
        // The quad lies in a plane through the origin, so its normal is at right angles to every
        // point on it and the dot product would be 0; its facing is checked separately below.
        if (c.kind != PrimitiveKind::Quad) ExpectOutwardWinding(*m);
    }
    EXPECT_EQ(Primitive(PrimitiveKind::Box)->TriangleCount(), 12u);
    // The quad's front is towards -z; turned +90 degrees about x it faces up.
    const Mesh& q = *Primitive(PrimitiveKind::Quad);
    const auto& t = q.submeshes[0];
    glm::vec3 n = glm::cross(q.positions[t[1]] - q.positions[t[0]], q.positions[t[2]] - q.positions[t[0]]);
    EXPECT_LT(n.z, 0.0f);
    // The turn takes (0, 0, -1) to (0, 1, 0), so a y of 1 confirms both the facing and the
    // direction of rotation.
    glm::vec3 up = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)) * glm::normalize(n);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

TEST(RenderData, HiddenShaderIsMissingAndMaterialsCopyWithNewIds) {
    ShaderLibrary lib;
    ASSERT_NE(lib.Find("VRK/TintWhites"), nullptr);
    EXPECT_TRUE(lib.Find("VRK/TintWhites")->Has("_Tint"));
    EXPECT_FALSE(lib.Find("Standard")->Has("_Tint"));
    // Hiding must take the shader out of both lookups, by name and by role, and it then looks the
    // same as a name that never existed.
    lib.Hide("VRK/Text3D");
    EXPECT_EQ(lib.Find("VRK/Text3D"), nullptr);
    EXPECT_EQ(lib.ForRole(ShaderRole::Text3D), nullptr);
    EXPECT_EQ(lib.Find("No/Such"), nullptr);

    MaterialRef m = MakeMaterial(lib.Find("Standard"), "m");
    EXPECT_EQ(m->Color(), glm::vec4(1.0f));
    m->SetColor({0.5f, 0.25f, 1.0f, 1.0f});
    MaterialRef c = m->Clone();
    EXPECT_NE(c->id, m->id);
    EXPECT_EQ(c->Color(), m->Color());
    // Changing the copy must leave the original's colour alone, which shows that the values are
    // not shared.
    c->SetColor({0, 0, 0, 1});
    EXPECT_EQ(m->Color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_TRUE(m->HasProperty("_Smoothness"));
    // Without a shader a material has no properties, not even the colour.
    EXPECT_FALSE(MakeMaterial(nullptr)->HasProperty("_Color"));
}

TEST(RenderData, CurvesAreLinearBetweenKeysAndHoldAtTheEnds) {
    // The curve falls from 1 to 0, so a quarter of the way along it is 0.75; -1 and 2 lie outside
    // the keys and take the nearest end. An empty curve answers 1.
    std::vector<FloatKey> w{{0, 1}, {1, 0}};
    EXPECT_FLOAT_EQ(Evaluate(w, -1), 1);
    EXPECT_FLOAT_EQ(Evaluate(w, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(w, 2), 0);
    EXPECT_FLOAT_EQ(Evaluate(std::vector<FloatKey>{}, 0.5f), 1);
    std::vector<ColorKey> c{{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 0}}};
    // 0.75 is halfway between the keys at 0.5 and 1, where green and alpha both go from 1 to 0.
    glm::vec4 mid = Evaluate(c, 0.75f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-6f);
}

// Whatever the pitch, the camera stands 80 units back from (2, 0.4, 5) along its own forward
// direction, so that point lies on the view axis at depth 80. A positive pitch looks downwards.
struct CameraScene {
    SceneGraph scene;
    NodeHandle cam;
    CameraScene(float pitch) {
        cam = scene.Create("Main Camera");
        SceneNode* n = scene.Get(cam);
        n->camera = std::make_unique<CameraPart>();
        n->camera->orthographicSize = 8;
        n->localRotation = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
        glm::vec3 forward = n->localRotation * glm::vec3(0, 0, 1);
        n->localPosition = glm::vec3(2, 0.4f, 5) - forward * 80.0f;
    }
};

TEST(RenderData, ProjectionAndScreenRaysAgree) {
    CameraScene s(62.0f);
    CameraView v = ViewOf(s.scene, s.cam, 720, 1280);
    // The target point is the middle of the screen; the far side of the lot is higher up.
    glm::vec3 mid = v.WorldToScreen({2, 0.4f, 5});
    EXPECT_NEAR(mid.x, 360, 1e-3f);
    EXPECT_NEAR(mid.y, 640, 1e-3f);
    EXPECT_NEAR(mid.z, 80, 1e-3f);
    // Screen y grows downwards, so higher up means less than 640.
    EXPECT_LT(v.WorldToScreen({2, 0, 10}).y, 640);
    EXPECT_GT(v.WorldToScreen({4, 0.4f, 5}).x, 360) << "+x is to the right";
    // A ray through a point's projection passes through the point.
    glm::vec3 p(3.1f, 0.2f, 8.7f);
    glm::vec3 sp = v.WorldToScreen(p);
    Ray r = v.ScreenRay({sp.x, sp.y});
    // This is the foot of the perpendicular from p to the ray; the formula holds only if the ray's
    // direction has length 1.
    glm::vec3 closest = r.origin + r.direction * glm::dot(p - r.origin, r.direction);
    EXPECT_LT(glm::distance(closest, p), 1e-3f);
    EXPECT_EQ(s.scene.MainCamera(), s.cam);
}

TEST(RenderData, KeptViewIsTheFreshViewAfterEveryChange) {
    CameraScene s(62.0f);
    NodeHandle rig = s.scene.Create("Rig");
    s.scene.SetParent(s.cam, rig);
    auto cam = [&] { return s.scene.Get(s.cam); };
    int w = 720, h = 1280;
    // The changes pile up, so their order matters: the orthographic size is changed before the
    // switch to perspective and the field of view after it, since each affects only its own
    // projection.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the rig above it moves", [&] { s.scene.Get(rig)->localPosition.x += 0.25f; }},
        {"it turns", [&] { cam()->localRotation = glm::normalize(cam()->localRotation * glm::quat(1, 0.01f, 0, 0)); }},
        {"its size", [&] { cam()->camera->orthographicSize = 6; }},
        {"its far plane", [&] { cam()->camera->farClip = 300; }},
        {"perspective", [&] { cam()->camera->orthographic = false; }},
        {"its field of view", [&] { cam()->camera->fieldOfView = 40; }},
        {"the screen", [&] { w = 1080; }},
        {"no camera part", [&] { cam()->camera.reset(); }},
        {"a camera part again", [&] { cam()->camera = std::make_unique<CameraPart>(); }},
    };
    KeptView kept;
    // Floats are compared exactly, so a kept view has to match a fresh calculation bit for bit,
    // apart from the sign of zero.
    auto same = [](const CameraView& a, const CameraView& b) {
        return a.view == b.view && a.projection == b.projection && a.viewProjection == b.viewProjection &&
               a.position == b.position && a.forward == b.forward && a.width == b.width && a.height == b.height;
    };
    CameraView before = kept.Of(s.scene, s.cam, w, h);
    ASSERT_TRUE(same(before, ViewOf(s.scene, s.cam, w, h)));
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const CameraView fresh = ViewOf(s.scene, s.cam, w, h);
        // Without this check a change that left the view as it was would let an outdated kept view
        // pass.
        ASSERT_FALSE(same(fresh, before)) << "the change changes the view";
        // The first call has to notice the change; the second, with nothing changed, must still
        // give the same answer.
        EXPECT_TRUE(same(kept.Of(s.scene, s.cam, w, h), fresh));
        EXPECT_TRUE(same(kept.Of(s.scene, s.cam, w, h), fresh)) << "asked again unchanged";
        before = fresh;
    }
}

TEST(RenderData, PickTakesTheNearestActiveColliderUnderItsWorldTransform) {
    CameraScene s(90.0f);  // straight down
    CameraView v = ViewOf(s.scene, s.cam, 100, 100);
    auto box = [&](const char* name, glm::vec3 pos, float yaw, NodeHandle parent = {}) {
        NodeHandle h = s.scene.Create(name, parent);
        SceneNode* n = s.scene.Get(h);
        n->localPosition = pos;
        n->localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        // The offset centre and the size make the box reach 0.5 to each side in x, from 0 to 1 in
        // y and 1.5 each way in z, measured from its node.
        n->collider = BoxCollider{{0, 0.5f, 0}, {1, 1, 3}};
        return h;
    };
    NodeHandle low = box("low", {2, 0, 5}, 0);
    NodeHandle high = box("high", {2, 1, 5}, 0);
    Ray down = v.ScreenRay(glm::vec2(v.WorldToScreen({2, 0, 5})));
    // The ray comes down from y = 80.4, so it meets high, whose top is at 2, before low, whose top
    // is at 1.
    ASSERT_TRUE(Pick(s.scene, down));
    EXPECT_EQ(Pick(s.scene, down)->node, high);
    s.scene.Get(high)->active = false;
    EXPECT_EQ(Pick(s.scene, down)->node, low);
    // The box is 3 long along its own z: turned 90 degrees it reaches along x instead.
    Ray side = v.ScreenRay(glm::vec2(v.WorldToScreen({3.2f, 0, 5})));
    EXPECT_FALSE(Pick(s.scene, side));
    NodeHandle parent = s.scene.Create("parent");
    s.scene.Get(parent)->localPosition = {2, 0, 5};
    s.scene.Get(parent)->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The node's own position and rotation are zero, so the ray can hit it only if the parent's
    // transformation is applied.
    NodeHandle turned = box("turned", {0, 0, 0}, 0, parent);
    s.scene.Get(low)->active = false;
    ASSERT_TRUE(Pick(s.scene, side));
    EXPECT_EQ(Pick(s.scene, side)->node, turned);
}

TEST(RenderData, TrailsKeepRecentPointsSpacedApart) {
    SceneGraph scene;
    NodeHandle h = scene.Create("Trail");
    scene.Get(h)->trail = std::make_unique<TrailPart>();
    TrailPart& t = *scene.Get(h)->trail;
    t.time = 0.5f;
    t.minVertexDistance = 0.1f;
    for (int i = 0; i < 60; ++i) {
        // One step of 0.05 is shorter than the minimum distance of 0.1, so a point for every frame
        // would break the spacing checked below.
        scene.Get(h)->localPosition = {0.05f * float(i), 0, 0};
        scene.UpdateTrails(i / 60.0);
    }
    ASSERT_FALSE(t.points.empty());
    for (size_t i = 1; i < t.points.size(); ++i)
        EXPECT_GE(glm::distance(t.points[i].position, t.points[i - 1].position), 0.1f - 1e-5f);
    // The last update is at 59/60, about 0.983, so with a lifetime of 0.5 the oldest point may
    // date from about 0.483 at the earliest.
    EXPECT_LE(59 / 60.0 - t.points.front().time, 0.5 + 1e-9);
}

}  // namespace
}  // namespace tarvane
