// Tests of the line tests the simulated player relies on: belt cells, belt ways out, tolls, contact.
#include <gtest/gtest.h>

#include "game/TarvaneGame.h"
#include "mechanics/MechanicRecords.h"

namespace tarvane {
namespace {

// A 5 × 5 grid with vehicles and barriers placed by hand.
struct RecordsGrid {
    static constexpr int Cols = 5, Rows = 5;
    std::vector<Vehicle*> occ = std::vector<Vehicle*>(size_t(Cols * Rows), nullptr);
    BarrierMap barrierAt;
    std::vector<Barrier> barrierStore = std::vector<Barrier>(4);
    int barrierCount = 0;
    Vehicle blocker;
    LineGrid Grid() const { return LineGrid{Cols, Rows, &occ, &barrierAt}; }
    void Block(Int2 c) { occ[size_t(c.x + c.y * Cols)] = &blocker; }
    void Put(Int2 c, int need) {
        Barrier& b = barrierStore[size_t(barrierCount++)];
        b.cell = c;
        b.need = need;
        barrierAt[c.x + c.y * Cols] = &b;
    }
};

TEST(MechanicRecords, BeltCellsRunAlongTheirRowOrColumn) {
    Belt h;
    h.y = 2;
    h.xa = 1;
    h.m = 4;
    EXPECT_EQ(BeltCell(h, 0), (Int2{1, 2}));
    EXPECT_EQ(BeltCell(h, 3), (Int2{4, 2}));
    Belt v = h;
    v.vertical = true;
    EXPECT_EQ(BeltCell(v, 0), (Int2{1, 2}));
    EXPECT_EQ(BeltCell(v, 2), (Int2{1, 4}));
}

// A belt on row 2, columns 0 to 3, whose vehicles leave towards row 0.
TEST(MechanicRecords, ABeltIsClearWhenAnyOfItsCellsHasAWayOut) {
    Belt b;
    b.y = 2;
    b.m = 4;
    b.exitDir = 2;
    struct Case {
        const char* what;
        std::vector<Int2> blocked;
        std::vector<std::pair<Int2, int>> barriers;  // cell, need
        int departed;
        bool clear;
    };
    const std::vector<Case> cases = {
        {"nothing in the way", {}, {}, 0, true},
        {"one lane left, at the far end", {{0, 0}, {1, 1}, {2, 0}}, {}, 0, true},
        {"every lane blocked", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, {}, 0, false},
        // The belt's own cells (occupied by its vehicles) never block its way out.
        {"own cells taken", {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {}, 0, true},
        // A vehicle beyond the belt's far side is not on any way out.
        {"blocked behind it", {{0, 3}, {1, 3}, {2, 3}, {3, 4}}, {}, 0, true},
        {"last lane behind a toll", {{0, 0}, {1, 1}, {2, 0}}, {{{3, 1}, 3}}, 2, false},
        {"the toll has opened", {{0, 0}, {1, 1}, {2, 0}}, {{{3, 1}, 3}}, 3, true},
        {"a traffic light never blocks", {{0, 0}, {1, 1}, {2, 0}}, {{{3, 0}, 0}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordsGrid g;
        for (Int2 p : c.blocked) g.Block(p);
        for (const auto& [cell, need] : c.barriers) g.Put(cell, need);
        EXPECT_EQ(BeltAnyClear(b, g.Grid(), c.departed), c.clear);
    }
    // A vertical belt in column 2 leaving to the right: only its own lanes count.
    Belt v;
    v.vertical = true;
    v.xa = 2;
    v.y = 1;
    v.m = 3;
    v.exitDir = 1;
    RecordsGrid g;
    for (int y = 1; y <= 3; ++y) g.Block({4, y});
    EXPECT_FALSE(BeltAnyClear(v, g.Grid(), 0));
    g.Block({0, 2});  // on the left, the side it never leaves by
    g.occ[size_t(4 + 3 * RecordsGrid::Cols)] = nullptr;
    EXPECT_TRUE(BeltAnyClear(v, g.Grid(), 0));
}

TEST(MechanicRecords, OnlyAClosedTollAheadBlocks) {
    // A car in the middle of row 2 facing right (direction 1).
    Vehicle car;
    car.dir = 1;
    car.cells = {{2, 2}, {1, 2}};
    struct Case {
        const char* what;
        Int2 cell;
        int need, departed;
        bool blocks;
    };
    const std::vector<Case> cases = {
        {"toll ahead, not yet paid", {4, 2}, 5, 4, true},   {"toll ahead, paid", {4, 2}, 5, 5, false},
        {"traffic light ahead", {3, 2}, 0, 0, false},       {"toll behind the car", {0, 2}, 5, 0, false},
        {"toll under the car's tail", {1, 2}, 5, 0, false}, {"toll in another row", {4, 3}, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordsGrid g;
        g.Put(c.cell, c.need);
        g.Block({3, 2});  // vehicles on the way do not count for the toll test
        EXPECT_EQ(TollBlocks(car, g.Grid(), c.departed), c.blocks);
    }
    RecordsGrid none;
    EXPECT_FALSE(TollBlocks(car, none.Grid(), 0));
}

TEST(MechanicRecords, AdjacentMeansASharedSide) {
    const std::vector<Int2> bus{{2, 2}, {2, 3}};
    EXPECT_TRUE(Adjacent(bus, {{3, 3}}));
    EXPECT_TRUE(Adjacent({{2, 1}}, bus));
    EXPECT_FALSE(Adjacent(bus, {{3, 1}}));  // a corner only
    EXPECT_FALSE(Adjacent(bus, {{2, 5}}));
    EXPECT_FALSE(Adjacent(bus, {}));
}

TEST(MechanicRecords, ResetGaragesBringsEveryGarageBackToItsFront) {
    std::vector<std::shared_ptr<Garage>> garages{std::make_shared<Garage>(), std::make_shared<Garage>()};
    garages[0]->idx = 2;
    garages[1]->idx = 1;
    ResetGarages(garages);
    EXPECT_EQ(garages[0]->idx, 0);
    EXPECT_EQ(garages[1]->idx, 0);
}

}  // namespace
}  // namespace tarvane
