// Tests of the level recipe: the curve's landmarks, the archetypes, the invariants of every level.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <set>

#include "game/TarvaneGame.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {
namespace {

using G = TarvaneGame;

// Adds up the eight counted mechanics, so one comparison with zero shows that a recipe has none of
// them, as long as no count is negative. Obstacles and VIPs are not in the sum; a plain level has
// to check those two separately.
int Mechanics(const LevelCfg& c) {
    return c.garages + c.belts + c.ice + c.locks + c.barriers + c.fixedBays + c.tolls + c.fog;
}

TEST(LevelRecipe, LandmarksOfTheCurve) {
    // Each landmark carries its own check, so a case asserts just the fields that change at its
    // level and leaves the rest to the invariants and the pinned recipes.
    struct Case {
        int level;
        const char* what;
        std::function<void(const LevelCfg&)> check;
    };
    const Case cases[] = {
        {1, "the first level is small and plain",
         [](const LevelCfg& c) {
             EXPECT_EQ(c.target, 100);
             EXPECT_EQ(c.colors, 4);
             EXPECT_EQ(c.maxBays, 3);
             EXPECT_EQ(c.capMult, 1);
             EXPECT_FLOAT_EQ(c.mixing, 0.3f);
             EXPECT_EQ(c.shape, 0);
             EXPECT_EQ(c.obstacles, 0);
             EXPECT_EQ(Mechanics(c), 0);
             EXPECT_EQ(c.vip, 0.0f);
             EXPECT_EQ(c.mix, 0);
             EXPECT_EQ(c.arch, -1);
             EXPECT_FALSE(c.boss);
         }},
        {3, "first level with four bays", [](const LevelCfg& c) { EXPECT_EQ(c.maxBays, 4); }},
        {5, "still one seat multiplier and four bays",
         [](const LevelCfg& c) {
             EXPECT_EQ(c.target, 200);
             EXPECT_EQ(c.capMult, 1);
             EXPECT_EQ(c.maxBays, 4);
         }},
        {6, "first with double seats and five bays",
         [](const LevelCfg& c) {
             EXPECT_EQ(c.target, 225);
             EXPECT_EQ(c.capMult, 2);
             EXPECT_EQ(c.maxBays, 5);
         }},
        {10, "low point of the wave: one bay fewer; first garage",
         [](const LevelCfg& c) {
             EXPECT_EQ(c.target, 320);
             EXPECT_EQ(c.maxBays, 4);
             EXPECT_EQ(c.colors, 6);
             EXPECT_EQ(c.garages, 1);
             EXPECT_EQ(c.garageDepth, 3);
         }},
        {17, "top of the wave",
         [](const LevelCfg& c) {
             EXPECT_EQ(c.target, 700);
             EXPECT_EQ(c.maxBays, 5);
         }},
        {20, "first boss: everything in play, nothing removed",
         [](const LevelCfg& c) {
             EXPECT_TRUE(c.boss);
             EXPECT_EQ(c.target, 620);
             EXPECT_EQ(c.colors, 9);
             EXPECT_EQ(c.maxBays, 5);
             EXPECT_EQ(c.capMult, 2);
             EXPECT_GE(c.garages, 3);
             EXPECT_EQ(c.belts, 1);
             EXPECT_EQ(c.ice, 2);
             EXPECT_EQ(c.fog, 3);
             EXPECT_EQ(c.arch, int(Arch::Mixto));
         }},
        {21, "relief after the boss keeps garages and belts, halves fog",
         [](const LevelCfg& c) {
             EXPECT_FALSE(c.boss);
             // Garages, belts and fog stay out of this sum because relief does not clear them; the
             // lines below pin what remains of them.
             EXPECT_EQ(c.ice + c.locks + c.barriers + c.tolls, 0);
             EXPECT_EQ(c.fog, 1);
             EXPECT_EQ(c.garages, 3);
             EXPECT_EQ(c.belts, 1);
             EXPECT_EQ(c.arch, -1);
         }},
        {23, "no archetype before 24", [](const LevelCfg& c) { EXPECT_EQ(c.arch, -1); }},
        {24, "first archetype", [](const LevelCfg& c) { EXPECT_EQ(c.arch, ArchetypeOf(24)); }},
        {31, "relief from 24 on is Despejado",
         [](const LevelCfg& c) {
             EXPECT_EQ(c.arch, int(Arch::Despejado));
             EXPECT_EQ(c.ice + c.locks + c.barriers + c.tolls, 0);
         }},
        {37, "Maraton: longer queue, fewer colours, seats recomputed",
         [](const LevelCfg& c) {
             // The numbers below hold for this archetype alone, so a different one ends this check
             // here. ASSERT returns from the lambda only, and the loop still goes on to the next
             // landmark.
             ASSERT_EQ(c.arch, int(Arch::Maraton));
             EXPECT_EQ(c.target, 850);  // 700 + 150
             EXPECT_EQ(c.colors, 6);
             // The multiplier follows the lengthened queue: 700 seats would stay below the 761
             // where triple seats begin, while 850 lies above it. Computing it before the
             // archetype adds its 150 seats would give 2.
             EXPECT_EQ(c.capMult, 3);
             EXPECT_EQ(c.garages, 2);
             EXPECT_EQ(c.fog, 2);
         }},
        {75, "first late growth: +10 seats, fog +1, some VIPs even under Garajes",
         [](const LevelCfg& c) {
             ASSERT_EQ(c.arch, int(Arch::Garajes));
             EXPECT_EQ(c.target, 635);  // 625 + 10
             EXPECT_EQ(c.garages, 4);
             EXPECT_EQ(c.fog, 3);
             // Garajes by itself clears the VIP share and sets fog to 2, as ArchetypeEffects
             // shows. A share of 0.003 and a fog of 3 therefore mean that late growth is added
             // after the archetype; in the other order the archetype would wipe it out.
             EXPECT_FLOAT_EQ(c.vip, 0.003f);
         }},
        {1000, "a boss keeps double seats even at the 950 seat cap",
         [](const LevelCfg& c) {
             EXPECT_TRUE(c.boss);
             EXPECT_EQ(c.target, 950);
             EXPECT_EQ(c.capMult, 2);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.level) + ": " + k.what);
        k.check(Cfg(k.level));
    }
}

// Every level's recipe keeps the rules of the curve; the undefined-behaviour sanitizer also sees
// every wrapping seed here.
TEST(LevelRecipe, InvariantsOfEveryLevel) {
    // Gathers the archetypes met from level 24 on. The loop also checks that each lies in
    // 0..ArchCount-1, so a final size of ArchCount means that none is out of reach.
    std::set<int> archSeen;
    for (int L = 1; L <= 3000; L++) {
        SCOPED_TRACE(L);
        const LevelCfg c = Cfg(L);
        // Builds the recipe twice, because a recipe must depend on the level number alone. ASSERT
        // stops at the first level that differs, as the bounds below would mean little for an
        // unstable recipe.
        ASSERT_EQ(c, Cfg(L));
        EXPECT_GE(c.target, 100);
        EXPECT_LE(c.target, 950);
        EXPECT_GE(c.colors, 4);
        EXPECT_LE(c.colors, 9);
        EXPECT_GE(c.maxBays, 3);
        EXPECT_LE(c.maxBays, 5);
        // Comparing two booleans checks both directions: 761 seats or more must give triple seats,
        // and fewer must not. Bosses are the exception, so level 1000 with 950 seats keeps 2 while
        // level 1267 with the same 950 has 3.
        EXPECT_EQ(c.capMult == 3, c.target >= 761 && !c.boss);
        EXPECT_GE(c.mix, 0);
        EXPECT_LE(c.mix, 4);
        EXPECT_GE(c.vip, 0.0f);
        EXPECT_LE(c.vip, 0.16f);
        EXPECT_GE(c.mixing, 0.3f);
        EXPECT_LE(c.mixing, 0.95f);
        EXPECT_EQ(c.shape, ShapeFor(L));
        // Level 10 is a multiple of ten but not a boss; the first is 20, then 30, 40 and so on.
        EXPECT_EQ(c.boss, L >= 20 && L % 10 == 0);
        if (c.boss) {
            EXPECT_EQ(c.capMult, 2);
            EXPECT_EQ(c.arch, int(Arch::Mixto));
        }
        if (L >= 21 && L % 10 == 1) {
            EXPECT_EQ(c.ice + c.locks + c.barriers + c.tolls, 0);
        }
        // Level 20 is the one boss below 24, and it already carries Mixto, hence the exception.
        if (L < 24 && !c.boss) {
            EXPECT_EQ(c.arch, -1);
        }
        if (L >= 24) {
            EXPECT_GE(c.arch, 0);
            EXPECT_LT(c.arch, ArchCount);
            EXPECT_TRUE(ArchFeasible(c.arch, L));
            archSeen.insert(c.arch);
        }
        // This limit and the one for Candados below bind the choice of archetype, not its effects:
        // ApplyArchetype accepts Trafico at level 30 and just holds back some of its lines.
        if (L < 34) {
            EXPECT_NE(c.arch, int(Arch::Trafico));
        }
        if (L < 29) {
            EXPECT_NE(c.arch, int(Arch::Candados));
        }
        if (L >= 75) {
            EXPECT_GE(c.vip, 0.003f);
        }
    }
    EXPECT_EQ(archSeen.size(), size_t(ArchCount));
}

// Whole recipes of a few levels, computed from the rules with pcg32 apart from this code, so that a change of
// a seed, of the order of draws or of a float step shows here: the obstacle hash and the vehicle mix (12),
// the first archetype (24), a boss losing drawn mechanics (30 to 140), late growth (75, 1000), a wrapping
// archetype seed (139) and the largest level.
TEST(LevelRecipe, WholeRecipesOfPinnedLevels) {
    // Each row gives the values in the member order of LevelCfg, so a member added in the middle
    // shifts all that follow it. The last six are fog, archetype, mix, boss, VIP share and mixing:
    // level 75 ends in 3, 1, 4, false, 0.003, 0.95. Tails such as 0.049000002 are float rounding
    // and must stay, since a shortened literal can name another float.
    const std::pair<int, LevelCfg> cases[] = {
        {12, {360, 6, 4, 11, 2, 1, 1, 1, 3, 0, 0, 0, 0, 0, 0, 0, -1, 3, false, 0.0f, 0.95f}},
        {24, {425, 9, 4, 18, 2, 2, 0, 2, 4, 0, 0, 0, 0, 0, 0, 8, 7, 1, false, 0.0f, 0.95f}},
        {30, {620, 9, 5, 12, 2, 3, 1, 5, 4, 0, 0, 0, 0, 1, 0, 5, 8, 0, true, 0.033f, 0.95f}},
        {40, {620, 9, 5, 9, 2, 3, 0, 0, 4, 1, 3, 2, 0, 1, 1, 0, 8, 3, true, 0.041f, 0.95f}},
        {50, {620, 9, 5, 1, 2, 4, 0, 5, 4, 2, 4, 0, 2, 1, 1, 0, 8, 3, true, 0.049000002f, 0.95f}},
        {60, {620, 9, 5, 0, 2, 3, 1, 0, 4, 0, 0, 3, 3, 1, 2, 0, 8, 3, true, 0.056999996f, 0.95f}},
        {75, {635, 9, 5, 15, 2, 4, 0, 4, 4, 0, 0, 0, 0, 0, 0, 3, 1, 4, false, 0.003f, 0.95f}},
        {139, {750, 9, 5, 18, 2, 6, 0, 3, 4, 0, 3, 5, 0, 0, 0, 0, 4, 2, false, 0.015000001f, 0.95f}},
        {140, {620, 9, 5, 5, 2, 5, 1, 7, 4, 0, 6, 0, 0, 1, 4, 14, 8, 4, true, 0.075f, 0.95f}},
        {1000, {950, 9, 5, 16, 2, 5, 0, 0, 4, 0, 8, 0, 5, 1, 5, 14, 8, 0, true, 0.1f, 0.95f}},
        {1267, {950, 9, 5, 1, 3, 4, 0, 8, 4, 0, 0, 5, 0, 0, 0, 14, 7, 1, false, 0.1f, 0.95f}},
        {2147483647, {950, 9, 5, 9, 3, 4, 1, 0, 4, 0, 8, 0, 0, 2, 0, 0, 6, 2, false, 0.1f, 0.95f}},
    };
    for (const auto& [level, want] : cases) EXPECT_EQ(Cfg(level), want) << "level " << level;
}

// Each archetype rewrites the mechanics of a recipe; thresholds hold lines back on early levels.
TEST(LevelRecipe, ArchetypeEffects) {
    // Holds the fields that the table compares, in the order its rows use. Obstacles are missing
    // here because they are checked by a rule of their own at the end of the loop.
    struct Expect {
        int garages, belts, ice, locks, barriers, fixedBays, tolls, fog;
        float vip;
        int target, colors, capMult;
    };
    // Arch(-1) and Arch(42) lie outside the named archetypes on purpose: such a number must clear
    // the mechanics like an archetype without lines of its own, not leave the recipe untouched.
    struct Case {
        Arch arch;
        int level;
        Expect e;
    };
    // Level 100: f = 2. The start recipe has every count at 7, vip 0.05, 500 seats, 9 colours.
    const Case cases[] = {
        {Arch::Despejado, 100, {0, 0, 0, 0, 0, 0, 0, 0, 0.025f, 500, 9, 2}},
        {Arch::Garajes, 100, {5, 0, 0, 0, 0, 0, 0, 2, 0, 500, 9, 2}},
        {Arch::Cintas, 100, {1, 3, 0, 0, 0, 0, 0, 0, 0, 500, 9, 2}},
        {Arch::Hielo, 100, {0, 0, 5, 1, 0, 0, 0, 3, 0, 500, 9, 2}},
        {Arch::Candados, 100, {1, 0, 1, 4, 0, 0, 0, 0, 0, 500, 9, 2}},
        {Arch::Trafico, 100, {0, 1, 0, 0, 3, 1, 3, 0, 0, 500, 9, 2}},
        {Arch::Vip, 100, {0, 0, 1, 0, 0, 2, 0, 0, 0.09f, 500, 9, 2}},
        {Arch::Niebla, 100, {2, 0, 0, 1, 0, 0, 0, 14, 0, 500, 9, 2}},
        {Arch::Mixto, 100, {7, 7, 7, 7, 7, 7, 7, 7, 0.05f, 500, 9, 2}},
        {Arch::Maraton, 100, {2, 0, 0, 0, 0, 0, 0, 2, 0, 690, 6, 2}},
        {Arch::Pocos, 100, {0, 1, 2, 1, 0, 0, 0, 0, 0, 500, 5, 2}},
        {Arch(-1), 100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 500, 9, 2}},
        {Arch(42), 100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 500, 9, 2}},
        // Early levels: only the lines whose threshold is reached.
        {Arch::Hielo, 22, {0, 0, 3, 0, 0, 0, 0, 3, 0, 500, 9, 2}},
        {Arch::Trafico, 30, {0, 1, 0, 0, 0, 1, 0, 0, 0, 500, 9, 2}},
        {Arch::Despejado, 19, {0, 0, 0, 0, 0, 0, 0, 0, 0, 500, 9, 2}},
        {Arch::Niebla, 500, {2, 0, 0, 1, 0, 0, 0, 24, 0, 500, 9, 2}},  // f = 15
        {Arch::Maraton, 990, {2, 0, 0, 0, 0, 0, 0, 2, 0, 950, 6, 3}},  // capped at 950
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(int(k.arch)) + " at " + std::to_string(k.level));
        LevelCfg c;
        c.target = 500;
        c.colors = 9;
        c.capMult = 2;
        c.obstacles = 1;
        // Only Mixto expects a 7 in the table, so a count the archetype forgot to clear or to set
        // shows up as a leftover 7 and cannot pass for a right result.
        c.garages = c.belts = c.ice = c.locks = c.barriers = c.fixedBays = c.tolls = c.fog = 7;
        c.vip = 0.05f;
        // ApplyArchetype takes no archetype argument and reads it from the recipe, so this must be
        // set before the call.
        c.arch = int(k.arch);
        ApplyArchetype(c, k.level);
        // The order must match the members of Expect. Most of them are ints, so two swapped
        // entries would still compile and blame the wrong mechanic.
        const Expect got{c.garages, c.belts, c.ice, c.locks,  c.barriers, c.fixedBays,
                         c.tolls,   c.fog,   c.vip, c.target, c.colors,   c.capMult};
        EXPECT_EQ(got.garages, k.e.garages);
        EXPECT_EQ(got.belts, k.e.belts);
        EXPECT_EQ(got.ice, k.e.ice);
        EXPECT_EQ(got.locks, k.e.locks);
        EXPECT_EQ(got.barriers, k.e.barriers);
        EXPECT_EQ(got.fixedBays, k.e.fixedBays);
        EXPECT_EQ(got.tolls, k.e.tolls);
        EXPECT_EQ(got.fog, k.e.fog);
        EXPECT_FLOAT_EQ(got.vip, k.e.vip);
        EXPECT_EQ(got.target, k.e.target);
        EXPECT_EQ(got.colors, k.e.colors);
        EXPECT_EQ(got.capMult, k.e.capMult);
        // Despejado adds one obstacle to the starting one even at level 19, where its other lines
        // are still held back; the rest must leave obstacles alone.
        EXPECT_EQ(c.obstacles, k.arch == Arch::Despejado ? 2 : 1);
    }
}

TEST(LevelRecipe, ArchetypeChoice) {
    // The walk moves on past archetypes not yet allowed, and past the previous level's raw pick.
    for (int L = 24; L <= 400; L++) {
        SCOPED_TRACE(L);
        const int a = ArchetypeOf(L);
        EXPECT_TRUE(ArchFeasible(a, L));
        const int pick = ArchPick(L);
        EXPECT_TRUE(ArchFeasible(pick, L));
        // The comparison is with the raw pick of the level before, not with its final archetype.
        // Neighbours can therefore still match: raw picks 3, 3, 4 give 4 for the second level,
        // moved on from 3, and 4 again for the third, if 4 is allowed there. At level 24 this also
        // asks for the raw pick of 23.
        if (pick != ArchPick(L - 1)) {
            EXPECT_EQ(a, pick);
        } else {
            // The modulo wraps from the last archetype to 0. The walk below always ends, because
            // Despejado, Mixto, Maraton and Pocos have no minimum level.
            int next = (pick + 1) % ArchCount;
            while (!ArchFeasible(next, L)) next = (next + 1) % ArchCount;
            EXPECT_EQ(a, next);
        }
    }
    EXPECT_FALSE(ArchFeasible(int(Arch::Trafico), 33));
    EXPECT_TRUE(ArchFeasible(int(Arch::Trafico), 34));
    EXPECT_TRUE(ArchFeasible(int(Arch::Pocos), 1));
    // A number that names no archetype has no threshold, so it counts as allowed; callers must
    // check the range themselves.
    EXPECT_TRUE(ArchFeasible(99, 1));
    // The archetypes of any level stay feasible whatever number they are asked about.
    for (Arch a : {Arch::Despejado, Arch::Mixto, Arch::Maraton, Arch::Pocos})
        EXPECT_TRUE(ArchFeasible(int(a), 0));
    EXPECT_TRUE(ArchFeasible(-1, -7));
    EXPECT_STREQ(ArchNameOf(int(Arch::Hielo)), "Congelado");
    EXPECT_STREQ(ArchNameOf(int(Arch::Pocos)), "Pocos colores");
    // The name of no archetype must be an empty string and not null, since EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(ArchNameOf(-1), "");
}

TEST(LevelRecipe, SeededHelpersAreReproducibleAndSpread) {
    std::set<int> hashes, mixes;
    for (int L = 1; L <= 500; L++) {
        const float h = Hash01(L, 5);
        EXPECT_EQ(h, Hash01(L, 5));
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        hashes.insert(int(h * 10000));
        const int m = MixFor(L);
        EXPECT_EQ(m, MixFor(L));
        mixes.insert(m);
    }
    // Each hash falls into one of 10000 steps. 500 evenly spread values would fill about 488 of
    // them after chance collisions, so 400 leaves room for luck but fails a hash that clusters.
    EXPECT_GT(hashes.size(), 400u);
    EXPECT_NE(Hash01(100, 5), Hash01(100, 6));
    EXPECT_EQ(mixes, (std::set<int>{0, 1, 2, 3, 4}));
    // Seeds of very large levels wrap instead of overflowing.
    EXPECT_EQ(Hash01(2147483647, 2147483647), Hash01(2147483647, 2147483647));
}

TEST(LevelRecipe, DifficultyAndRating) {
    // Seats count one point per 120, which gives 0.83 for 100 seats, and the four colours give the
    // other 2 points, half a point each.
    EXPECT_FLOAT_EQ(DifficultyOf(Cfg(1)), 100.0f / 120.0f + 2.0f);
    LevelCfg c;
    c.target = 240;
    c.colors = 2;
    c.garages = 1;
    c.belts = 1;
    c.ice = 1;
    c.locks = 1;
    c.barriers = 1;
    c.tolls = 1;
    c.fixedBays = 1;
    c.vip = 0.01f;
    c.fog = 4;
    c.obstacles = 5;
    c.boss = true;
    // 2 + 1 + 0.7 + 1.2 + 0.6 + 1 + 1.6 + 1.2 + 1.5 + 1 + 1 + 2
    EXPECT_NEAR(DifficultyOf(c), 14.8f, 1e-4f);
    // The pairs sit on both sides of the limits: 4.5, 9 and 22 already belong to the higher
    // rating, and 5 has no upper end.
    const std::pair<float, int> ratings[] = {{0.0f, 1},  {4.49f, 1},  {4.5f, 2},  {8.99f, 2}, {9.0f, 3},
                                             {15.0f, 4}, {21.99f, 4}, {22.0f, 5}, {100.0f, 5}};
    for (auto [d, r] : ratings) EXPECT_EQ(RatingOf(d), r) << d;
}

TEST(LevelRecipe, DailyEffectiveLevel) {
    std::set<int> seen;
    using namespace std::chrono;
    // Stepping in sys_days lets the calendar handle month ends, and the excluded end date keeps
    // the range to the 365 days of 2026.
    for (sys_days d = sys_days{2026y / January / 1}; d < sys_days{2027y / January / 1}; d += days{1}) {
        const year_month_day ymd{d};
        // Packs the date into decimal digits: 1 March 2026 becomes 2026 * 10000 + 3 * 100 + 1 =
        // 20260301. The same form keys the dailies wherever a date is passed as an int.
        const int key = int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 + int(unsigned(ymd.day()));
        const int eff = DailyEffLevelFor(key);
        EXPECT_EQ(eff, DailyEffLevelFor(key));
        EXPECT_GE(eff, 6);
        EXPECT_LE(eff, 29);
        seen.insert(eff);
    }
    // The band 6..29 has 24 levels; more than 15 of them must occur within the year, so a seed
    // that barely varies with the date fails.
    EXPECT_GT(seen.size(), 15u);
}

TEST(LevelRecipe, EffectiveLevelFollowsTheDailyFlag) {
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    // Both levels are set and differ, so the flag alone decides which one is returned, and
    // switching it does not need the other value to be changed.
    game.level = 57;
    game.dailyEffLevel = 12;
    game.daily = false;
    EXPECT_EQ(game.EffLevel(), 57);
    game.daily = true;
    EXPECT_EQ(game.EffLevel(), 12);
}

TEST(LevelRecipe, LevelsBelowOneReadAsLevelOne) {
    EXPECT_EQ(Cfg(0), Cfg(1));
    EXPECT_EQ(Cfg(-5), Cfg(1));
    // ShapeFor is also called apart from Cfg, so it has to treat levels below one as level 1 by
    // itself.
    EXPECT_EQ(ShapeFor(0), ShapeFor(1));
}

}  // namespace
}  // namespace tarvane
