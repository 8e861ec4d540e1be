// Tests of mechanic placement: what generated levels carry, and the conversions' corner cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "LevelFixture.h"
#include "platform/Log.h"

namespace tarvane {
namespace {

// Counts grid steps, so 1 means two cells share a side and diagonal neighbours are 2 apart.
int Manhattan(Int2 a, Int2 b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

// Every mechanic rule placement promises, checked on the levels that carry mechanics.
TEST(MechanicPlacement, GeneratedLevelsKeepTheMechanicRules) {
    LogSink old = SetLogSink([](const std::string&) {});
    HeadlessPlatform platform;
    TarvaneGame g{platform};
    int seen[6] = {};  // belts, vertical belts, barriers, garages, frozen, chains
    // Steps of 3 give 131 levels. They all run on the same game object, so whatever one NewLevel
    // left behind would be checked against the next level's rules.
    for (int level = 10; level <= 400; level += 3) {
        SCOPED_TRACE(level);
        g.level = level;
        g.NewLevel(g.EffLevel());
        ASSERT_TRUE(g.genOk);
        const LevelCfg c = Cfg(level);
        // Holds the cells of the belts already checked on this level, and after the belt loop
        // those of all its belts, which the ice check below needs.
        std::vector<Int2> beltCells;
        for (const auto& b : g.board.belts) {
            ++seen[0];
            seen[1] += b->vertical;
            EXPECT_TRUE(b->m >= 4 && b->m <= 6);
            if (b->vertical) {
                EXPECT_TRUE(level > 47 && g.board.rows >= 6);
            }
            int riders = 0;
            for (int s = 0; s < b->m; ++s) {
                const Int2 cell = BeltCell(*b, s);
                EXPECT_TRUE(g.board.InMask(cell.x, cell.y));
                EXPECT_EQ(std::count(g.board.obstacleCells.begin(), g.board.obstacleCells.end(), cell), 0);
                for (const Int2& o : beltCells) {
                    EXPECT_GE(Manhattan(o, cell), 2);
                }
                // Slot and rider must point at each other, and the rider covers exactly its slot's
                // cell and faces the belt's exit.
                if (Vehicle* v = b->slots[size_t(s)]) {
                    ++riders;
                    EXPECT_EQ(v->belt, b.get());
                    EXPECT_EQ(v->slot, s);
                    EXPECT_EQ(v->cells, std::vector<Int2>{cell});
                    EXPECT_EQ(v->dir, b->exitDir);
                }
            }
            // Added only after the belt's own checks: neighbouring cells of one belt are 1 apart
            // and would fail the spacing of 2 meant for different belts.
            for (int s = 0; s < b->m; ++s) beltCells.push_back(BeltCell(*b, s));
            // Two slots stay empty: 4, 5 or 6 slots carry 2, 3 or 4 riders.
            EXPECT_EQ(riders, std::max(b->m - 2, 2));
        }
        for (const auto& b : g.board.barriers) {
            ++seen[2];
            // Strict bounds on all four sides keep barriers off the outer ring of the grid.
            EXPECT_TRUE(b->cell.x > 0 && b->cell.y > 0 && b->cell.x < g.board.cols - 1 && b->cell.y < g.board.rows - 1);
            for (const auto& o : g.board.barriers)
                if (o != b) {
                    EXPECT_GE(Manhattan(o->cell, b->cell), 3);
                }
            if (b->need > 0) {
                // The upper bound grows with the level and stops at level 72: level 10 allows 4 to
                // 8, level 100 allows 4 to 14. A need of 0 skips the range.
                EXPECT_TRUE(b->need >= 4 && b->need < std::min(level / 12, 6) + 9) << b->need;
            }
            EXPECT_TRUE(b->phase >= 0 && b->phase <= 5);
            EXPECT_EQ(g.board.occ[size_t(g.board.Idx(b->cell))], nullptr);
        }
        for (const auto& gar : g.board.garages) {
            ++seen[3];
            // All vehicles of a garage share its one cell. Only the first is visible and stands in
            // the grid; the rest wait hidden and must be of type 0 or 1.
            EXPECT_TRUE(int(gar->items.size()) >= 2 && int(gar->items.size()) <= c.garageDepth);
            for (size_t i = 0; i < gar->items.size(); ++i) {
                const Vehicle* v = gar->items[i];
                EXPECT_EQ(v->garage, gar.get());
                EXPECT_EQ(v->hidden, i > 0);
                EXPECT_EQ(v->cells, std::vector<Int2>{gar->cell});
                EXPECT_EQ(v->dir, gar->dir);
                if (i > 0) {
                    EXPECT_LE(v->type, 1);
                }
            }
            EXPECT_EQ(g.board.occ[size_t(g.board.Idx(gar->cell))], gar->items[0]);
        }
        for (const auto& v : g.board.vehicles) {
            if (v->hidden) {
                // A hidden vehicle has cells, yet the grid must not point to it, since its cell
                // belongs to the garage's front vehicle.
                EXPECT_EQ(std::count(g.board.occ.begin(), g.board.occ.end(), v.get()), 0);
            }
            if (v->frozen) {
                ++seen[4];
                EXPECT_TRUE(!v->belt && !v->garage && v->len < 4);
                for (const Int2& c : v->cells)
                    for (const Int2& b : beltCells) {
                        // Stricter than the spacing between belts: a diagonal neighbour, at
                        // distance 2 there, is already too close here.
                        EXPECT_FALSE(std::abs(c.x - b.x) <= 1 && std::abs(c.y - b.y) <= 1);
                    }
            }
            if (v->lockedBy) {
                ++seen[5];
                EXPECT_TRUE(!v->belt && !v->garage && !v->hidden);
                EXPECT_EQ(v->lockedBy->lockedBy, nullptr);  // a key is never chained itself
                for (const auto& w : g.board.vehicles)
                    if (w != v) {
                        // Unchained vehicles hold null and cannot match, because the key compared
                        // here is never null.
                        EXPECT_NE(w->lockedBy, v->lockedBy);
                    }  // one chained vehicle per key
            }
            if (v->mystery) {
                EXPECT_FALSE(v->hidden);
            }
        }
        for (int color : g.board.fixedBayColors) {
            int n = 0;
            // Hidden garage vehicles count too, as they are in the same list.
            for (const auto& v : g.board.vehicles) n += v->color == color;
            EXPECT_GE(n, 3);
        }
    }
    // The checks above pass trivially on empty lists, so each mechanic must have turned up at
    // least once.
    for (int k = 0; k < 6; ++k) {
        EXPECT_GT(seen[k], 0) << "no level carried mechanic " << k;
    }
    SetLogSink(old);
}

TEST(MechanicPlacement, LocksNeedTwoCandidates) {
    HandLot two(4, 4);
    two.Add(1, 2, {0, 0}, 0);
    two.Add(1, 2, {3, 3}, 0);
    two.game.ConvertLocks(two.specs, 3);
    // Of two vehicles one becomes the key and the other is chained, so exactly one chain results
    // although 3 is passed. Either may be the chained one.
    EXPECT_EQ(int(!!two.specs[0]->lockedBy) + int(!!two.specs[1]->lockedBy), 1);

    HandLot one(4, 4);
    one.Add(1, 2, {0, 0}, 0);
    one.game.ConvertLocks(one.specs, 3);
    EXPECT_EQ(one.specs[0]->lockedBy, nullptr);
}

TEST(MechanicPlacement, ReservedBaysOnlyForColoursWithThreeVehicles) {
    HandLot lot(4, 4);
    for (int i = 0; i < 8; ++i) lot.Add(0, 2, {i % 4, i / 4}, i % 4);  // two of each colour
    lot.game.PickFixedColors(lot.specs, 2, 4);
    EXPECT_TRUE(lot.game.board.fixedBayColors.empty());
    // The ninth vehicle lifts colour 2 from two to three, which makes it the only colour that
    // qualifies.
    lot.Add(0, 2, {0, 2}, 2);
    lot.game.PickFixedColors(lot.specs, 2, 4);
    EXPECT_EQ(lot.game.board.fixedBayColors, std::vector<int>{2});
}

TEST(MechanicPlacement, ShortGridsGetNoVerticalBeltAndNoOrientationDraw) {
    // On a grid of five rows the belt drawn with vertical belts allowed is the one drawn without.
    auto place = [](bool allowVertical) {
        // Each call builds a fresh lot with the same seed, so both runs start from the same random
        // state.
        HandLot lot(9, 5, 77);
        lot.game.PlaceBelts(1, allowVertical);
        EXPECT_EQ(lot.game.board.belts.size(), 1u);
        const Belt& b = *lot.game.board.belts[0];
        // The last entry is the next random number. Had one run made an extra draw, it would
        // differ even if the belts came out alike.
        return std::vector<int>{
            b.xa, b.y, b.m, b.step, int(b.vertical), int(lot.game.levelRng.NextU32() & 0xffff)};
    };
    const auto with = place(true);
    EXPECT_EQ(with, place(false));
    // Entry 4 is the vertical flag; equality alone would also hold if both belts were vertical.
    EXPECT_EQ(with[4], 0);
}

}  // namespace
}  // namespace tarvane
