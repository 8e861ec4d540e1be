// Tests of the simulated player on hand-made lots: seats, VIPs, ice, chains, bays, tolls, belts,
// garages and the relief steps.
#include <gtest/gtest.h>

#include "LevelFixture.h"

namespace tarvane {
namespace {

TEST(PassengerPlan, OneCarGivesFourPassengersOfItsColour) {
    HandLot lot(4, 4);
    Vehicle* car = lot.Add(1, 2, {1, 0}, 3);
    auto q = lot.game.SimulateQueue(lot.specs, lot.Cfg(3));
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(lot.game.board.peakBays, 1);
    ASSERT_EQ(lot.game.board.plan.size(), 1u);
    EXPECT_EQ(lot.game.board.plan[0].get(), car);
    EXPECT_EQ(car->planAt, 0);
    EXPECT_EQ(car->openSeq, 0);
    EXPECT_EQ(car->simFixed, -1);
}

TEST(PassengerPlan, AVipNeverTakesTheLastSingleSeat) {
    HandLot lot(4, 4);
    lot.Add(6, 2, {1, 0}, 2);  // an ambulance: three seats
    lot.game.vipRate = 1;      // every passenger would be a VIP
    auto q = lot.game.SimulateQueue(lot.specs, lot.Cfg(3));
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, (std::vector<int>{102, 2}));
}

TEST(PassengerPlan, IceThawsOnlyWhenASideNeighbourLeaves) {
    {
        HandLot lot(5, 5);
        lot.Add(1, 2, {0, 0}, 0);
        lot.Add(1, 2, {4, 4}, 1)->frozen = true;  // nobody ever leaves beside it
        EXPECT_FALSE(lot.game.SimulateQueue(lot.specs, lot.Cfg(3)));
    }
    {
        HandLot lot(5, 5);
        lot.Add(1, 2, {0, 0}, 0);
        lot.Add(1, 1, {1, 1}, 0)->frozen = true;  // touches the first one at a corner only
        EXPECT_FALSE(lot.game.SimulateQueue(lot.specs, lot.Cfg(3)));
    }
    HandLot lot(5, 5);
    Vehicle* free = lot.Add(1, 2, {0, 0}, 0);
    Vehicle* iced = lot.Add(1, 1, {1, 0}, 0);
    iced->frozen = true;
    ASSERT_TRUE(lot.game.SimulateQueue(lot.specs, lot.Cfg(3)));
    EXPECT_LT(free->openSeq, iced->openSeq);
}

TEST(PassengerPlan, AChainedVehicleWaitsForItsKey) {
    for (int seed = 1; seed <= 20; ++seed) {
        HandLot lot(5, 5, seed);
        Vehicle* chained = lot.Add(1, 2, {0, 0}, 0);
        lot.Add(1, 2, {2, 0}, 1);
        Vehicle* key = lot.Add(1, 2, {4, 0}, 2);
        chained->lockedBy = key;
        ASSERT_TRUE(lot.game.SimulateQueue(lot.specs, lot.Cfg(3)));
        EXPECT_LT(key->openSeq, chained->openSeq);
    }
}

TEST(PassengerPlan, BaysLimitWhoMayBeSent) {
    for (int seed = 1; seed <= 20; ++seed) {
        // One ordinary bay and one reserved for colour 1.
        HandLot lot(5, 5, seed);
        lot.Add(1, 2, {0, 0}, 0);
        lot.Add(1, 2, {1, 0}, 0);
        lot.Add(1, 2, {2, 0}, 1);
        lot.Add(1, 2, {3, 0}, 1);
        lot.game.board.fixedBayColors = {1};
        ASSERT_TRUE(lot.game.SimulateQueue(lot.specs, lot.Cfg(2, 1.0f)));
        EXPECT_EQ(lot.game.board.peakBays, 1);
        // The first colour-1 car finds its reserved bay free; colour 0 never uses it.
        for (const auto& v : lot.game.board.plan) {
            if (v->color == 1) {
                EXPECT_EQ(v->simFixed, 0);
                break;
            }
        }
        for (const auto& v : lot.specs)
            if (v->color == 0) {
                EXPECT_EQ(v->simFixed, -1);
            }
    }
    // Three bays and many vehicles: never more than three in use.
    HandLot lot(6, 1);
    for (int x = 0; x < 6; ++x) lot.Add(0, 2, {x, 0}, x % 3);
    ASSERT_TRUE(lot.game.SimulateQueue(lot.specs, lot.Cfg(3, 0.95f)));
    EXPECT_LE(lot.game.board.peakBays, 3);
}

TEST(PassengerPlan, ATollBlocksItsLineUntilEnoughVehiclesLeft) {
    for (int seed = 1; seed <= 20; ++seed) {
        HandLot lot(5, 5, seed);
        Barrier toll;
        toll.cell = {2, 2};
        toll.need = 3;
        lot.game.board.barrierAt[toll.cell.x + toll.cell.y * 5] = &toll;
        Vehicle* behind = lot.Add(1, 2, {2, 4}, 0);  // its way down passes the toll
        for (int x : {0, 1, 3, 4}) lot.Add(1, 2, {x, 0}, 1);
        ASSERT_TRUE(lot.game.SimulateQueue(lot.specs, lot.Cfg(5)));
        EXPECT_GE(behind->openSeq, 3);
    }
}

TEST(PassengerPlan, BeltsAndGaragesReleaseTheirVehicles) {
    HandLot lot(4, 4);
    // A blocked belt: its only way out (down) is closed by a car until that car leaves.
    auto belt = std::make_shared<Belt>();
    belt->y = 2;
    belt->xa = 0;
    belt->m = 1;
    belt->exitDir = 2;
    belt->slots = {nullptr};
    lot.game.board.belts.push_back(belt);
    Vehicle* blocker = lot.Add(1, 1, {0, 0}, 0);
    Vehicle* rider = lot.Add(0, 2, {0, 2}, 1);
    rider->belt = belt.get();
    belt->slots[0] = rider;
    // A garage of two at (3, 0).
    auto garage = std::make_shared<Garage>();
    garage->cell = {3, 0};
    garage->dir = 2;
    Vehicle* front = lot.Add(1, 2, {3, 0}, 2);
    auto back = std::make_shared<Vehicle>(*front);
    back->id = int(lot.specs.size());
    back->hidden = true;
    back->color = 3;
    lot.specs.push_back(back);
    garage->items = {front, back.get()};
    front->garage = back->garage = garage.get();
    lot.game.board.garages.push_back(garage);
    auto q = lot.game.SimulateQueue(lot.specs, lot.Cfg(4));
    ASSERT_TRUE(q);
    EXPECT_LT(blocker->openSeq, rider->openSeq);
    EXPECT_LT(front->openSeq, back->openSeq);
    EXPECT_EQ(lot.game.board.plan.size(), 4u);
    EXPECT_EQ(garage->idx, 0);  // the simulation leaves every garage as it found it
}

// Each lot gets stuck until one relief step; the steps run in their fixed order.
TEST(PassengerPlan, ReliefStepsFreeTheLevelInOrder) {
    {  // ice first, from the last frozen vehicle
        HandLot lot(5, 5);
        lot.Add(1, 2, {0, 0}, 0);
        Vehicle* a = lot.Add(1, 2, {2, 0}, 0);
        Vehicle* b = lot.Add(1, 2, {4, 4}, 1);
        a->frozen = b->frozen = true;
        // nothing that leaves touches either of them, so both must thaw
        ASSERT_TRUE(lot.game.SimulateWithRelief(lot.specs, lot.Cfg(3)));
        EXPECT_FALSE(a->frozen);
        EXPECT_FALSE(b->frozen);
    }
    {  // thawing the last frozen vehicle is enough: the first stays frozen (a neighbour frees it)
        HandLot lot(5, 5);
        lot.Add(1, 2, {0, 0}, 0);
        Vehicle* a = lot.Add(1, 2, {1, 0}, 0);
        Vehicle* b = lot.Add(1, 2, {4, 4}, 1);
        a->frozen = b->frozen = true;
        ASSERT_TRUE(lot.game.SimulateWithRelief(lot.specs, lot.Cfg(3)));
        EXPECT_TRUE(a->frozen);
        EXPECT_FALSE(b->frozen);
    }
    {  // a chain whose key stands behind the chained vehicle: the chain goes
        HandLot lot(3, 3);
        Vehicle* chained = lot.Add(1, 2, {1, 0}, 0);
        Vehicle* key = lot.Add(1, 2, {1, 1}, 1);
        chained->lockedBy = key;  // the key can only leave through the chained vehicle's cell
        ASSERT_TRUE(lot.game.SimulateWithRelief(lot.specs, lot.Cfg(3)));
        EXPECT_EQ(chained->lockedBy, nullptr);
    }
    {  // a single bay reserved for another colour: the reserved bays go
        HandLot lot(4, 4);
        lot.Add(1, 2, {0, 0}, 0);
        lot.Add(1, 2, {1, 0}, 1);
        lot.game.board.fixedBayColors = {1};
        ASSERT_TRUE(lot.game.SimulateWithRelief(lot.specs, lot.Cfg(1)));
        EXPECT_TRUE(lot.game.board.fixedBayColors.empty());
    }
    {  // nothing helps a lot that is walled in
        HandLot lot(3, 1);
        lot.Add(1, 1, {1, 0}, 0);
        lot.game.board.occ[2] = &ObstacleMark;
        EXPECT_FALSE(lot.game.SimulateWithRelief(lot.specs, lot.Cfg(3)));
    }
}

}  // namespace
}  // namespace tarvane
