// Tests of the vehicle node skeleton and the queue walk.
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

using VehicleNodes = PlayLot;

TEST_F(VehicleNodes, SkeletonOfAVehicle) {
    struct Case {
        int type, dir;
        Int2 head;
        float length;
    };
    for (Case c : {Case{1, 1, {2, 2}, 1.05f}, Case{3, 0, {1, 3}, 3.45f}, Case{5, 3, {0, 1}, 5.85f}}) {
        SCOPED_TRACE(c.type);
        Lot(6, 6, 2);
        auto v = Add(c.type, 4, c.head, c.dir, false);
        const SceneGraph& s = game->scene;
        // The root sits at the centre of the cells, its +z along the arrow.
        glm::vec3 centre(0.0f);
        for (Int2 cell : v->cells) centre += game->CellPos(cell);
        centre /= float(v->cells.size());
        EXPECT_NEAR(glm::length(s.Get(v->root)->localPosition - centre), 0.0f, 1e-5f);
        EXPECT_EQ(s.Get(v->root)->name, std::string("Vehicle_") + TarvaneGame::TypeModel[size_t(c.type)]);
        glm::vec3 fwd = s.Get(v->root)->localRotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::length(fwd - game->DirVec(c.dir)), 0.0f, 1e-5f);
        EXPECT_EQ(s.FindChild(v->root, "Visual"), v->visual);
        EXPECT_EQ(s.FindChild(v->root, "Visual/Hit"), v->hit);
        const auto& box = s.Get(v->hit)->collider;
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->size.z, c.length, 1e-5f);
        EXPECT_EQ(box->center, glm::vec3(0, 0.5f, 0));
        float fit =
            TarvaneGame::BayFitShare * game->BayGap() / (TarvaneGame::TypeWidth[size_t(c.type)] + 0.05f);
        EXPECT_FLOAT_EQ(v->bayScale, std::min({1.0f, TarvaneGame::BayFitLength / c.length, fit}));
        EXPECT_EQ(game->byBody.at(v->hit), v);
        EXPECT_EQ(game->board.vehicles.back(), v);
        // Its footprint grounds it with a contact shadow, whatever model stands on it.
        const auto& contact = s.Get(v->visual)->contactShadow;
        ASSERT_TRUE(contact.has_value());
        EXPECT_FLOAT_EQ(contact->halfSize.x, TarvaneGame::TypeWidth[size_t(c.type)] / 2);
        EXPECT_NEAR(contact->halfSize.y, c.length / 2, 1e-5f);
    }
}

TEST_F(VehicleNodes, QueueWalksUpAfterABoarding) {
    Queue({0, 1, 2, 3});
    // Each stands at its place plus its own small offset.
    Frames(3);
    for (int i = 0; i < 4; ++i) {
        const PassengerRef& q = game->queue[size_t(i)];
        EXPECT_EQ(game->scene.Get(q->t)->localPosition, game->QueuePos(i) + q->jitter);
        EXPECT_LE(std::abs(q->jitter.x), 0.05f);
        EXPECT_LE(std::abs(q->jitter.z), 0.07f);
    }
    auto second = game->queue[1];
    game->queue.erase(game->queue.begin());
    // 4 units per second towards the new place, turning along the walk.
    float gap = glm::length(game->QueuePos(0) - game->QueuePos(1));
    Frames(3);
    glm::vec3 p = game->scene.Get(second->t)->localPosition;
    EXPECT_NEAR(glm::length(p - game->QueuePos(1) - second->jitter), 3 * 4.0f / 60.0f, 1e-4f);
    Run(gap / 4.0f + 0.1f);
    EXPECT_EQ(game->scene.Get(second->t)->localPosition, game->QueuePos(0) + second->jitter);
    // Only the visible part of the queue has nodes.
    Lot(5, 5, 2);
    std::vector<int> many(30, 0);
    Queue(many);
    Frames(1);
    EXPECT_TRUE(game->scene.Alive(game->queue[size_t(game->QueueVisible() - 1)]->t));
    EXPECT_FALSE(game->scene.Alive(game->queue[size_t(game->QueueVisible())]->t));
}

TEST_F(VehicleNodes, BumpLeavesASlidingBeltVehicleOnItsWay) {
    auto belt = std::make_shared<Belt>();
    belt->y = 2;
    belt->m = 5;
    belt->slots.assign(5, nullptr);
    auto rider = Add(0, 1, {2, 2}, 2);
    rider->belt = belt.get();
    rider->slot = 2;
    belt->slots[2] = rider.get();
    game->board.belts.push_back(belt);
    game->tasks.Start(game->BeltLoop(belt));
    Run(3.6);
    ASSERT_TRUE(RunUntil([&] { return rider->settling; }, 0.1));
    // The rider is sliding from {2, 2} to {3, 2}; late in the slide a vehicle bumps into it, so a
    // shake would outlast the slide.
    auto w = Add(1, 2, {3, 3}, 2);
    Run(0.3);
    game->Tap(w);
    EXPECT_EQ(game->bumps, 1);
    Run(1.0);
    EXPECT_FALSE(rider->busy);
    EXPECT_EQ(Pos(rider), game->CellPos({3, 2}));
}

}  // namespace
}  // namespace tarvane
