// Tests of a passenger's look: figure, discs, gem, accessories, VIP gold and the dressing seed.
#include <array>
#include <set>

#include "tests/TestSupport.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

// Builds passengers through the play fixture and compares the scene nodes they get with expected
// numbers. One starts a new lot with a single passenger in the queue and runs a frame, after which
// the figure's nodes can be looked up; Child finds one of them by its path below the passenger's
// root. Tests of the walk and the idle motion run further frames, while those that need many
// figures call EnsurePassenger directly, without a queue.
struct PassengerLook : PlayLot {
    PassengerRef One(int color, bool vip) {
        Lot(5, 5, 2);
        // A VIP is queued as -color - 1, so that colour 0 has a VIP form too: 0 becomes -1 and 1
        // becomes -2.
        Queue({vip ? -color - 1 : color});
        Frames(1);
        return game->queue[0];
    }
    const SceneNode* Child(const PassengerRef& p, const std::string& path) {
        return game->scene.Get(game->scene.FindChild(p->t, path));
    }
};

TEST_F(PassengerLook, DiscsGemAndVipGold) {
    for (bool vip : {false, true}) {
        SCOPED_TRACE(vip);
        auto p = One(1, vip);
        ASSERT_TRUE(game->scene.Alive(p->model));
        EXPECT_EQ(game->scene.Get(p->model)->name, "passenger");
        const glm::vec4 c = TarvaneGame::Palette[1];
        // d is the width and y the height above the passenger's root; the narrower a disc, the
        // higher it lies, so the wider ones don't cover it. The colours come from the palette:
        // darkened to 45 %, then mixed 50 % and 80 % towards white. A channel of 0.2 gives 0.09,
        // 0.6 and 0.84.
        struct Disc {
            const char* name;
            float d, y;
            glm::vec4 color;
        } discs[] = {
            {"TeamRing", 0.8f, 0.03f, glm::vec4(glm::vec3(c) * 0.45f, 1)},
            {"TeamDisc", 0.68f, 0.036f, glm::vec4(glm::vec3(c) + (glm::vec3(1) - glm::vec3(c)) * 0.5f, 1)},
            {"TeamShine", 0.34f, 0.04f, glm::vec4(glm::vec3(c) + (glm::vec3(1) - glm::vec3(c)) * 0.8f, 1)}};
        for (const Disc& d : discs) {
            const SceneNode* n = Child(p, d.name);
            ASSERT_TRUE(n) << d.name;
            EXPECT_FLOAT_EQ(n->localScale.x, d.d);
            EXPECT_FLOAT_EQ(n->localPosition.y, d.y);
            glm::vec4 got = n->mesh->materials[0]->Color();
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], d.color[i], 1e-5f) << d.name;
        }
        const SceneNode* outline = Child(p, "Gem/GemOutline");
        const SceneNode* gem = Child(p, "Gem/GemColor");
        ASSERT_TRUE(outline && gem);
        // A VIP's gem is 1.45 times as large in both directions: its outline is 0.986 wide and
        // about 1.331 high, against 0.68 and 0.918.
        const float k = vip ? 1.45f : 1.0f;
        EXPECT_NEAR(outline->localScale.x, 0.68f * k, 1e-5f);
        EXPECT_NEAR(outline->localScale.y, 0.68f * 1.35f * k, 1e-5f);
        EXPECT_EQ(outline->mesh->mesh, TarvaneGame::GemInvMesh());
        EXPECT_EQ(outline->mesh->materials[0], game->matCache.at(vip ? "gemgold" : "gemwhite"));
        EXPECT_EQ(gem->mesh->materials[0], game->matCache.at("gem1"));
        EXPECT_EQ(Child(p, "VipRing") != nullptr, vip);
        // The VIP's crown is on its head, not floating with the gem.
        EXPECT_EQ(game->scene.FindChild(p->model, "Crown").IsNone(), !vip);
        EXPECT_TRUE(game->scene.FindChild(p->gem, "Crown").IsNone());
        EXPECT_EQ(p->gem, game->scene.FindChild(p->t, "Gem"));
    }
}

TEST_F(PassengerLook, AccessoriesFollowTheEquippedOne) {
    struct Case {
        const char* id;
        int pieces, vipPieces;  // nodes added to the figure; a VIP wears its crown in place of a hat
    } cases[] = {{"acc_cap", 2, 0},
                 {"acc_shades", 3, 3},
                 {"acc_party", 2, 0},
                 {"acc_crown", 7, 0},
                 {"acc_santa", 3, 0}};
    // Counts only direct children of the model with these two names. A VIP's own crown is a node
    // called "Crown" and so adds nothing, which is why the hats expect 0 for a VIP while the
    // shades keep their 3.
    auto count = [&](const PassengerRef& p) {
        int n = 0;
        for (NodeHandle c : game->scene.Get(p->model)->children) {
            const std::string& name = game->scene.Get(c)->name;
            n += name == "Accessory" || name == "Cone";
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        game->GrantSkin(c.id);
        game->EquipSkin(*FindSkin(c.id));
        // One sets up a new lot each time, so the figure is built after the skin was equipped.
        EXPECT_EQ(count(One(2, false)), c.pieces);
        EXPECT_EQ(count(One(2, true)), c.vipPieces);
    }
    // Without an accessory, about a quarter carry a backpack.
    game->EquipSkin(*FindSkin("acc_none"));
    int packs = 0;
    for (int i = 0; i < 108; ++i) {
        auto p = std::make_shared<Passenger>();
        game->EnsurePassenger(p, glm::vec3(0.0f));
        packs += count(p);
    }
    // Whole-number bounds of 13 and 54 around the expected 27 or so leave room for an uneven draw.
    EXPECT_GT(packs, 108 / 8);
    EXPECT_LT(packs, 108 / 2);
}

TEST_F(PassengerLook, DressingSeedCountsOnAndWrapsWithoutOverflow) {
    // Three dressings take the counter from 0xFFFFFFFE through 0xFFFFFFFF and 0 to 1, so the run
    // crosses the wrap.
    game->passengerSeed = 0xFFFFFFFEu;
    std::vector<PassengerRef> dressed;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_shared<Passenger>();
        p->color = 8;
        game->EnsurePassenger(p, glm::vec3(0.0f));
        float s = game->scene.Get(p->t)->localScale.x;
        // The base scale of 1.18 varies by a tenth either way, from 1.062 to 1.298.
        EXPECT_GE(s, 0.9f * 1.18f);
        EXPECT_LE(s, 1.1f * 1.18f);
        EXPECT_LE(std::abs(p->jitter.x), 0.05f);
        EXPECT_LE(std::abs(p->jitter.z), 0.07f);
        dressed.push_back(p);
    }
    EXPECT_EQ(game->passengerSeed, 1u);
    // The same colour at another count is placed differently.
    EXPECT_NE(dressed[0]->phase, dressed[1]->phase);
    EXPECT_NE(dressed[1]->phase, dressed[2]->phase);
}

TEST_F(PassengerLook, StandingPassengersSwayAndTheGemSpins) {
    auto p = One(0, false);
    Frames(30);
    const SceneNode* m = game->scene.Get(p->model);
    double t = game->platform.GetClock().Time();
    // The expected height is worked out from the clock as it stands after the last frame; phase
    // shifts the wave for each passenger. The body moves by 0.012 about every 3.5 s, the gem by
    // 0.04 around 1.3 about every 2.1 s.
    EXPECT_NEAR(m->localPosition.y, 0.012f * float(std::sin(1.8 * t + p->phase)), 1e-5f);
    EXPECT_NEAR(game->scene.Get(p->gem)->localPosition.y, 1.3f + 0.04f * float(std::sin(3.0 * t + p->phase)),
                1e-5f);
}

TEST_F(PassengerLook, WalkersStrideInStepAndStandersLetTheirArmsHang) {
    auto p = One(3, false);
    for (NodeHandle limb : p->limbs) ASSERT_TRUE(game->scene.Alive(limb));
    // Limbs 0 and 1 are the left and right arm, 2 and 3 the left and right leg. Turning a unit
    // vector that points down shows the swing: its z is how far the limb's end goes forwards or
    // back, its x how far sideways.
    auto turned = [&](int i, glm::vec3 v) { return game->scene.Get(p->limbs[size_t(i)])->localRotation * v; };
    const glm::vec3 down(0, -1, 0);
    // Set back from its place, it walks up to it.
    game->scene.Get(p->t)->localPosition.z -= 1.5f;
    float strideSeen = 0;
    // At 4 units per second the 1.5 units take about 22 frames, so the passenger is still walking
    // in all 12.
    for (int f = 0; f < 12; ++f) {
        Frames(1);
        const float legL = turned(2, down).z, legR = turned(3, down).z;
        const float armL = turned(0, down).z, armR = turned(1, down).z;
        EXPECT_NEAR(legL, -legR, 1e-5f) << "the legs swing against each other";
        // Near the middle of a stride the limbs hang almost straight and the signs say little, so
        // they are compared only once the leg is clearly out.
        if (std::abs(legL) > 0.05f) {
            EXPECT_LT(legL * armL, 0.0f) << "each arm swings against its leg";
            EXPECT_LT(armL * armR, 0.0f);
        }
        strideSeen = std::max(strideSeen, std::abs(legL));
    }
    EXPECT_GT(strideSeen, 0.3f);
    // Standing, the feet are planted and the hands hang out from the body.
    Run(1.0);
    // The second before this is longer than the rest of the walk, and the legs must be back at
    // exactly no rotation, not just close to it.
    EXPECT_EQ(game->scene.Get(p->limbs[2])->localRotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(game->scene.Get(p->limbs[3])->localRotation, glm::quat(1, 0, 0, 0));
    EXPECT_GT(turned(0, down).x, 0.05f);
    EXPECT_LT(turned(1, down).x, -0.05f);
}

TEST_F(PassengerLook, AQueueOfOneColourIsACrowdOfDifferentPeople) {
    Lot(5, 5, 2);
    Queue(std::vector<int>(16, 4));
    Frames(1);
    // Colours are stored as arrays because a set needs an ordering, which glm vectors lack.
    std::set<std::array<float, 3>> skins, hairs;
    for (const PassengerRef& p : game->queue) {
        // Passengers beyond the visible part of the queue have no nodes and are passed over.
        if (!game->scene.Alive(p->t)) continue;
        const SceneNode* head = game->scene.Get(game->scene.FindChild(p->model, "Head"));
        const SceneNode* hair = game->scene.Get(game->scene.FindChild(p->model, "Hair"));
        ASSERT_TRUE(head && hair && head->mesh->hasColorOverride && hair->mesh->hasColorOverride);
        const glm::vec4 s = head->mesh->colorOverride, h = hair->mesh->colorOverride;
        skins.insert({s.r, s.g, s.b});
        hairs.insert({h.r, h.g, h.b});
        // The shirt is the colour that matters, the same for all.
        const SceneNode* torso = game->scene.Get(game->scene.FindChild(p->model, "Torso"));
        // Skin and hair vary through a colour override on the node's mesh; the torso must have
        // none, so its material's palette colour shows unchanged.
        EXPECT_FALSE(torso->mesh->hasColorOverride);
        EXPECT_EQ(torso->mesh->materials[0]->Color(), TarvaneGame::Palette[4]);
    }
    EXPECT_GE(skins.size(), 3u);
    EXPECT_GE(hairs.size(), 3u);
}

}  // namespace
}  // namespace tarvane
