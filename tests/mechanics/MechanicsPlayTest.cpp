// Tests of the mechanics at play: garages, belts, tolls and traffic lights, ice, locks and fog.
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

struct Mechanics : PlayLot {
    // A garage at cell c facing towards the bays, holding `count` one-cell vehicles.
    std::shared_ptr<Garage> MakeGarage(Int2 c, int count) {
        auto g = std::make_shared<Garage>();
        g->cell = c;
        g->dir = 2;
        for (int i = 0; i < count; ++i) {
            auto v = Add(1, i, c, 2, i == 0);
            v->garage = g.get();
            v->hidden = i > 0;
            if (i > 0) game->scene.Get(v->root)->active = false;
            g->items.push_back(v.get());
        }
        game->board.garages.push_back(g);
        return g;
    }
    // A belt from row y of column 0, m cells long, along the row (or up the column when vertical),
    // its vehicles facing towards the bays.
    std::shared_ptr<Belt> MakeBelt(int y, int m, std::vector<int> filled, int step = 1,
                                   bool vertical = false) {
        auto b = std::make_shared<Belt>();
        b->y = y;
        b->xa = 0;
        b->m = m;
        b->step = step;
        b->vertical = vertical;
        b->slots.assign(size_t(m), nullptr);
        for (int s : filled) {
            auto v = Add(0, s, BeltCell(*b, s), 2);
            v->belt = b.get();
            v->slot = s;
            b->slots[size_t(s)] = v.get();
        }
        game->board.belts.push_back(b);
        game->tasks.Start(game->BeltLoop(b));
        return b;
    }
    std::shared_ptr<Barrier> MakeBarrier(Int2 c, int need, float phase = 0) {
        auto b = std::make_shared<Barrier>();
        b->cell = c;
        b->need = need;
        b->phase = phase;
        game->board.barriers.push_back(b);
        game->board.barrierAt[game->board.Idx(c)] = b.get();
        return b;
    }
};

TEST_F(Mechanics, GarageRevealsItsNextVehicle) {
    Lot(5, 5, 3);
    auto g = MakeGarage({2, 2}, 3);
    VehicleRef second = game->board.vehicles[1];
    game->Tap(game->board.vehicles[0]);
    // The next one blocks the cell at once but cannot be tapped until it has popped out.
    EXPECT_EQ(At({2, 2}), second.get());
    EXPECT_FALSE(second->hidden);
    EXPECT_TRUE(second->settling);
    EXPECT_TRUE(game->scene.Get(second->root)->active);
    EXPECT_EQ(game->scene.Get(second->visual)->localScale, glm::vec3(0.0f));
    Run(0.6);
    game->Tap(second);
    EXPECT_EQ(second->bay, -1);
    Run(0.1);
    EXPECT_FALSE(second->settling);
    EXPECT_EQ(game->scene.Get(second->visual)->localScale, glm::vec3(1.0f));
    game->Tap(second);
    EXPECT_GE(second->bay, 0);
    // The last one leaves the cell empty.
    Run(0.7);
    game->Tap(game->board.vehicles[2]);
    EXPECT_EQ(g->idx, 3);
    EXPECT_EQ(At({2, 2}), nullptr);
}

TEST_F(Mechanics, BeltStepsAndWraps) {
    Lot(5, 5, 2);
    auto b = MakeBelt(2, 4, {0, 1, 3});
    Vehicle* v0 = b->slots[0];
    Vehicle* v3 = b->slots[3];
    Run(3.55);
    EXPECT_EQ(b->slots[0], v0);  // not before 3.6 s
    ASSERT_TRUE(RunUntil([&] { return b->slots[0] != v0; }, 0.1));
    // Slot 3 wraps to slot 0; the others move one cell on; the grid moves at the step's start.
    EXPECT_EQ(b->slots[0], v3);
    EXPECT_EQ(b->slots[1], v0);
    EXPECT_EQ(v3->slot, 0);
    EXPECT_EQ(At({0, 2}), v3);
    EXPECT_EQ(At({1, 2}), v0);
    EXPECT_EQ(At({3, 2}), nullptr);
    EXPECT_TRUE(v3->settling);
    // Half-way through the wrap the vehicle has shrunk past the belt's end.
    VehicleRef r3 = game->RefOf(v3);
    Run(0.2);
    EXPECT_GT(Pos(r3).x, game->CellPos({3, 2}).x + 0.5f);
    EXPECT_LT(game->scene.Get(r3->visual)->localScale.x, 0.5f);
    Run(0.4);
    EXPECT_FALSE(v3->settling);
    EXPECT_EQ(Pos(r3), game->CellPos({0, 2}));
    EXPECT_EQ(game->scene.Get(r3->visual)->localScale, glm::vec3(1.0f));
    EXPECT_EQ(b->phase, 1.0f);
    // A sent belt vehicle frees its cell at once; the next step moves only the rest.
    VehicleRef r0 = game->RefOf(v0);
    game->Tap(r0);
    ASSERT_GE(r0->bay, 0);
    EXPECT_EQ(At({1, 2}), nullptr);
    EXPECT_EQ(b->slots[1], nullptr);
    Run(3.0);
    EXPECT_EQ(b->slots[1], v3);
    EXPECT_EQ(b->slots[2], nullptr);
}

TEST_F(Mechanics, VerticalBeltRunsBackwardsWithItsChevrons) {
    Lot(5, 5, 2);
    auto b = MakeBelt(1, 3, {0, 2}, -1, true);  // column 0, rows 1 to 3, moving towards row 1
    for (int i = 0; i < 2 * b->m; ++i) b->chevrons.push_back(game->scene.Create("Chevron", game->root));
    Vehicle* v0 = b->slots[0];
    Vehicle* v2 = b->slots[2];
    VehicleRef r0 = game->RefOf(v0);
    // The z of a chevron u cells along the belt.
    auto chevronZ = [&](float u) {
        return float(b->y) * TarvaneGame::Cell + TarvaneGame::LotZ0 - 0.6f + (u + 0.25f) * 1.2f;
    };
    auto chevron = [&](int i) { return game->scene.Get(b->chevrons[size_t(i)])->localPosition; };
    Frames(1);
    EXPECT_FLOAT_EQ(chevron(0).x, 0.0f);
    EXPECT_FLOAT_EQ(chevron(0).y, -0.04f);
    EXPECT_FLOAT_EQ(chevron(0).z, chevronZ(0.0f));
    EXPECT_FLOAT_EQ(chevron(5).z, chevronZ(2.5f));
    ASSERT_TRUE(RunUntil([&] { return b->slots[0] != v0; }, 3.7));
    // Slot 0 wraps round to slot 2, slot 2 slides down to slot 1.
    EXPECT_EQ(b->slots[2], v0);
    EXPECT_EQ(b->slots[1], v2);
    EXPECT_EQ(At({0, 3}), v0);
    EXPECT_EQ(At({0, 2}), v2);
    EXPECT_EQ(At({0, 1}), nullptr);
    // First half of the wrap: off the low end of the column, shrinking; x never changes.
    Run(0.2);
    EXPECT_LT(Pos(r0).z, game->CellPos({0, 1}).z - 0.5f);
    EXPECT_FLOAT_EQ(Pos(r0).x, 0.0f);
    EXPECT_LT(game->scene.Get(r0->visual)->localScale.x, 0.5f);
    // Chevrons glide towards row 1 with the vehicles.
    EXPECT_LT(chevron(1).z, chevronZ(0.5f));
    EXPECT_GT(chevron(1).z, chevronZ(0.5f) - 1.2f);
    // Second half: back in from beyond the high end.
    Run(0.15);
    EXPECT_GT(Pos(r0).z, game->CellPos({0, 3}).z);
    Run(0.3);
    EXPECT_FALSE(v0->settling);
    EXPECT_EQ(Pos(r0), game->CellPos({0, 3}));
    EXPECT_EQ(b->phase, 1.0f);
    EXPECT_FLOAT_EQ(chevron(0).z, chevronZ(2.0f));  // one cell back, wrapped to the far end
}

TEST_F(Mechanics, LockHangsLevelAndKeySwings) {
    Lot(6, 6, 2);
    auto key = Add(1, 0, {0, 0}, 1);      // faces right
    auto chained = Add(1, 1, {5, 5}, 3);  // faces left
    chained->lockedBy = key.get();
    chained->roofY = key->roofY = 0.8f;
    chained->lockObj = game->scene.Create("Lock", chained->root);
    key->keyObj = game->scene.Create("Key", key->root);
    auto same = [](glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 0.99999f; };
    for (int f = 0; f < 20; ++f) {
        Frames(1);
        const double t = platform.GetClock().Time();
        EXPECT_TRUE(same(game->scene.WorldRotation(chained->lockObj), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
        EXPECT_NEAR(game->scene.Get(chained->lockObj)->localPosition.y,
                    0.8 + 0.62 + 0.04 * std::sin(3.0 * t + chained->id), 1e-5);
        float swing = glm::radians(20.0f) * float(std::sin(2.0 * t + key->id));
        EXPECT_TRUE(same(game->scene.WorldRotation(key->keyObj), glm::angleAxis(swing, glm::vec3(0, 1, 0))));
    }
}

TEST_F(Mechanics, HeldBeltWaitsForTheNextPeriod) {
    Lot(5, 5, 2);
    auto b = MakeBelt(1, 3, {0, 1});
    Vehicle* v1 = b->slots[1];
    Run(3.4);
    v1->busy = true;  // being bumped or shaken
    Run(0.4);
    EXPECT_EQ(b->slots[1], v1);
    v1->busy = false;
    Run(2.4);
    EXPECT_EQ(b->slots[2], v1);
    // No step while the result screen or the menu is shown.
    game->state = State::Won;
    Run(6.0);
    EXPECT_EQ(b->slots[2], v1);
    game->state = State::Playing;
    game->inMenu = true;
    Run(3.0);
    EXPECT_EQ(b->slots[2], v1);
}

TEST_F(Mechanics, TollOpensWithTheThirdSend) {
    Lot(6, 5, 5);
    auto toll = MakeBarrier({3, 0}, 3);
    auto behind = Add(1, 0, {3, 3}, 2);
    auto blocked = Add(1, 1, {0, 0}, 0);
    Add(1, 2, {0, 1}, 1);  // blocks `blocked`
    std::vector<VehicleRef> free;
    for (int x : {1, 2, 4}) free.push_back(Add(1, 3, {x, 4}, 0));
    game->Tap(blocked);  // a bump does not count
    EXPECT_EQ(game->bumps, 1);
    // Refused: the toll is closed, and its tip says how many moves open it, not to wait.
    const char* tips[] = {"Peaje cerrado: se abre tras 3 movimientos más. ¡Saca otros vehículos!",
                          "Peaje cerrado: se abre tras 2 movimientos más. ¡Saca otros vehículos!",
                          "Peaje cerrado: se abre tras 1 movimiento más. ¡Saca otros vehículos!"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(game->BarrierOpen(*toll));
        game->Tap(behind);
        EXPECT_EQ(game->tipMsg, tips[i]);
        EXPECT_LT(behind->bay, 0);
        Run(1.0);  // the refusal's shake ends
        game->Tap(free[size_t(i)]);
    }
    EXPECT_EQ(game->moves, 3);
    EXPECT_TRUE(game->BarrierOpen(*toll));
    Run(1.0);
    game->Tap(behind);
    EXPECT_GE(behind->bay, 0);
}

TEST_F(Mechanics, TrafficLightCycle) {
    double now = platform.GetClock().Time();
    auto light = MakeBarrier({2, 0}, 0, float(-now));  // the cycle starts now
    Run(2.5);
    EXPECT_TRUE(game->BarrierOpen(*light));
    auto v = Add(1, 0, {2, 2}, 2);
    auto blocked = Add(1, 1, {2, 4}, 2);
    Run(0.2);
    EXPECT_FALSE(game->BarrierOpen(*light));
    // Red and blocked: the path test comes first, so it is a bump.
    game->Tap(blocked);
    EXPECT_EQ(game->bumps, 1);
    game->Tap(v);
    EXPECT_EQ(v->bay, -1);
    Run(2.35);
    EXPECT_TRUE(game->BarrierOpen(*light));
    game->Tap(v);
    EXPECT_GE(v->bay, 0);
    // Turning red again does not stop a vehicle already on its way.
    Run(3.0);
    EXPECT_TRUE(v->arrived);
}

TEST_F(Mechanics, SendingThawsSideNeighboursOnly) {
    Lot(5, 5, 2);
    auto bus = Add(2, 0, {2, 2}, 2);  // cells {2,2} and {2,3}
    auto left = Add(1, 1, {1, 3}, 3);
    auto right = Add(1, 1, {3, 2}, 1);
    auto corner = Add(1, 1, {1, 1}, 3);
    for (auto& f : {left, right, corner}) f->frozen = true;
    game->Tap(left);
    EXPECT_EQ(game->tipMsg, "Congelado: se descongela cuando se va un vecino");
    EXPECT_EQ(game->bumps, 0);
    Run(0.4);
    game->Tap(bus);
    ASSERT_GE(bus->bay, 0);
    EXPECT_FALSE(left->frozen);
    EXPECT_FALSE(right->frozen);
    EXPECT_TRUE(corner->frozen);
}

TEST_F(Mechanics, KeyReleasesItsChainAtOnce) {
    Lot(6, 6, 2);
    auto key = Add(1, 0, {0, 0}, 2);
    auto chained = Add(1, 1, {5, 5}, 0);
    chained->lockedBy = key.get();
    chained->lockObj = game->scene.Create("Lock", chained->root);
    chained->chainObj = game->scene.Create("Chain", chained->root);
    key->keyObj = game->scene.Create("Key", key->root);
    NodeHandle lock = chained->lockObj;
    game->Tap(chained);
    EXPECT_EQ(game->tipMsg, "Candado: antes tiene que salir el vehículo de la llave (misma cadena)");
    Run(0.4);
    game->Tap(key);
    EXPECT_EQ(chained->lockedBy, nullptr);
    EXPECT_FALSE(game->scene.Alive(chained->chainObj));
    EXPECT_FALSE(game->scene.Alive(key->keyObj));
    EXPECT_TRUE(game->scene.Alive(lock));  // flying off
    Run(0.4);
    EXPECT_FALSE(game->scene.Alive(lock));
    game->Tap(chained);
    EXPECT_GE(chained->bay, 0);
}

TEST_F(Mechanics, FogLiftsInTheFirstFrameWithAClearWay) {
    auto clear = Add(1, 0, {1, 1}, 2);
    auto blocked = Add(1, 1, {3, 2}, 2);
    auto blocker = Add(1, 2, {3, 0}, 1);
    clear->mystery = blocked->mystery = true;
    Frames(1);
    EXPECT_FALSE(clear->mystery);
    EXPECT_TRUE(blocked->mystery);
    game->Tap(blocked);  // it bumps and stays grey
    Run(0.6);
    EXPECT_TRUE(blocked->mystery);
    game->Tap(blocker);
    Frames(1);
    EXPECT_FALSE(blocked->mystery);
}

}  // namespace
}  // namespace tarvane
