// Tests of the tap rules and their order, the clear-path test and the choice of a bay.
#include "platform/DrawList.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

using TapRules = PlayLot;

// Directions: 0 away from the bays, 1 right, 2 towards the bays, 3 left.
constexpr int Away = 0, Right = 1, Towards = 2, Left = 3;

const char* Frost = "Congelado: se descongela cuando se va un vecino";
const char* Lock = "Candado: antes tiene que salir el vehículo de la llave (misma cadena)";
const char* Red = "Semáforo en rojo: espera al verde";

TEST_F(TapRules, EachRuleInItsOrder) {
    struct Case {
        const char* name;
        bool frozen, locked, blocked, redLight, baysTaken;
        const char* tip;
        int bumps, moves;
        bool shakes, sent;
    };
    const Case cases[] = {
        // Frozen and locked come before the path test: no bump even when blocked.
        {"frozen", true, false, true, false, false, Frost, 0, 0, true, false},
        {"locked", false, true, true, false, false, Lock, 0, 0, true, false},
        // The path test comes before the light.
        {"blocked", false, false, true, true, false, "", 1, 0, false, false},
        {"red light", false, false, false, true, false, Red, 0, 0, true, false},
        {"no bay", false, false, false, false, true, "", 0, 0, true, false},
        {"sent", false, false, false, false, false, "", 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot(5, 5, 2);
        auto key = Add(1, 1, {4, 4}, Away);
        auto v = Add(1, 0, {2, 2}, Towards);
        if (c.blocked) Add(1, 2, {2, 0}, Right);
        if (c.frozen) v->frozen = true;
        if (c.locked) v->lockedBy = key.get();
        Barrier light;
        light.cell = {2, 1};
        light.need = 0;
        light.phase = 3.0f - float(platform.GetClock().Time());  // red right now
        auto holder = std::make_shared<Barrier>(light);
        if (c.redLight) {
            game->board.barriers.push_back(holder);
            game->board.barrierAt[game->board.Idx(light.cell)] = holder.get();
        }
        if (c.baysTaken) {
            game->bays[0] = Add(0, 3, {0, 4}, Away, false);
            game->bays[1] = Add(0, 3, {1, 4}, Away, false);
        }
        game->Tap(v);
        EXPECT_EQ(game->tipMsg, c.tip);
        EXPECT_EQ(game->bumps, c.bumps);
        EXPECT_EQ(game->moves, c.moves);
        EXPECT_EQ(v->shaking, c.shakes);
        EXPECT_EQ(v->busy, c.shakes || c.blocked);
        EXPECT_EQ(v->bay >= 0, c.sent);
        EXPECT_EQ(At({2, 2}) == v.get(), !c.sent);
        Run(1.0);
        EXPECT_FALSE(v->busy);
        EXPECT_FALSE(v->shaking);
        if (!c.sent) {
            EXPECT_NEAR(glm::length(Pos(v) - game->CellPos({2, 2})), 0.0f, 1e-5f);
        }
    }
}

TEST_F(TapRules, TapsThatDoNothing) {
    auto v = Add(1, 0, {2, 2}, Towards);
    struct Case {
        const char* name;
        void (*set)(TarvaneGame&, Vehicle&);
    };
    const Case cases[] = {
        {"won", [](TarvaneGame& g, Vehicle&) { g.state = State::Won; }},
        {"lost", [](TarvaneGame& g, Vehicle&) { g.state = State::Lost; }},
        {"busy", [](TarvaneGame&, Vehicle& x) { x.busy = true; }},
        {"in a garage", [](TarvaneGame&, Vehicle& x) { x.hidden = true; }},
        {"sliding", [](TarvaneGame&, Vehicle& x) { x.settling = true; }},
        {"travelling", [](TarvaneGame&, Vehicle& x) { x.bay = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->state = State::Playing;
        v->busy = v->hidden = v->settling = false;
        v->bay = -1;
        c.set(*game, *v);
        game->Tap(v);
        EXPECT_EQ(game->moves, 0);
        EXPECT_EQ(At({2, 2}), v.get());
        EXPECT_FALSE(v->shaking);
    }
}

TEST_F(TapRules, WhatBlocksAPath) {
    Lot(5, 5, 2);
    // Facing the edge directly: always clear.
    auto edge = Add(1, 0, {4, 2}, Right);
    EXPECT_TRUE(game->PathClear(*edge));
    // Cells outside the shape, empty belt cells and barriers do not block; an obstacle does.
    auto v = Add(1, 0, {0, 2}, Right);
    game->board.mask[size_t(game->board.Idx({2, 2}))] = false;
    auto b = std::make_shared<Barrier>();
    b->cell = {3, 2};
    b->need = 99;
    game->board.barriers.push_back(b);
    game->board.barrierAt[game->board.Idx(b->cell)] = b.get();
    edge->cells = {{4, 3}};
    game->board.occ[size_t(game->board.Idx({4, 2}))] = nullptr;
    EXPECT_TRUE(game->PathClear(*v));
    EXPECT_TRUE(game->BarrierClosedOnRay(*v));
    Obstacle({1, 2});
    EXPECT_FALSE(game->PathClear(*v));
    // A two-cell vehicle looks ahead of its head cell only.
    auto bus = Add(2, 0, {1, 3}, Towards);
    EXPECT_EQ(bus->cells[1], (Int2{1, 4}));
    EXPECT_FALSE(game->PathClear(*bus));  // the obstacle at {1, 2}
}

TEST_F(TapRules, BayChoice) {
    // Four open bays of seven, 1.5 apart at x = -2.1, -0.6, 0.9 and 2.4; the vehicle stands
    // half-way between bays 1 and 2, so they are equally far, and so are bays 0 and 3.
    Lot(5, 5, 4);
    auto v = Add(1, 0, {0, 0}, Towards);
    game->scene.Get(v->root)->localPosition = {0.15f, 0.0f, 7.4f};
    std::vector<float> cost;
    for (int i = 0; i < 4; ++i)
        cost.push_back(TarvaneGame::PathLength(game->BuildRoute(*v, game->BayPos(i))));
    EXPECT_NEAR(cost[1], cost[2], 0.001f);
    EXPECT_NEAR(cost[0], cost[3], 0.001f);
    EXPECT_EQ(game->ChooseBay(*v), 1);
    game->bays[1] = Add(0, 3, {0, 4}, Away, false);
    EXPECT_EQ(game->ChooseBay(*v), 2);
    // A bay flagged for another colour is skipped; one flagged for this colour wins a tie...
    game->board.bayFixed[2] = 4;
    EXPECT_EQ(game->ChooseBay(*v), 0);
    game->board.bayFixed[3] = 0;
    EXPECT_EQ(game->ChooseBay(*v), 3);
    // ...and beats a nearer free bay.
    game->bays[1] = nullptr;
    EXPECT_EQ(game->ChooseBay(*v), 3);
    // Locked bays are never chosen, even when free.
    game->bays[0] = game->bays[1] = game->bays[3] = Add(0, 3, {1, 4}, Away, false);
    EXPECT_EQ(game->ChooseBay(*v), -1);
}

TEST_F(TapRules, SentVehicleClearsItsCellsAndDrivesToItsBay) {
    auto v = Add(2, 0, {2, 1}, Towards);
    game->Tap(v);
    ASSERT_GE(v->bay, 0);
    EXPECT_EQ(game->bays[size_t(v->bay)], v);
    EXPECT_EQ(At({2, 1}), nullptr);
    EXPECT_EQ(At({2, 2}), nullptr);
    EXPECT_EQ(v->openSeq, 0);
    EXPECT_EQ(game->openCounter, 1);
    float dur = TarvaneGame::TripTime(
        TarvaneGame::PathLength(TarvaneGame::RoundPath(game->BuildRoute(*v, game->BayPos(v->bay)), 1.0f)),
        15.0f);
    Run(dur - 0.05);
    EXPECT_FALSE(v->arrived);
    Run(0.1);
    EXPECT_TRUE(v->arrived);
    EXPECT_NEAR(glm::length(Pos(v) - game->BayPos(v->bay)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v->scale, v->bayScale);
    // Parked facing the queue (-z).
    glm::vec3 fwd = game->scene.Get(v->root)->localRotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.z, -1.0f, 1e-4f);
}

TEST_F(TapRules, BumpRunsUpToTheBlockerAndComesHome) {
    auto v = Add(1, 0, {2, 2}, Towards);
    auto blocker = Add(1, 1, {2, 1}, Right);  // directly ahead: k = 0
    glm::vec3 home = Pos(v);
    game->Tap(v);
    EXPECT_TRUE(v->busy);
    Run(0.14);
    EXPECT_NEAR(Pos(v).z, home.z - 0.12f, 0.01f);
    Frames(1);
    EXPECT_TRUE(blocker->shaking);
    Run(0.5);
    EXPECT_FALSE(v->busy);
    EXPECT_EQ(Pos(v), home);
    EXPECT_EQ(game->bumps, 1);
    // Two empty cells before an obstacle: the run-up is longer, and the obstacle never moves.
    Lot(5, 5, 2);
    auto w = Add(1, 0, {2, 3}, Towards);
    Obstacle({2, 0});
    home = Pos(w);
    game->Tap(w);
    Run(2 * 0.05 + 0.14);
    EXPECT_NEAR(Pos(w).z, home.z - (2 * 1.2f + 0.12f), 0.02f);
}

// A blocked tap shows who is in the way: the blocker flashes pale and wobbles, the tapped vehicle
// blushes red; both look as before once it is over, even when two bumps hit the same blocker.
TEST_F(TapRules, ABumpTintsTheTappedVehicleAndFlashesTheBlocker) {
    auto v = Add(1, 0, {2, 2}, Towards);  // red
    auto blocker = Add(1, 1, {2, 1}, Right);  // blue, directly ahead
    auto other = Add(1, 2, {1, 1}, Right);  // green, also blocked by it
    auto parts = [&](const VehicleRef& x) {
        std::vector<const MeshPart*> out;
        game->scene.ForEach([&](NodeHandle h, const SceneNode& n) {
            if (n.mesh && game->IsBelow(h, x->modelT)) out.push_back(&*n.mesh);
        });
        return out;
    };
    // How far the parts' drawn colours have moved towards a colour, at most.
    auto towards = [&](const VehicleRef& x, glm::vec4 c) {
        float most = 0;
        for (const MeshPart* m : parts(x)) {
            if (!m->hasColorOverride) continue;
            glm::vec4 base = MainColorOf(m->materials[0].get());
            float span = glm::length(glm::vec3(c - base));
            if (span > 0.05f) most = std::max(most, 1 - glm::length(glm::vec3(c - m->colorOverride)) / span);
        }
        return most;
    };
    ASSERT_FALSE(parts(v).empty());
    game->Tap(v);
    Run(0.2);  // the run-up (0.14 s), then the knock
    EXPECT_GT(towards(v, TarvaneGame::BumpTint), 0.3f);
    EXPECT_GT(towards(blocker, TarvaneGame::BlockerFlash), 0.3f);
    EXPECT_GT(std::abs(game->scene.Get(blocker->visual)->localRotation.y), 0.005f) << "wobbles";
    EXPECT_EQ(towards(other, TarvaneGame::BumpTint), 0.0f);
    game->Tap(other);  // a second knock on the blocker while it still flashes
    Run(1.2);
    for (const VehicleRef& x : {v, blocker, other}) {
        for (const MeshPart* m : parts(x)) EXPECT_FALSE(m->hasColorOverride);
        EXPECT_EQ(game->scene.Get(x->visual)->localRotation, glm::quat(1, 0, 0, 0));
    }
    EXPECT_EQ(game->bumps, 2);
}

TEST_F(TapRules, RoutesAndTheirDurations) {
    // A trip lasts at least 0.7 s and at most 4.5 s at 15 units per second.
    EXPECT_FLOAT_EQ(TarvaneGame::TripTime(10.0f, 15.0f), 0.7f);
    EXPECT_FLOAT_EQ(TarvaneGame::TripTime(30.0f, 15.0f), 2.0f);
    EXPECT_FLOAT_EQ(TarvaneGame::TripTime(80.0f, 15.0f), 4.5f);
    // Each heading takes its own lane round the lot.
    Lot(5, 4, 2);
    struct Case {
        int dir;
        Int2 head;
        size_t points;
    };
    for (Case c : {Case{Towards, {1, 0}, 4}, Case{Away, {1, 3}, 6}, Case{Away, {3, 3}, 6},
                   Case{Left, {0, 1}, 5}, Case{Right, {4, 1}, 5}}) {
        auto v = Add(1, 0, c.head, c.dir, false);
        auto route = game->BuildRoute(*v, game->BayPos(0));
        ASSERT_EQ(route.size(), c.points);
        EXPECT_EQ(route.front(), game->CellPos(c.head));
        EXPECT_EQ(route.back(), game->BayPos(0));
        if (c.dir == Away) {
            float side = c.head.x < 2 ? TarvaneGame::LotLeft - 1.1f : game->LotRight() + 1.1f;
            EXPECT_FLOAT_EQ(route[2].x, side);
            EXPECT_FLOAT_EQ(route[1].z, game->LotTop() + 1.1f);
            EXPECT_FLOAT_EQ(route[3].z, c.head.x < 2 ? TarvaneGame::FeedRightZ : TarvaneGame::FeedLeftZ);
        }
    }
}

TEST_F(TapRules, RouteLengthsWorkedOutByHand) {
    // A 5 x 4 lot with five bays 1.5 apart: bay 0 at x = -0.6, bay 4 at x = 5.4, both at z = 2.7.
    Lot(5, 4, 2);
    struct Case {
        const char* name;
        Int2 head;
        int dir, bay;
        float length;
    };
    const Case cases[] = {
        // Down to the leftward feeder lane (z 5.0), along it, into the bay.
        {"towards, leftwards", {1, 0}, Towards, 0, 2.4f + 1.8f + 2.3f},
        // The rightward feeder lane lies at z 5.9.
        {"towards, rightwards", {1, 0}, Towards, 4, 1.5f + 4.2f + 3.2f},
        // Right half: up to z 12.9, out to x 6.7, down to the leftward lane.
        {"away, right lane", {3, 3}, Away, 0, 1.9f + 3.1f + 7.9f + 7.3f + 2.3f},
        // Left: out to x -1.9, down to the rightward lane.
        {"left", {0, 1}, Left, 4, 1.9f + 2.7f + 7.3f + 3.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = Add(1, 0, c.head, c.dir, false);
        EXPECT_NEAR(TarvaneGame::PathLength(game->BuildRoute(*v, game->BayPos(c.bay))), c.length, 1e-4f);
    }
}

TEST_F(TapRules, CornerRoundingAndSampling) {
    std::vector<glm::vec3> w{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {8, 0, 4}, {8, 0, 4}, {8, 0, 0}};
    auto r = TarvaneGame::RoundPath(w, 1.0f);
    // The first corner becomes 9 curve points, the straight point stays, the repeated point goes.
    EXPECT_EQ(r.front(), w.front());
    EXPECT_EQ(r.back(), w.back());
    EXPECT_EQ(r[1], glm::vec3(0, 0, 3));
    EXPECT_EQ(r[9], glm::vec3(1, 0, 4));
    EXPECT_EQ(r[10], glm::vec3(4, 0, 4));
    EXPECT_LT(TarvaneGame::PathLength(r), TarvaneGame::PathLength(w));
    std::vector<glm::vec3> pts{{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 3}};
    std::vector<float> cum{0, 2, 2, 5};
    EXPECT_EQ(TarvaneGame::Sample(pts, cum, -1), pts[0]);
    EXPECT_EQ(TarvaneGame::Sample(pts, cum, 1), glm::vec3(1, 0, 0));
    EXPECT_EQ(TarvaneGame::Sample(pts, cum, 2), glm::vec3(2, 0, 0));
    EXPECT_EQ(TarvaneGame::Sample(pts, cum, 3.5f), glm::vec3(2, 0, 1.5f));
    EXPECT_EQ(TarvaneGame::Sample(pts, cum, 9), pts[3]);
}

TEST_F(TapRules, MotionsEndQuietlyWhenTheLevelIsRebuilt) {
    auto v = Add(1, 0, {2, 2}, Towards);
    game->Tap(v);
    auto w = Add(1, 0, {3, 3}, Away);
    game->tasks.Start(game->Shake(w, glm::vec3(1, 0, 0)));
    game->scene.Destroy(game->root);
    Frames(3);
    EXPECT_FALSE(v->arrived);
    EXPECT_EQ(game->tasks.Count(), 0u);
}

}  // namespace
}  // namespace tarvane
