// Tests of a vehicle's look: built-in models, arrow and sticker, model files, trains, trails and the
// per-frame roll and bounce.
#include <glm/gtc/constants.hpp>

#include "scene/VehicleModels.h"
#include "tests/TestSupport.h"
#include "tests/audio/AudioFixture.h"
#include "tests/game/PlayFixture.h"
#include "tests/platform/GltfWriter.h"

namespace tarvane {
namespace {

struct VehicleLook : PlayLot {
    // The start-up level looked the models up already: look again in the test's own folder.
    void ForgetModels() {
        game->models.clear();
        game->meshyModels.clear();
        game->folderTextures.clear();
    }
    int Missing() {
        return int(std::count_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind("Falta", 0) == 0; }));
    }
    void Equip(SkinCat cat, const std::string& id) {
        game->GrantSkin(id);
        game->EquipSkin(*FindSkin(id));
        ASSERT_EQ(game->Equipped(cat), id);
    }
    // The box round everything drawn below node, in node's space.
    std::pair<glm::vec3, glm::vec3> Bounds(NodeHandle node) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        glm::mat4 inv = glm::inverse(game->scene.WorldMatrix(node));
        game->scene.ForEach([&](NodeHandle h, const SceneNode& n) {
            if (!n.mesh || !game->IsBelow(h, node) || n.name == OutlineNode) return;
            glm::mat4 to = inv * game->scene.WorldMatrix(h);
            for (int i = 0; i < 8; ++i) {
                const Mesh& m = *n.mesh->mesh;
                glm::vec3 c((i & 1) ? m.boundsMax.x : m.boundsMin.x, (i & 2) ? m.boundsMax.y : m.boundsMin.y,
                            (i & 4) ? m.boundsMax.z : m.boundsMin.z);
                glm::vec3 p(to * glm::vec4(c, 1));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        });
        return {lo, hi};
    }
};

TEST_F(VehicleLook, BuiltInModelsFitTheirCellsAndCarryTheirSlots) {
    Lot(8, 8, 2);
    for (int type = 0; type < 9; ++type) {
        SCOPED_TRACE(TarvaneGame::TypeModel[size_t(type)]);
        auto v = Add(type, type, {type % 2 == 0 ? 1 : 5, 7}, 2, false);
        float length = 1.2f * float(v->len) - 0.15f;
        auto [lo, hi] = Bounds(v->modelT);
        EXPECT_NEAR(hi.z - lo.z, length, 0.03f);
        EXPECT_NEAR(lo.z + hi.z, 0.0f, 0.03f) << "centred on the vehicle";
        EXPECT_LE(hi.x - lo.x, TarvaneGame::TypeWidth[size_t(type)] + 0.011f);
        EXPECT_GT(hi.x - lo.x, TarvaneGame::TypeWidth[size_t(type)] * 0.85f);
        EXPECT_NEAR(lo.y, 0.0f, 0.005f) << "stands on the ground";
        EXPECT_GE(v->wheels.size(), 2u);
        for (NodeHandle w : v->wheels) EXPECT_EQ(game->scene.Get(w)->name.rfind("Wheel_", 0), 0u);
        // Every slot is tinted from the cache: the body in the vehicle's colour, glass dark blue.
        bool body = false, glass = false;
        game->scene.ForEach([&](NodeHandle h, const SceneNode& n) {
            if (!n.mesh || !game->IsBelow(h, v->modelT)) return;
            for (const MaterialRef& m : n.mesh->materials) {
                EXPECT_EQ(game->matCache.at(game->matKeys.at(m->id)), m);
                if (n.name == "Body") body = m == game->TintMat("Body", type);
                if (n.name == "Glass") glass = m == game->TintMat("Glass", type);
            }
        });
        EXPECT_TRUE(body);
        EXPECT_TRUE(glass);
        // The dark outline: round the coloured body (mirrors and arms too) by a rim a pixel or two
        // wide on a crowded lot, one flat colour, no shadow; the footprint is the model's without it.
        const SceneNode* outline =
            game->scene.Get(game->scene.FindChild(v->modelT, std::string(OutlineNode)));
        const SceneNode* paint = game->scene.Get(game->scene.FindChild(v->modelT, "Body"));
        ASSERT_TRUE(outline && outline->mesh && paint && paint->mesh);
        const Mesh &shell = *outline->mesh->mesh, &shape = *paint->mesh->mesh;
        for (int axis : {0, 2}) {
            EXPECT_GT(shape.boundsMin[axis] - shell.boundsMin[axis], 0.015f) << axis;
            EXPECT_GT(shell.boundsMax[axis] - shape.boundsMax[axis], 0.015f) << axis;
            EXPECT_LT(shell.boundsMax[axis] - shell.boundsMin[axis], hi[axis] - lo[axis] + 0.12f) << axis;
        }
        EXPECT_EQ(outline->mesh->materials[0], game->matCache.at("outline"));
        EXPECT_FALSE(outline->mesh->castShadows);
        EXPECT_NEAR(v->footHalf.y, (hi.z - lo.z) * 0.5f, 1e-4f);
        game->scene.Destroy(v->root);
    }
    EXPECT_TRUE(BuiltInModel("passenger"));
    EXPECT_FALSE(BuiltInModel("rocket"));
    EXPECT_EQ(Missing(), 0);
}

TEST_F(VehicleLook, ArrowAndStickerSitOnTheRoof) {
    struct Case {
        int type;
        float length, arrowScale, arrowZ, stickerD, stickerZ;
    } cases[] = {
        {1, 1.05f, TarvaneGame::OneCellArrowScale, 0.315f, TarvaneGame::OneCellStickerD, TarvaneGame::OneCellStickerZ},
        {3, 3.45f, 0.5f, 1.035f, 0.78f, 0.0f},
        {5, 5.85f, 0.5f, -0.34f * 5.85f, 0.78f, 0.05f * 5.85f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Lot(6, 6, 2);
        auto v = Add(c.type, 3, {2, 5}, 2, false);
        const SceneNode* arrow = game->scene.Get(v->arrow);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->parent, v->visual);
        EXPECT_FLOAT_EQ(arrow->localScale.x, c.arrowScale);
        EXPECT_FLOAT_EQ(arrow->localScale.z, c.arrowScale);
        EXPECT_NEAR(arrow->localPosition.z, c.arrowZ, 1e-4f);
        // Heights measured on the model alone, as they were before the sticker went on.
        NodeHandle numNode = v->num;
        game->scene.Get(numNode)->active = true;
        const glm::vec3 numAt = game->scene.Get(numNode)->localPosition;
        game->scene.SetParent(numNode, game->root);
        float roof = game->RoofHeightAt(v->visual, c.arrowZ);
        if (c.type == 1) roof = std::max(roof, game->RoofHeightAt(v->visual, c.stickerZ));
        EXPECT_NEAR(arrow->localPosition.y, roof + 0.02f, 1e-5f);
        EXPECT_FLOAT_EQ(v->roofY, game->RoofHeightAt(v->visual, 0));
        EXPECT_NEAR(numAt.y, game->RoofHeightAt(v->visual, c.stickerZ) + 0.04f, 1e-5f);
        game->scene.SetParent(numNode, v->visual);
        game->scene.Get(numNode)->localPosition = numAt;
        EXPECT_GT(arrow->localPosition.y, 0.45f) << "above the roof, not in it";
        EXPECT_FALSE(arrow->mesh->castShadows);
        glm::vec4 pale = TarvaneGame::Palette[3] + (glm::vec4(1) - TarvaneGame::Palette[3]) * 0.8f;
        EXPECT_NEAR(arrow->mesh->materials[0]->Color().b, pale.b, 1e-5f);

        const SceneNode* num = game->scene.Get(v->num);
        ASSERT_TRUE(num);
        EXPECT_NEAR(num->localPosition.z, c.stickerZ, 1e-4f);
        // The arrow with its dark rim and the sticker never meet along the roof.
        EXPECT_GE(std::abs(c.arrowZ - c.stickerZ), c.stickerD / 2 + 0.5f * c.arrowScale * TarvaneGame::ArrowEdgeScale);
        const SceneNode* edge = game->scene.Get(game->scene.FindChild(v->arrow, "Edge"));
        ASSERT_TRUE(edge && edge->mesh);
        EXPECT_LT(edge->localPosition.y, 0.0f) << "under the arrow";
        EXPECT_EQ(edge->mesh->materials[0], game->matCache.at("arrowedge"));
        const SceneNode* ring = game->scene.Get(game->scene.FindChild(v->num, "Ring"));
        const SceneNode* face = game->scene.Get(game->scene.FindChild(v->num, "Face"));
        ASSERT_TRUE(ring && face);
        EXPECT_FLOAT_EQ(ring->localScale.x, c.stickerD);
        EXPECT_FLOAT_EQ(face->localScale.x, 0.82f * c.stickerD);
        EXPECT_NEAR(face->localPosition.z, -0.004f, 1e-6f);
        EXPECT_EQ(ring->mesh->materials[0], game->matCache.at("numring3"));
        NodeHandle text = game->scene.FindChild(v->num, "Text");
        EXPECT_EQ(text.IsNone(), game->NumTextMat() == nullptr);
        if (!text.IsNone()) {
            const TextPart& t = *game->scene.Get(text)->text;
            EXPECT_EQ(t.text, std::to_string(v->cap));
            EXPECT_NEAR(t.characterSize, c.stickerD / 0.68f * 0.052f, 1e-6f)
                << "one or two digits: full size";
        }
        // Laid flat in the world, face up, whatever the heading.
        game->scene.SetWorldRotation(v->num, TarvaneGame::FlatRot);
        ExpectNear(game->scene.WorldRotation(v->num) * glm::vec3(0, 0, -1), {0, 1, 0});
    }
}

TEST_F(VehicleLook, AMissingModelIsABoxOfTheVehiclesSizeReportedOnce) {
    NodeHandle a = game->Spawn("rocket", game->root, 2, {0.96f, 0.5f, 1.05f});
    NodeHandle b = game->Spawn("rocket", game->root, 3, {0.96f, 0.5f, 1.05f});
    const SceneNode* box = game->scene.Get(a);
    ExpectNear(box->localScale, {0.96f, 0.5f, 1.05f});
    EXPECT_FLOAT_EQ(box->localPosition.y, 0.25f) << "standing on the ground";
    EXPECT_EQ(box->mesh->mesh, Primitive(PrimitiveKind::Box));
    EXPECT_EQ(game->scene.Get(b)->mesh->materials[0]->Color(), TarvaneGame::Palette[3]);
    EXPECT_EQ(Missing(), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "Falta el modelo Resources/Models/rocket"), log.end());
}

TEST_F(VehicleLook, ModelFilesReplaceTheBuiltInModelsAndMeshyModelsAreScaled) {
    TempResources res;
    GltfBox box;
    box.material = "CarBody";
    box.Write(res.dir / "Models/car.gltf");
    // A broken file for the bus: the built-in bus stays, and the reason is logged.
    std::filesystem::create_directories(res.dir / "Models");
    std::ofstream(res.dir / "Models/bus6.gltf") << "{ broken";
    ForgetModels();
    Lot(6, 6, 2);
    auto car = Add(1, 4, {1, 1}, 0, false);
    NodeHandle shell = game->scene.FindChild(car->modelT, "Shell");
    ASSERT_FALSE(shell.IsNone());
    EXPECT_EQ(game->scene.Get(shell)->mesh->materials[0], game->TintMat("CarBody", 4));
    EXPECT_TRUE(car->wheels.empty());
    auto bus = Add(2, 4, {3, 3}, 0, false);
    EXPECT_FALSE(game->scene.FindChild(bus->modelT, "Body").IsNone());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("bus6.gltf") != std::string::npos; }),
              1);

    // A Meshy limo 1 x 0.5 x 2 is turned by its yaw, scaled to the vehicle's length (or its
    // width limit), centred and stood on the ground; its material is the tinted, painted one.
    Equip(SkinCat::Paint, "paint_two");
    GltfBox limo;
    limo.size = {2.0f, 0.5f, 0.6f};  // long along x: the yaw of -90 degrees turns it along z
    limo.Write(res.dir / "Models/Meshy/limo/limo.gltf");
    auto v = Add(7, 1, {3, 5}, 0, false);
    EXPECT_EQ(game->scene.Get(v->modelT)->name, "limo");
    ExpectNear(game->lastMeshySize, {0.6f, 0.5f, 2.0f}, 1e-4f);
    auto [lo, hi] = Bounds(v->modelT);
    EXPECT_NEAR(hi.z - lo.z, 2.25f, 1e-3f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
    EXPECT_NEAR(lo.x + hi.x, 0.0f, 1e-4f);
    MaterialRef m = game->matCache.at("meshy:limo1paint_two");
    EXPECT_EQ(m->shader, game->platform.Shaders().Find("VRK/TintWhites"));
    EXPECT_EQ(m->GetColor("_Tint"), TarvaneGame::Palette[1]);
    EXPECT_FLOAT_EQ(m->GetFloat("_TwoTone"), 1.0f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Waist"), 0.4f);
    EXPECT_FLOAT_EQ(m->GetFloat("_ZMin"), -0.3f);
    // A wide model is held to the width limit.
    NodeHandle wide =
        game->SpawnMeshy("crate", *game->LoadMeshy("limo"), game->root, 0, 10.0f, 0, 1.1f, 0, nullptr);
    auto [wlo, whi] = Bounds(wide);
    EXPECT_NEAR(whi.x - wlo.x, 1.1f, 1e-3f);
}

TEST_F(VehicleLook, TrainsFromLocomotiveAndWagonModels) {
    TempResources res;
    GltfBox loco, wagon;
    // Long along x: the models' yaw turns them along the vehicle.
    loco.size = {1.6f, 0.6f, 0.5f};
    wagon.size = {1.4f, 0.5f, 0.5f};
    loco.Write(res.dir / "Models/Meshy/loco/loco.gltf");
    wagon.Write(res.dir / "Models/Meshy/wagon/wagon.gltf");
    ForgetModels();
    Lot(8, 8, 2);
    for (int type : {4, 5}) {
        SCOPED_TRACE(type);
        auto v = Add(type, 0, {type == 4 ? 1 : 4, 7}, 2, false);
        int locos = 0, wagons = 0, couplings = 0;
        for (NodeHandle c : game->scene.Get(v->modelT)->children) {
            const std::string& n = game->scene.Get(c)->name;
            locos += n == "loco";
            wagons += n == "wagon";
            couplings += n == "Coupling";
        }
        EXPECT_EQ(locos, 1);
        EXPECT_EQ(wagons, type == 4 ? 1 : 2);
        EXPECT_EQ(couplings, wagons);
        // Front to back, the parts overlapping by 0.14, the whole as long as the vehicle.
        auto [lo, hi] = Bounds(v->modelT);
        EXPECT_NEAR(hi.z - lo.z, 1.2f * float(v->len) - 0.15f, 0.01f);
    }
}

TEST_F(VehicleLook, TrailsFollowTheEquippedTrail) {
    Lot(6, 6, 2);
    auto v = Add(1, 2, {2, 5}, 0);
    game->AddTrail(*v);
    EXPECT_TRUE(game->scene.FindChild(v->root, "Trail").IsNone()) << "trail_none leaves nothing";
    struct Case {
        const char* id;
        glm::vec3 head, tail;
        size_t keys;
    } cases[] = {
        {"trail_team", glm::vec3(TarvaneGame::Palette[2]), glm::vec3(0.61f, 0.88f, 0.64f), 2},
        {"trail_gold", {1, 0.9f, 0.3f}, {1, 0.5f, 0.1f}, 2},
        {"trail_rainbow", {1, 0, 0}, {0.7f, 0.2f, 0.9f}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Equip(SkinCat::Trail, c.id);
        auto w = Add(2, 2, {4, 5}, 0);
        game->AddTrail(*w);
        const SceneNode* n = game->scene.Get(game->scene.FindChild(w->root, "Trail"));
        ASSERT_TRUE(n && n->trail);
        ExpectNear(n->localPosition, {0, 0.12f, -0.42f * 1.2f * 2});
        const TrailPart& t = *n->trail;
        EXPECT_FLOAT_EQ(t.width, 0.55f);
        EXPECT_FLOAT_EQ(t.time, 0.75f);
        EXPECT_EQ(t.material, game->TrailMat());
        ASSERT_EQ(t.colorCurve.size(), c.keys);
        ExpectNear(glm::vec3(t.colorCurve.front().color), c.head, 1e-4f);
        ExpectNear(glm::vec3(t.colorCurve.back().color), c.tail, 1e-4f);
        EXPECT_FLOAT_EQ(t.colorCurve.front().color.a, 0.9f);
        EXPECT_FLOAT_EQ(t.colorCurve.back().color.a, 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(t.widthCurve, 0.5f), 0.5f);
        game->scene.Destroy(w->root);
        for (Int2 cell : w->cells) game->board.occ[size_t(game->board.Idx(cell))] = nullptr;
    }
}

TEST_F(VehicleLook, WheelsRollBodiesBounceAndNumbersStayUpright) {
    Lot(6, 6, 2);
    auto v = Add(1, 0, {2, 2}, 1);  // facing +x
    ASSERT_FALSE(v->wheels.empty());
    Frames(1);
    SceneNode* r = game->scene.Get(v->root);
    // Each wheel rolls without slipping on its tyre as drawn: 0.1 forward turns it by 0.1 over
    // its radius, twice as far when the vehicle is drawn at half size.
    const Mesh& tyre = *game->scene.Get(v->wheels[0])->mesh->mesh;
    const float radius = 0.5f * (tyre.boundsMax.y - tyre.boundsMin.y);
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        game->scene.Get(v->visual)->localScale = glm::vec3(scale);
        glm::quat before = game->scene.Get(v->wheels[0])->localRotation;
        r->localPosition += glm::vec3(0.1f, 0, 0);  // 0.1 forward
        Frames(1);
        glm::quat turn = glm::inverse(before) * game->scene.Get(v->wheels[0])->localRotation;
        EXPECT_NEAR(glm::angle(turn), 0.1f / (radius * scale), 1e-4f);
        ExpectNear(glm::axis(turn), {1, 0, 0}, 1e-4f);
    }
    game->scene.Get(v->visual)->localScale = glm::vec3(1.0f);
    EXPECT_GE(game->scene.Get(v->visual)->localPosition.y, 0.0f);
    // Turned about, the sticker still lies flat and reads the same way.
    r->localRotation = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    Frames(1);
    ExpectNear(game->scene.WorldRotation(v->num) * glm::vec3(0, 1, 0), {0, 0, 1}, 1e-5f);
    // At rest, and once arrived, the body sits still.
    Frames(1);
    EXPECT_EQ(game->scene.Get(v->visual)->localPosition.y, 0.0f);
}

// Seen small, a vehicle draws the light version of its model; every vehicle changes together
// with the size on screen, with a margin between the two ways so that nothing flickers, and the
// arrow and sticker stay where the full model put them.
TEST_F(VehicleLook, VehiclesSmallOnScreenDrawTheLightVersionOfTheirModels) {
    // Each built-in vehicle's light version is much lighter, part for part.
    for (const char* name : TarvaneGame::TypeModel) {
        SCOPED_TRACE(name);
        size_t full = 0, light = 0, left = 0;
        for (const ModelNode& n : BuiltInModel(name)->nodes) {
            if (!n.mesh) continue;
            std::optional<MeshRef> low = LighterMesh(*n.mesh);
            ASSERT_TRUE(low) << n.name;
            full += n.mesh->submeshes[0].size() / 3;
            if (!*low) {
                ++left;
                continue;
            }
            light += (*low)->submeshes[0].size() / 3;
            EXPECT_LE((*low)->submeshes[0].size(), n.mesh->submeshes[0].size()) << n.name;
            EXPECT_EQ(FullerMesh(**low), n.mesh);
        }
        EXPECT_LT(light * 2, full) << light << " of " << full << " triangles";
        EXPECT_GT(left, 0u) << "the hubs at least are left out";
    }
    EXPECT_FALSE(LighterMesh(*Primitive(PrimitiveKind::Box)));

    platform.SetScreenSize(720, 1280);
    Lot(10, 10, 2);
    std::vector<VehicleRef> vs;
    for (int type = 0; type < 9; ++type) vs.push_back(Add(type, type, {type, 9}, 2, false));
    Frames(1);
    auto drawn = [&](const Vehicle& v, bool light) {
        int parts = 0;
        game->ForEachBelow(v.modelT, [&](SceneNode& n) {
            if (!n.mesh || !n.mesh->mesh) return;
            const bool isLight = FullerMesh(*n.mesh->mesh) != nullptr;
            if (n.active) {
                EXPECT_EQ(isLight, light) << n.name;
            }
            if (n.name == "Hub") {
                EXPECT_EQ(n.active, !light);
            }
            ++parts;
        });
        EXPECT_EQ(v.light, light);
        return parts;
    };
    const float px = game->PixelsPerUnit();
    ASSERT_GT(px, TarvaneGame::FullModelAbovePx);
    std::vector<int> parts;
    std::vector<glm::vec3> arrows;
    for (const VehicleRef& v : vs) {
        parts.push_back(drawn(*v, false));
        arrows.push_back(game->scene.Get(v->arrow)->localPosition);
    }
    // Between the two marks the detail stays as it was, so a zoom resting there never flickers.
    const float low = TarvaneGame::LightModelBelowPx, high = TarvaneGame::FullModelAbovePx;
    const struct {
        float px;
        bool was, light;
    } marks[] = {{low - 0.1f, false, true}, {low + 0.1f, false, false}, {low + 0.1f, true, true},
                 {high - 0.1f, true, true}, {high + 0.1f, true, false}, {high + 0.1f, false, false}};
    for (const auto& m : marks)
        EXPECT_EQ(TarvaneGame::LightModels(m.px, m.was), m.light) << m.px << " " << m.was;
    // The same lot on a small screen and back on a large one: the same parts, lighter, then full.
    for (int size : {300, 720}) {
        platform.SetScreenSize(size, size * 16 / 9);
        Frames(1);
        SCOPED_TRACE(game->PixelsPerUnit());
        for (size_t i = 0; i < vs.size(); ++i) {
            EXPECT_EQ(drawn(*vs[i], size < 720), parts[i]);
            EXPECT_EQ(game->scene.Get(vs[i]->arrow)->localPosition, arrows[i]);
        }
    }
    // A vehicle built while the lot is small on screen (a garage's next one) is light at once,
    // and so is a vehicle made again in place by a new paint.
    platform.SetScreenSize(300, 533);
    Frames(1);
    auto later = Add(1, 2, {5, 5}, 0, false);
    drawn(*later, true);
    game->RestyleVehicle(*later);
    drawn(*later, true);
}

}  // namespace
}  // namespace tarvane

namespace tarvane {
namespace {

// The detail follows the lot's size in the layout: a phone with more pixels than a 720-wide one
// draws the lot as light as that one does, while a smaller screen draws it lighter still.
TEST_F(VehicleLook, APhoneWithMorePixelsDrawsTheSameDetail) {
    platform.SetScreenSize(720, 1280);
    Lot(18, 18, 2);
    Add(1, 2, {3, 3}, 0, false);
    Frames(1);
    const float px = game->PixelsPerUnit();
    ASSERT_LT(px, TarvaneGame::LightModelBelowPx) << "a lot this large is small on a 720-wide screen";
    EXPECT_TRUE(game->vehiclesLight);
    for (auto [w, h] : {std::pair{1080, 2400}, std::pair{1440, 3200}}) {
        platform.SetScreenSize(w, h);
        Frames(1);
        EXPECT_GT(game->PixelsPerUnit(), px * 0.99f) << w << "x" << h;
        EXPECT_LT(game->DetailPixelsPerUnit(), TarvaneGame::FullModelAbovePx) << w << "x" << h;
        EXPECT_TRUE(game->vehiclesLight) << w << "x" << h;
    }
}

TEST_F(VehicleLook, FogGreysTheLookAndRevealingGivesItBack) {
    Lot(6, 6, 2);
    auto v = Add(3, 5, {2, 5}, 2, false);
    v->mystery = true;
    std::vector<std::pair<NodeHandle, MaterialRef>> real;
    game->scene.ForEach([&](NodeHandle h, const SceneNode& n) {
        if (n.mesh && game->IsBelow(h, v->modelT) && n.name != OutlineNode)
            real.push_back({h, n.mesh->materials[0]});
    });
    ASSERT_GT(real.size(), 4u);
    game->HideMystery(*v);
    game->HideMystery(*v);  // a second time changes nothing
    const SceneNode* outline = game->scene.Get(game->scene.FindChild(v->modelT, std::string(OutlineNode)));
    ASSERT_TRUE(outline && outline->mesh);
    EXPECT_EQ(outline->mesh->materials[0], game->matCache.at("outline")) << "the same dark on every colour";
    EXPECT_EQ(v->mysR.size(), real.size());
    for (auto& [h, m] : real) {
        MaterialRef now = game->scene.Get(h)->mesh->materials[0];
        EXPECT_NE(now, m);
        EXPECT_EQ(now, game->GreyMat(m));
        EXPECT_EQ(now->Color(), glm::vec4(0.66f, 0.69f, 0.74f, 1.0f));
    }
    auto ring = [&] { return game->scene.Get(game->scene.FindChild(v->num, "Ring"))->mesh->materials[0]; };
    auto text = [&]() -> std::string {
        const SceneNode* t = game->scene.Get(game->scene.FindChild(v->num, "Text"));
        return t ? t->text->text : "";
    };
    EXPECT_EQ(ring(), game->matCache.at("numringgrey"));
    EXPECT_EQ(game->scene.Get(v->arrow)->mesh->materials[0], game->matCache.at("arrowgrey"));
    if (game->NumTextMat()) {
        EXPECT_EQ(text(), "?");
    }
    // Building the same fogged vehicle again reuses the grey copies.
    size_t cached = game->matCache.size();
    auto w = Add(3, 5, {4, 5}, 2, false);
    w->mystery = true;
    game->HideMystery(*w);
    EXPECT_EQ(game->matCache.size(), cached);

    game->RevealMystery(v);
    EXPECT_FALSE(v->mystery);
    EXPECT_TRUE(v->mysR.empty());
    for (auto& [h, m] : real) EXPECT_EQ(game->scene.Get(h)->mesh->materials[0], m);
    EXPECT_EQ(ring(), game->matCache.at("numring5"));
    EXPECT_EQ(game->scene.Get(v->arrow)->mesh->materials[0], game->matCache.at("arrow5"));
    if (game->NumTextMat()) {
        EXPECT_EQ(text(), "8");
    }
    // A vehicle without a model has nothing to hide.
    Vehicle bare;
    bare.mystery = true;
    game->HideMystery(bare);
    EXPECT_FALSE(bare.mystery);
}

TEST_F(VehicleLook, ThawingIcePalesAway) {
    Lot(6, 6, 2);
    auto left = Add(1, 0, {2, 2}, 0);
    auto f = Add(1, 1, {3, 2}, 0);
    f->frozen = true;
    game->AddIce(*f, 1.05f);
    ASSERT_TRUE(game->scene.Alive(f->ice));
    game->ThawNeighbors(*left);
    Frames(12);  // 0.2 s of the 0.4 s thaw
    const SceneNode* block = game->scene.Get(f->ice);
    ASSERT_TRUE(block && block->mesh);
    EXPECT_TRUE(block->mesh->hasColorOverride);
    glm::vec4 c = block->mesh->colorOverride;
    EXPECT_NEAR(c.r, 0.62f, 1e-5f);
    EXPECT_GT(c.a, 0.15f);
    EXPECT_LT(c.a, 0.35f);
    Run(0.3);
    EXPECT_FALSE(game->scene.Alive(f->ice));
}

TEST_F(VehicleLook, TheEquippedPaintShowsOnTheBuiltInBodies) {
    Lot(6, 6, 2);
    auto plain = Add(1, 2, {1, 1}, 0, false);
    MaterialRef classic = game->scene.Get(game->scene.FindChild(plain->modelT, "Body"))->mesh->materials[0];
    EXPECT_EQ(classic, game->TintMat("Body", 2));
    Equip(SkinCat::Paint, "paint_neon");
    auto neon = Add(1, 2, {3, 1}, 0, false);
    MaterialRef m = game->scene.Get(game->scene.FindChild(neon->modelT, "Body"))->mesh->materials[0];
    EXPECT_EQ(m->shader, game->platform.Shaders().Find("VRK/TintWhites"));
    EXPECT_EQ(m->GetColor("_Tint"), TarvaneGame::Palette[2]);
    EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 0.8f);
    EXPECT_EQ(game->scene.Get(game->scene.FindChild(neon->modelT, "Glass"))->mesh->materials[0],
              game->TintMat("Glass", 2));
    // Without the tinting shader the classic body stays.
    HeadlessPlatform bare;
    bare.Shaders().Hide("VRK/TintWhites");
    auto g = TarvaneGame::Boot(bare);
    g->GrantSkin("paint_neon");
    g->EquipSkin(*FindSkin("paint_neon"));
    NodeHandle car = g->Spawn("car", g->scene.Create("Level"), 2);
    g->PaintBody(car, "car", 2, 1.05f);
    EXPECT_EQ(g->scene.Get(g->scene.FindChild(car, "Body"))->mesh->materials[0], g->TintMat("Body", 2));
}

}  // namespace
}  // namespace tarvane
