// Draw list tests: what a frame of the scene becomes before any GPU sees it: batches, instance
// colours and matrices, culling, translucent order, ribbons, labels and the sun's shadow box.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <map>

#include "platform/DrawList.h"
#include "platform/TextAtlas.h"

namespace tarvane {
namespace {

// Holds a small scene with a tilted orthographic camera and a shadow-casting sun, to which each
// test adds its parts before turning the scene into a draw list. Mat makes a material from a
// shader name, Part hangs a primitive with that material in the tree, and Build runs BuildDrawList
// on the scene as it then stands. Build refills the one `list` member and returns a reference to
// it, so a second Build on the same scene also changes what an earlier reference shows. Tests that
// compare two scenes therefore use two of these objects.
struct DrawScene {
    SceneGraph scene;
    ShaderLibrary shaders;
    DrawList list;
    NodeHandle sun;

    DrawScene() {
        NodeHandle cam = scene.Create("Camera");
        SceneNode* c = scene.Get(cam);
        c->camera = std::make_unique<CameraPart>();
        c->camera->orthographicSize = 10;
        c->localRotation = glm::quat(glm::radians(glm::vec3(60, 0, 0)));
        // The camera looks along its local +z, so stepping back 40 units against that direction
        // keeps the origin in the middle of the view. With the 60 degree tilt this is about (0,
        // 34.6, -20).
        c->localPosition = -(c->localRotation * glm::vec3(0, 0, 1)) * 40.0f;
        sun = scene.Create("Sun");
        SceneNode* s = scene.Get(sun);
        s->localRotation = glm::quat(glm::radians(glm::vec3(50, -30, 0)));
        s->light = std::make_unique<LightPart>();
        s->light->shadows = true;
    }
    MaterialRef Mat(const char* shader, glm::vec4 color = glm::vec4(1)) {
        MaterialRef m = MakeMaterial(shaders.Find(shader));
        // Tinting shaders keep their main colour in _Tint and others in _Color; picking by
        // property lets callers pass one colour for either kind.
        m->SetColor(m->HasProperty("_Tint") ? "_Tint" : "_Color", color);
        return m;
    }
    NodeHandle Part(PrimitiveKind kind, glm::vec3 pos, MaterialRef mat, NodeHandle parent = {}) {
        NodeHandle h = scene.Create("Part", parent);
        SceneNode* n = scene.Get(h);
        n->localPosition = pos;
        n->mesh = MeshPart{};
        n->mesh->mesh = Primitive(kind);
        n->mesh->materials = {std::move(mat)};
        return h;
    }
    const DrawList& Build(int w = 720, int h = 1280) {
        BuildDrawList(scene, w, h, {0, 0, 0, 1}, list);
        return list;
    }
};

TEST(DrawList, PartsSharingMeshAndLookAreOneDrawWithTheirOwnColours) {
    DrawScene d;
    // a and b differ only in colour and draw together; c shines differently.
    MaterialRef a = d.Mat("Standard", {1, 0, 0, 1}), b = d.Mat("Standard", {0, 0, 1, 1});
    MaterialRef c = d.Mat("Standard", {1, 0, 0, 1});
    c->SetFloat("_Glossiness", 0.9f);
    // Boxes 0 to 29 use a, 30 to 39 use b and 40 to 49 use c, and the first ten are overridden to
    // green. That leaves 10 green, 20 plain red, 10 blue and 10 glossy ones.
    for (int i = 0; i < 50; ++i) {
        MaterialRef m = i < 30 ? a : i < 40 ? b : c;
        NodeHandle h = d.Part(PrimitiveKind::Box, {float(i % 8) - 4, 0.5f, float(i / 8) - 3}, m);
        if (i < 10) d.scene.Get(h)->mesh->OverrideColor({0, 1, 0, 1});
    }
    const DrawList& l = d.Build();
    // One draw holds the 40 boxes of a and b, the other the 10 glossy ones. The colour override
    // doesn't split a draw, since colour is stored per instance.
    ASSERT_EQ(l.opaque.size(), 2u);
    // One shadow draw serves the box under every material.
    ASSERT_EQ(l.shadow.size(), 1u);
    EXPECT_EQ(l.shadow[0].count, 50u);
    size_t green = 0, red = 0, blue = 0, glossy = 0;
    // A batch names a range of the shared instance array. Counting colours over all ranges avoids
    // relying on the order of batches or instances.
    for (const DrawBatch& batch : l.opaque)
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
            glm::vec4 col = l.instances[i].color;
            bool shiny = batch.material->GetFloat("_Glossiness") > 0.5f;
            glossy += shiny;
            green += col == glm::vec4(0, 1, 0, 1);
            // c is red as well, so glossy boxes must be kept out of this count.
            red += col == glm::vec4(1, 0, 0, 1) && !shiny;
            blue += col == glm::vec4(0, 0, 1, 1);
        }
    EXPECT_EQ(green, 10u);
    EXPECT_EQ(red, 20u);
    EXPECT_EQ(blue, 10u);
    EXPECT_EQ(glossy, 10u);
    // Two opaque draws and one shadow draw. The 12 triangles of each box count once in each pass,
    // 1200 in all.
    EXPECT_EQ(l.stats.drawCalls, 3);
    EXPECT_EQ(l.stats.triangles, size_t(50 * 12 * 2));
}

TEST(DrawList, WorldMatricesComposeDownTheTreeAndInactiveOrFarPartsAreLeftOut) {
    DrawScene d;
    MaterialRef m = d.Mat("Standard");
    NodeHandle parent = d.scene.Create("Parent");
    // The child's offset is scaled by the parent before the parent's position is added, so the
    // sphere ends up at x = 2 + 2 * 1 = 4.
    d.scene.Get(parent)->localPosition = {2, 0, 0};
    d.scene.Get(parent)->localScale = glm::vec3(2);
    d.Part(PrimitiveKind::Sphere, {1, 0, 0}, m, parent);
    NodeHandle off = d.scene.Create("Off");
    d.scene.Get(off)->active = false;
    d.Part(PrimitiveKind::Box, {0, 0, 0}, m, off);
    d.Part(PrimitiveKind::Box, {500, 0, 0}, m);  // far outside the view
    // The visit count below covers the camera, the sun, the parent, the sphere and the far box.
    // Culling drops the far box's instance but not its visit, while the inactive node isn't
    // counted at all.
    const DrawList& l = d.Build();
    ASSERT_EQ(l.stats.instances, 1u);
    ASSERT_EQ(l.opaque.size(), 1u);
    EXPECT_EQ(l.opaque[0].mesh->get(), Primitive(PrimitiveKind::Sphere).get());
    // The fourth column of the model matrix is the world position.
    glm::vec3 at(l.instances[l.opaque[0].first].model[3]);
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    // The inactive node's subtree is never entered.
    EXPECT_EQ(l.stats.nodesVisited, 5);
}

TEST(DrawList, TranslucentPartsGoBackToFrontAndNonOverlappingOnesShareDraws) {
    DrawScene d;
    MaterialRef ring = d.Mat("Sprites/Default", {1, 0, 0, 1}), face = d.Mat("Sprites/Default");
    face->SetFloat("_Unused", 1);  // a look of its own, so that rings and faces are separate draws
    // Ten stickers in a row, each a ring under a face: two draws in all, rings first.
    for (int i = 0; i < 10; ++i) {
        NodeHandle s = d.scene.Create("Sticker");
        // Neighbours are 1.1 apart along x so that they don't overlap. Without an overlap, their
        // relative order doesn't matter and all rings can share one draw.
        d.scene.Get(s)->localPosition = {float(i) * 1.1f - 5, 0, float(i % 3)};
        d.scene.Get(s)->localRotation = glm::quat(glm::radians(glm::vec3(90, 0, 0)));
        d.Part(PrimitiveKind::Quad, {0, 0, 0}, ring, s);
        // The sticker's 90 degree turn about x makes local -z point up, so this offset puts the
        // face 0.01 above its ring, nearer the camera.
        d.Part(PrimitiveKind::Quad, {0, 0, -0.01f}, face, s);
    }
    const DrawList& l = d.Build();
    ASSERT_EQ(l.translucent.size(), 2u);
    EXPECT_EQ(l.translucent[0].material, ring.get());
    EXPECT_EQ(l.translucent[0].count, 10u);
    EXPECT_EQ(l.translucent[1].material, face.get());

    // Three overlapping panes of different materials stacked towards the camera keep that order.
    DrawScene e;
    std::vector<MaterialRef> panes = {e.Mat("Transparent"), e.Mat("Transparent"), e.Mat("Transparent")};
    // Different gloss values keep the three panes from merging into one draw, which would hide
    // their order.
    for (size_t i = 0; i < panes.size(); ++i) panes[i]->SetFloat("_Glossiness", 0.1f * float(i));
    glm::vec3 toward = -(e.scene.Get(e.scene.MainCamera())->localRotation * glm::vec3(0, 0, 1));
    // The panes are created as 1, 0, 2, so creation order can't pass for sorted order. A larger i
    // is nearer the camera and has to be drawn later.
    for (int i : {1, 0, 2}) e.Part(PrimitiveKind::Box, toward * float(i), panes[size_t(i)]);
    const DrawList& m = e.Build();
    ASSERT_EQ(m.translucent.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m.translucent[i].material, panes[i].get()) << i;
}

TEST(DrawList, TintingShadersTakeTheirTintAsTheMainColour) {
    DrawScene d;
    // Mat stores this colour under _Tint, so the instance colour checked below shows that the list
    // reads the tint for this role.
    d.Part(PrimitiveKind::Box, {0, 0, 0}, d.Mat("VRK/TintWhites", {0.2f, 0.4f, 0.6f, 1}));
    const DrawList& l = d.Build();
    ASSERT_EQ(l.opaque.size(), 1u);
    EXPECT_EQ(l.opaque[0].role, ShaderRole::TintWhites);
    EXPECT_EQ(l.instances[0].color, glm::vec4(0.2f, 0.4f, 0.6f, 1));
}

TEST(DrawList, RibbonsAndLabelsBecomeTrianglesOfTheirOwnDraws) {
    DrawScene d;
    NodeHandle line = d.scene.Create("Line");
    d.scene.Get(line)->line = std::make_unique<LinePart>();
    // Three points make two segments, each a quad of two triangles.
    d.scene.Get(line)->line->points = {{-2, 0, 0}, {0, 0, 1}, {2, 0, 0}};
    d.scene.Get(line)->line->material = d.Mat("Sprites/Default");
    NodeHandle trail = d.scene.Create("Trail");
    d.scene.Get(trail)->localPosition = {3, 0, 3};
    d.scene.Get(trail)->trail = std::make_unique<TrailPart>();
    d.scene.Get(trail)->trail->material = d.Mat("Sprites/Default");
    // The trail's points are in world space and start with the oldest: the node at (3, 0, 3)
    // continues the run from x = 0 to 2 and adds the third segment.
    d.scene.Get(trail)->trail->points = {{{0, 0, 3}, 0.0}, {{1, 0, 3}, 0.1}, {{2, 0, 3}, 0.2}};
    // The curve runs from the head to the tail, so the width is full at the node and zero at the
    // oldest point.
    d.scene.Get(trail)->trail->widthCurve = {{0, 1}, {1, 0}};
    NodeHandle label = d.scene.Create("Label");
    d.scene.Get(label)->localPosition = {-3, 0, -3};
    d.scene.Get(label)->text = std::make_unique<TextPart>();
    d.scene.Get(label)->text->text = "1 2";
    const DrawList& l = d.Build();
    size_t ribbonTris = 0, textTris = 0;
    for (const DrawBatch& b : l.translucent) {
        // Ribbons and text have no mesh. Their batches are ranges of l.vertices, so count is a
        // number of vertices here and a third of it is the number of triangles.
        EXPECT_EQ(b.mesh, nullptr);
        (b.role == ShaderRole::Text3D ? textTris : ribbonTris) += b.count / 3;
    }
    // Two segments of the line, three of the trail (its node is the head); two glyphs, the
    // space drawing nothing.
    EXPECT_EQ(ribbonTris, size_t(2 * 2 + 3 * 2));
    EXPECT_EQ(textTris, 4u);
    // The trail narrows to nothing at its tail.
    float widest = 0, tail = 1e9f;
    // The trail runs along z = 3, away from the line and the label, so the z range picks out its
    // vertices. Distance from z = 3 is then half the ribbon's width. `tail` starts huge so that
    // finding no tail vertex fails the test.
    for (const DynamicVertex& v : l.vertices)
        if (v.position.z > 2.5f && v.position.z < 3.5f) {
            if (v.position.x > 2.9f) widest = std::max(widest, std::abs(v.position.z - 3));
            if (v.position.x < 0.1f) tail = std::min(tail, std::abs(v.position.z - 3));
        }
    EXPECT_GT(widest, 0.1f);
    EXPECT_LT(tail, 0.01f);
}

TEST(DrawList, TheShadowBoxHoldsTheCastersAndNoSunMeansNoShadowPass) {
    DrawScene d;
    d.Part(PrimitiveKind::Box, {3, 2, 4}, d.Mat("Standard"));
    const DrawList& l = d.Build();
    ASSERT_TRUE(l.sunShadows);
    // These are two opposite corners of the unit box around (3, 2, 4). A point inside the shadow
    // box lands within -1 to 1 on each axis after projection.
    for (glm::vec3 corner : {glm::vec3(2.5f, 1.5f, 3.5f), glm::vec3(3.5f, 2.5f, 4.5f)}) {
        glm::vec4 p = l.shadowViewProjection * glm::vec4(corner, 1);
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(p[k] / p.w), 1.0f) << k;
    }
    d.scene.Get(d.sun)->light->shadows = false;
    EXPECT_TRUE(d.Build().shadow.empty());
    d.scene.Destroy(d.sun);
    // This refills the list that `l` also refers to, so results of the earlier builds can't be
    // compared from here on. The single draw call left is the opaque box.
    const DrawList& none = d.Build();
    EXPECT_FALSE(none.hasSun);
    EXPECT_TRUE(none.shadow.empty());
    EXPECT_EQ(none.stats.drawCalls, 1);
}

TEST(TextAtlas, HoldsEverySpanishCharacterAndMeasuresInCapitalHeights) {
    const TextAtlas& atlas = TextAtlas::Shared();
    ASSERT_TRUE(atlas.Ok());
    for (char32_t c : DecodeUtf8("0123456789?¿¡áéíóúüñÁÉÍÓÚÜÑ€×")) EXPECT_TRUE(atlas.Has(c)) << uint32_t(c);
    TextPart label;
    label.text = "H";
    label.fontSize = 10;
    label.characterSize = 1;
    // A capital is fontSize * characterSize / 10 units high: 10 * 1 / 10 = 1 here, and 64 * 0.5 /
    // 10 = 3.2 below.
    EXPECT_NEAR(atlas.Measure(label).y, 1.0f, 1e-4f);
    label.fontSize = 64;
    label.characterSize = 0.5f;
    EXPECT_NEAR(atlas.Measure(label).y, 3.2f, 1e-3f);
    label.text = "10";
    float two = atlas.Measure(label).x;
    label.text = "1";
    EXPECT_GT(two, atlas.Measure(label).x * 1.5f);
    // A character the atlas lacks shows as "?".
    std::vector<DynamicVertex> q, u;
    label.text = "?";
    atlas.Layout(label, glm::mat4(1), glm::vec4(1), q);
    // The three bytes are one character, so the layout must give one glyph of six vertices. Equal
    // texture coordinates show that it is the same picture as "?".
    label.text = "\xE4\xB8\xAD";  // a CJK ideograph
    atlas.Layout(label, glm::mat4(1), glm::vec4(1), u);
    ASSERT_EQ(q.size(), 6u);
    ASSERT_EQ(u.size(), 6u);
    EXPECT_EQ(q[0].uv, u[0].uv);
}

TEST(TextAtlas, DecodesUtf8AndReplacesBrokenSequences) {
    EXPECT_EQ(DecodeUtf8("¿Sí?"), std::u32string(U"¿Sí?"));
    // A lead byte at the end of the text lacks its continuation and becomes one replacement
    // character.
    EXPECT_EQ(DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));
    // 0xFF can't begin a UTF-8 sequence. The literal is split because "b" is a hex digit and would
    // otherwise join the escape; the same goes for "c" below.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              std::u32string(U"\uFFFDb"));
    // A sequence cut short gives one replacement for each of its bytes, two here, and decoding
    // goes on with the "c" that broke it off.
    EXPECT_EQ(DecodeUtf8("\xE2\x82"
                         "c"),
              std::u32string(U"\uFFFD\uFFFDc"));
}

TEST(TextAtlas, AMissingFontIsReportedAndDrawsNothing) {
    // A separate atlas leaves the shared one untouched by the failed load.
    TextAtlas atlas("/nonexistent/DejaVuSans-Bold.ttf");
    EXPECT_FALSE(atlas.Ok());
    std::vector<DynamicVertex> out;
    TextPart label;
    label.text = "12";
    EXPECT_EQ(atlas.Layout(label, glm::mat4(1), glm::vec4(1), out), 0u);
}

}  // namespace
}  // namespace tarvane

namespace tarvane {
namespace {

// Back faces are culled on the screen's winding of the front faces: the box's sides that face the
// camera must turn the way the list says, and mirrored or two-sided parts draw apart.
TEST(DrawList, ContactShadowsLieOnTheGroundUnderTheirNodesInsideTheOcclusionArea) {
    DrawScene d;
    // A turned, scaled and lifted parent: the footprint turns and grows with it, and stays flat.
    NodeHandle parent = d.scene.Create("Carrier");
    SceneNode* p = d.scene.Get(parent);
    p->localPosition = {-1, 0.8f, 2};
    p->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    p->localScale = glm::vec3(2.0f);
    NodeHandle piece = d.scene.Create("Piece", parent);
    // The local offset turns to +x and doubles, so the node stands at (-1 + 2, 0.8, 2). The
    // contact keeps world x and z, so center.y below is the world z of 2.
    d.scene.Get(piece)->localPosition = {0, 0, 1};
    d.scene.Get(piece)->contactShadow = ContactShadowPart{{0.5f, 1.5f}, 1.7f};
    // The node below is itself active; its inactive ancestor is what must keep its shadow out of
    // the list.
    NodeHandle hidden = d.scene.Create("Hidden");
    d.scene.Get(hidden)->active = false;
    NodeHandle under = d.scene.Create("Under", hidden);
    d.scene.Get(under)->contactShadow = ContactShadowPart{};

    const DrawList& l = d.Build();
    ASSERT_EQ(l.contacts.size(), 1u);
    const ContactShadowData& c = l.contacts[0];
    // Local +z turned 90 degrees about y is world +x, twice as long.
    EXPECT_NEAR(c.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(c.center.y, 2.0f, 1e-4f);
    // Local +x turns to world -z, and 0.5 * 2 gives a length of 1. The z axis gets 1.5 * 2 = 3
    // along world +x.
    EXPECT_NEAR(c.axisX.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c.axisX.y, -1.0f, 1e-4f);
    EXPECT_NEAR(c.axisZ.x, 3.0f, 1e-4f);
    EXPECT_NEAR(c.axisZ.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c.strength, 1.0f);  // clamped
    // The longer half axis is 3, so the area has to reach more than 3 units past the centre on
    // both sides.
    for (int k = 0; k < 2; ++k) {
        EXPECT_LT(l.occlusionMin[k], c.center[k] - 3.0f);
        EXPECT_GT(l.occlusionMax[k], c.center[k] + 3.0f);
    }

    // Destroying the carrier takes its child with it, and the contact under the inactive node
    // still doesn't count.
    d.scene.Destroy(parent);
    EXPECT_TRUE(d.Build().contacts.empty());
}

TEST(DrawList, CullingKeepsTheFacesTowardsTheCamera) {
    DrawScene d;
    MaterialRef lit = d.Mat("Standard");
    d.Part(PrimitiveKind::Box, {0, 0.5f, 0}, lit);
    NodeHandle mirrored = d.Part(PrimitiveKind::Box, {2, 0.5f, 0}, lit);
    // One negative scale factor reverses the winding on screen, so this box needs the opposite
    // cull mode.
    d.scene.Get(mirrored)->localScale = {-1, 1, 1};
    // Primitive returns a shared mesh. Copying it first keeps the two-sided flag away from other
    // users of the quad.
    auto flat = std::make_shared<Mesh>(*Primitive(PrimitiveKind::Quad));
    flat->doubleSided = true;
    NodeHandle two = d.Part(PrimitiveKind::Box, {-2, 0.5f, 0}, lit);
    d.scene.Get(two)->mesh->mesh = flat;
    d.Part(PrimitiveKind::Box, {0, 0.5f, 2}, d.Mat("Sprites/Default"));
    const DrawList& l = d.Build();

    const Mesh& box = *Primitive(PrimitiveKind::Box);
    const glm::mat4 vp = l.camera.projection * l.camera.view;
    int facing = 0;
    for (size_t i = 0; i + 2 < box.submeshes[0].size(); i += 3) {
        glm::vec3 p[3];
        glm::vec2 s[3];
        for (int k = 0; k < 3; ++k) {
            // The first box is neither turned nor scaled, so adding its position does the work of
            // its model matrix.
            p[k] = box.positions[box.submeshes[0][i + size_t(k)]] + glm::vec3(0, 0.5f, 0);
            glm::vec4 c = vp * glm::vec4(p[k], 1);
            s[k] = glm::vec2(c) / c.w;
        }
        // The normal follows from the vertex order, so it points out of the front face. Pointing
        // against the camera's forward direction means the triangle faces the viewer.
        glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (glm::dot(n, l.camera.forward) > -1e-4f) continue;  // turned away or edge-on
        ++facing;
        // This is twice the signed area on screen, positive when the corners run counter-clockwise
        // with y up. Its sign has to agree with the winding the list reports.
        float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        EXPECT_EQ(area > 0, l.frontFacesCcw) << "triangle " << i / 3;
    }
    EXPECT_EQ(facing, 4);  // the top and the side towards the camera

    std::map<CullMode, int> modes;
    // Counting instances, not batches, shows that each of the three opaque parts got its own mode.
    for (const DrawBatch& b : l.opaque) modes[b.cull] += int(b.count);
    EXPECT_EQ(modes[CullMode::Back], 1);
    EXPECT_EQ(modes[CullMode::BackMirrored], 1);
    EXPECT_EQ(modes[CullMode::None], 1);
    ASSERT_EQ(l.translucent.size(), 1u);
    EXPECT_EQ(l.translucent[0].cull, CullMode::None);
}

}  // namespace
}  // namespace tarvane

namespace tarvane {
namespace {

// A trail round a right angle bends through its corner points: the corner adds its points, and
// the ribbon's middle line never turns by more than 45 degrees at once (90 without them).
TEST(DrawList, TrailsRoundTheirCorners) {
    for (int corner : {0, 3}) {
        SCOPED_TRACE(corner);
        DrawScene d;
        NodeHandle trail = d.scene.Create("Trail");
        d.scene.Get(trail)->localPosition = {2, 0, 2};
        TrailPart& t = *(d.scene.Get(trail)->trail = std::make_unique<TrailPart>());
        t.material = d.Mat("Sprites/Default");
        t.width = 0.6f;
        t.cornerVertices = corner;
        // Along +x to (2, 0, 0), then along +z to the head at (2, 0, 2).
        t.points = {{{0, 0, 0}, 0.0}, {{1, 0, 0}, 0.1}, {{2, 0, 0}, 0.2}, {{2, 0, 1}, 0.3}};
        const DrawList& l = d.Build();
        // Four stored points and the head make 5. With corner = 3 the bend adds 4 more, so 9
        // points give 8 quads and 48 vertices.
        const size_t points = 5 + (corner > 0 ? size_t(corner) + 1 : 0);
        ASSERT_EQ(l.vertices.size(), (points - 1) * 6);
        // Each quad is (left, right) of one cross-section, then right and left of the next.
        std::vector<glm::vec3> middle;
        // The first two vertices of a quad are its starting cross-section, and their mean is a
        // point on the middle line. The last quad also supplies its end, from vertices 2 and 5,
        // since no later quad starts there.
        for (size_t q = 0; q + 5 < l.vertices.size(); q += 6) {
            middle.push_back((l.vertices[q].position + l.vertices[q + 1].position) * 0.5f);
            if (q + 6 >= l.vertices.size())
                middle.push_back((l.vertices[q + 2].position + l.vertices[q + 5].position) * 0.5f);
        }
        float sharpest = 0;
        for (size_t i = 1; i + 1 < middle.size(); ++i) {
            glm::vec3 a = glm::normalize(middle[i] - middle[i - 1]),
                      b = glm::normalize(middle[i + 1] - middle[i]);
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN, hence the clamp.
            sharpest = std::max(sharpest, glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f))));
        }
        if (corner == 0)
            EXPECT_NEAR(sharpest, 90.0f, 0.5f);
        else
            EXPECT_LE(sharpest, 45.0f);
    }
}

}  // namespace
}  // namespace tarvane
