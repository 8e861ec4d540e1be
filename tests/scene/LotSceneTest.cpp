// The lot and its town: themes by district and by cosmetic, tiles and curbs, the bay row, the
// seeded scenery, night lights, mechanic props and their colours, and what a level leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "audio/AudioFixture.h"
#include "game/PlayFixture.h"
#include "meta/PrefKeys.h"
#include "tests/platform/GltfWriter.h"

namespace tarvane {
namespace {

struct LotScene : PlayLot {
    void Build(int n, bool isDaily = false) {
        game->daily = isDaily;
        if (isDaily) game->dailyEffLevel = 12;
        game->level = n;
        game->NewLevel(game->EffLevel());
        Frames(1);
    }
    NodeHandle Find(const std::string& path) { return game->scene.FindChild(game->root, path); }
    const Mesh* MeshOf(const std::string& path) {
        const SceneNode* n = game->scene.Get(Find(path));
        return n && n->mesh ? n->mesh->mesh.get() : nullptr;
    }
    int Count(const std::string& name) {
        int k = 0;
        game->scene.ForEach([&](NodeHandle h, const SceneNode& n) {
            if (n.name == name && game->scene.ActiveInHierarchy(h)) ++k;
        });
        return k;
    }
    // Props placed straight under the level root (a model's own nodes may repeat its name).
    int Props(const std::string& name) {
        int k = 0;
        for (NodeHandle c : game->scene.Get(game->root)->children) k += game->scene.Get(c)->name == name;
        return k;
    }
    static void Model(const std::filesystem::path& file, glm::vec3 size) {
        GltfBox box;
        box.size = size;
        box.Write(file);
    }
    void Equip(const std::string& theme) {
        game->GrantSkin(theme);
        platform.Prefs().SetString(KeyWith(KeyEquippedPrefix, int(SkinCat::Theme)), theme);
    }
    // A digest of every vertex of the named meshes below the level root.
    double Digest(const std::function<bool(const std::string&)>& which) {
        double sum = 0;
        game->scene.ForEach([&](NodeHandle, const SceneNode& n) {
            if (!n.mesh || !n.mesh->mesh || !which(n.name)) return;
            for (size_t i = 0; i < n.mesh->mesh->positions.size(); ++i) {
                glm::vec3 p = n.mesh->mesh->positions[i];
                sum += double(i % 7 + 1) * (p.x + 3 * p.y + 7 * p.z);
            }
        });
        return sum;
    }
};

TEST_F(LotScene, ThemesFollowTheDistrictsUnlessOneIsEquipped) {
    struct Case {
        int level;
        const char* theme;
    };
    for (Case c : {Case{1, "theme_day"}, Case{10, "theme_day"}, Case{11, "theme_desert"},
                   Case{20, "theme_desert"}, Case{21, "theme_winter"}, Case{31, "theme_sunset"},
                   Case{41, "theme_night"}, Case{50, "theme_night"}, Case{51, "theme_day"}}) {
        Build(c.level);
        EXPECT_EQ(game->themeId, c.theme) << "level " << c.level;
        EXPECT_EQ(platform.ClearColor(), game->themeBg) << "level " << c.level;
    }
    Build(45, true);
    EXPECT_EQ(game->themeId, "theme_day");

    // The equipped theme wins over the district, and over the daily challenge's day.
    Equip("theme_winter");
    Build(15);
    EXPECT_EQ(game->themeId, "theme_winter");
    EXPECT_EQ(game->GrassCol, glm::vec4(0.9f, 0.94f, 0.98f, 1));
    EXPECT_EQ(game->themeBg, glm::vec4(0.86f, 0.92f, 0.97f, 1));
    Build(3, true);
    EXPECT_EQ(game->themeId, "theme_winter");
}

TEST_F(LotScene, TheSunAndTheSkyComeBackAfterANight) {
    // Start-up gave the scene a sun with hard shadows at half strength.
    // Nodes move as the scene grows: look the sun up after every build.
    auto Sun = [&] { return game->scene.Get(game->scene.Sun()); };
    ASSERT_TRUE(Sun() && Sun()->light);
    EXPECT_TRUE(Sun()->light->shadows);
    EXPECT_FLOAT_EQ(Sun()->light->shadowStrength, 0.5f);
    Build(1);
    const SceneNode* sun = Sun();
    const glm::vec3 dayColor = sun->light->color;
    const float dayIntensity = sun->light->intensity;
    const glm::quat dayRot = sun->localRotation;
    const Ambient dayAmbient = game->scene.ambient;

    Build(45);
    sun = Sun();
    EXPECT_EQ(sun->light->color, glm::vec3(0.55f, 0.65f, 1.0f));
    EXPECT_FLOAT_EQ(sun->light->intensity, 0.55f);
    EXPECT_EQ(game->scene.ambient.mode, AmbientMode::Flat);
    EXPECT_EQ(game->scene.ambient.color, glm::vec3(0.3f, 0.34f, 0.48f));
    Build(35);  // sunset: low warm sun from another side
    sun = Sun();
    EXPECT_NE(sun->localRotation, dayRot);
    EXPECT_FLOAT_EQ(sun->light->intensity, dayIntensity * 1.1f);

    Build(2);
    sun = Sun();
    EXPECT_EQ(sun->light->color, dayColor);
    EXPECT_FLOAT_EQ(sun->light->intensity, dayIntensity);
    EXPECT_EQ(sun->localRotation, dayRot);
    EXPECT_EQ(game->scene.ambient.mode, dayAmbient.mode);
    EXPECT_EQ(game->scene.ambient.color, dayAmbient.color);
}

TEST_F(LotScene, TilesCoverTheShapeAndCurbsItsEdge) {
    // A plus sign of five cells on a 3 x 3 grid: twelve outer sides, no inner curbs.
    Lot(3, 3, 2);
    game->board.mask = {false, true, false, true, true, true, false, true, false};
    game->ApplyTheme();
    game->BuildEnvironment();
    const Mesh* a = MeshOf("TilesA");
    const Mesh* b = MeshOf("TilesB");
    const Mesh* curbs = MeshOf("Curbs");
    ASSERT_TRUE(a && b && curbs);
    // Cells with x + y even (the centre) are TilesA; the four arms are TilesB.
    EXPECT_EQ(a->positions.size(), 1u * 24);
    EXPECT_EQ(b->positions.size(), 4u * 24);
    EXPECT_EQ(curbs->positions.size(), 12u * 24);
    // No curb runs between the centre and an arm: nothing within 0.2 of the centre cell's sides
    // apart from the ends of the arms' own curbs.
    glm::vec3 centre = game->CellPos({1, 1});
    for (const glm::vec3& p : curbs->positions) {
        bool insideCentre = std::abs(p.x - centre.x) < 0.5f && std::abs(p.z - centre.z) < 0.5f;
        EXPECT_FALSE(insideCentre);
    }
    EXPECT_EQ(game->matCache.count("env" + TarvaneGame::HexRGB(game->TileA)), 1u);
}

TEST_F(LotScene, BaysShowGatesFlagsAndOpenWhenUnlocked) {
    Lot(6, 5, 2);
    game->board.bayFixed = {-1, 3, -1, -1, -1};
    game->ApplyTheme();
    game->BuildEnvironment();
    ASSERT_EQ(game->baySlabs.size(), 5u);
    ASSERT_EQ(game->bayBarriers.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const SceneNode* slab = game->scene.Get(game->baySlabs[size_t(i)]);
        EXPECT_EQ(slab->mesh->colorOverride, game->BayColor(i));
        EXPECT_EQ(game->scene.Get(game->bayBarriers[size_t(i)])->active, i >= 2) << "gate " << i;
    }
    EXPECT_EQ(game->scene.Get(game->bayBarriers[3])->name, "Barrier3");
    // The reserved bay carries a flag in its colour.
    const SceneNode* flag = game->scene.Get(Find("BayFlag/Flag"));
    ASSERT_TRUE(flag && flag->mesh);
    EXPECT_EQ(glm::vec3(flag->mesh->materials[0]->Color()), glm::vec3(TarvaneGame::Palette[3]));
    EXPECT_EQ(Count("BayFlag"), 1);

    game->UnlockBay();
    EXPECT_FALSE(game->scene.Get(game->bayBarriers[2])->active);
    EXPECT_EQ(game->scene.Get(game->baySlabs[2])->mesh->colorOverride, game->BayOpen);
    EXPECT_TRUE(game->scene.Get(game->bayBarriers[3])->active);
}

TEST_F(LotScene, RoadDashesEndAtTheLotsRightEdge) {
    Build(3);
    const Mesh* yellow = MeshOf("PaintYellow");
    ASSERT_TRUE(yellow);
    float maxX = -1e9f;
    for (const glm::vec3& p : yellow->positions)
        if (std::abs(p.z - TarvaneGame::ExitZ) < 0.05f) maxX = std::max(maxX, p.x);
    EXPECT_LE(maxX, game->LotRight() + 0.25f + 1e-4f);
    EXPECT_GT(maxX, game->LotRight() - 1.0f);
}

TEST_F(LotScene, SceneryIsTheSameForALevelAndDiffersForTheDaily) {
    auto buildings = [](const std::string& n) { return n.rfind("Buildings", 0) == 0 || n == "Windows"; };
    auto trees = [](const std::string& n) { return n == "Trunks" || n == "Leaves1" || n == "SouthTrunks"; };
    Build(12);
    double b1 = Digest(buildings), t1 = Digest(trees);
    Build(13);
    Build(12);
    EXPECT_EQ(Digest(buildings), b1);
    EXPECT_EQ(Digest(trees), t1);
    Build(12, true);
    EXPECT_NE(Digest(buildings), b1);
}

TEST_F(LotScene, NightLightsTheLampsAndTheWindows) {
    Build(5);
    EXPECT_EQ(Count("LampLight"), 0);
    EXPECT_TRUE(game->scene.Alive(Find("Bushes")));
    Build(45);
    EXPECT_EQ(Count("LampLight"), 2);
    game->scene.ForEach([&](NodeHandle, const SceneNode& n) {
        if (n.name == "LampLight") {
            ASSERT_TRUE(n.light);
            EXPECT_EQ(n.light->kind, LightKind::Point);
            EXPECT_FLOAT_EQ(n.light->range, 8.0f);
            EXPECT_FALSE(n.light->shadows);
        }
    });
    const SceneNode* windows = game->scene.Get(Find("Windows"));
    ASSERT_TRUE(windows && windows->mesh);
    EXPECT_EQ(windows->mesh->materials[0]->shader->role, ShaderRole::UnlitColor);
    // Deserts have no bushes.
    Build(15);
    EXPECT_FALSE(game->scene.Alive(Find("Bushes")));
}

TEST_F(LotScene, MechanicPropsStandWhereTheRulesLookForThem) {
    Build(45);  // garages, belts, ice, locks and a traffic light
    ASSERT_FALSE(game->board.belts.empty());
    for (const auto& b : game->board.belts) EXPECT_EQ(b->chevrons.size(), size_t(2 * b->m));
    EXPECT_EQ(Count("Obstacle"), int(game->board.obstacleCells.size()));
    ASSERT_TRUE(game->scene.Alive(Find("Mechanics/GarageWall")));
    int chains = 0;
    for (const auto& v : game->board.vehicles) {
        if (v->frozen) {
            EXPECT_TRUE(game->scene.Alive(v->ice));
        }
        if (!v->lockedBy) continue;
        const glm::vec3 c(TarvaneGame::LockColors[size_t(chains % 3)]);
        ++chains;
        ASSERT_TRUE(game->scene.Alive(v->lockObj));
        EXPECT_EQ(game->scene.Get(v->lockObj)->parent, v->visual);
        EXPECT_TRUE(game->scene.Alive(v->lockedBy->keyObj));
        const SceneNode* chain = game->scene.Get(v->chainObj);
        ASSERT_TRUE(chain && chain->line);
        EXPECT_EQ(chain->line->points.size(), 12u);
        // Drawn in the line's colour times its material's: the lock colour, once.
        EXPECT_EQ(glm::vec3(chain->line->color * chain->line->material->Color()), c);
        // The chain arches above the straight line between the two roofs.
        glm::vec3 mid = (chain->line->points[5] + chain->line->points[6]) * 0.5f;
        glm::vec3 straight = (chain->line->points.front() + chain->line->points.back()) * 0.5f;
        EXPECT_GT(mid.y, straight.y + 0.4f);
    }
    EXPECT_GT(chains, 0);
}

TEST_F(LotScene, BarrierTilesAndLampsShowTheirState) {
    Lot(5, 5, 2);
    auto light = std::make_shared<Barrier>();
    light->cell = {1, 3};
    auto toll = std::make_shared<Barrier>();
    toll->cell = {3, 3};
    toll->need = 2;
    game->board.barriers = {light, toll};
    game->BuildBarrierProps();
    Frames(1);
    auto rgb = [](const MaterialRef& m) { return glm::vec3(m->Color()); };
    // A closed toll is orange with its red lamp lit.
    EXPECT_EQ(rgb(toll->tileMat), glm::vec3(0.95f, 0.65f, 0.28f));
    EXPECT_EQ(rgb(toll->redMat), glm::vec3(1, 0.2f, 0.2f));
    EXPECT_EQ(rgb(toll->greenMat), glm::vec3(0.06f, 0.25f, 0.1f));
    // The traffic light follows its cycle: green first, red after 2.6 s.
    EXPECT_EQ(rgb(light->tileMat), glm::vec3(0.45f, 0.85f, 0.52f));
    Run(2.7);
    EXPECT_EQ(rgb(light->tileMat), glm::vec3(0.88f, 0.4f, 0.4f));
    EXPECT_EQ(rgb(light->greenMat), glm::vec3(0.06f, 0.25f, 0.1f));
    game->moves = 2;
    Frames(1);
    EXPECT_EQ(rgb(toll->tileMat), glm::vec3(0.45f, 0.85f, 0.52f));
    EXPECT_EQ(rgb(toll->greenMat), glm::vec3(0.25f, 1, 0.4f));
    EXPECT_NE(toll->tileMat, light->tileMat);
}

// Prop and tree models are optional: present, they stand in the town at their heights; the
// desert's palms and cacti replace the procedural pines only when both models exist.
TEST_F(LotScene, OptionalPropAndTreeModelsAreUsedWhenPresent) {
    Build(15);
    EXPECT_EQ(Props("shop"), 0);
    EXPECT_EQ(Props("palm") + Props("cactus"), 0);
    const double pinesAlone = Digest([](const std::string& n) { return n == "Trunks"; });
    EXPECT_NE(pinesAlone, 0.0);

    TempResources res;
    Model(res.dir / "Models/Meshy/shop/shop.gltf", {2, 1, 3});
    Model(res.dir / "Models/Meshy/palm/palm.gltf", {0.4f, 1, 0.4f});
    // One of the pair alone keeps the pines.
    game->meshyModels.clear();
    Build(15);
    EXPECT_EQ(Props("palm"), 0);
    ASSERT_EQ(Props("shop"), 1);
    for (NodeHandle h : game->scene.Get(game->root)->children) {
        const SceneNode* n = game->scene.Get(h);
        if (n->name != "shop") continue;
        EXPECT_NEAR(n->localPosition.z, game->LotTop() + 2.0f + 3.4f, 1e-4f);
        // Scaled to its height of 3.2: the model is 1 high.
        glm::vec3 top = game->scene.WorldMatrix(game->scene.FindChild(h, "fix")) * glm::vec4(0, 1, 0, 1);
        EXPECT_NEAR(top.y - n->localPosition.y, 3.2f, 1e-3f);
    }

    Model(res.dir / "Models/Meshy/cactus/cactus.gltf", {0.6f, 0.8f, 0.6f});
    game->meshyModels.clear();
    Build(15);
    EXPECT_GT(Props("palm") + Props("cactus"), 4);
    EXPECT_NE(Digest([](const std::string& n) { return n == "Trunks"; }), pinesAlone);
    // Day and night keep their pines whatever models exist.
    Build(5);
    EXPECT_EQ(Props("palm") + Props("cactus"), 0);
}

TEST_F(LotScene, BuildingLevelAfterLevelLeavesNothingBehind) {
    // Passengers are dressed differently on every build (a backpack or not); with an accessory
    // equipped every one wears the same pieces, so the count of nodes is the level's own.
    game->GrantSkin("acc_cap");
    game->EquipSkin(*FindSkin("acc_cap"));
    ASSERT_EQ(game->Equipped(SkinCat::Passenger), "acc_cap");
    Build(45);
    const size_t nodes = game->scene.Count();
    for (int n = 1; n <= 50; ++n) Build(n);
    const size_t materials = game->matCache.size();
    for (int n = 1; n <= 50; ++n) Build(n);
    EXPECT_EQ(game->matCache.size(), materials);
    Build(45);
    EXPECT_EQ(game->scene.Count(), nodes);
}

}  // namespace
}  // namespace tarvane
