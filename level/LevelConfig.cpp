// LevelConfig: the difficulty curve that turns an effective level into its recipe.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Generation arithmetic is 32-bit and wraps the same way on every build.
int32_t Wrap(int64_t v) {
    // Keeps the low 32 bits, so 2147483648 becomes -2147483648.
    return int32_t(uint32_t(uint64_t(v)));
}
int32_t MulAdd(int32_t a, int32_t b, int32_t c) {
    // Multiplies unsigned because signed overflow is undefined. Level 200 * 15485863 + 17 is
    // 3097172617, past the signed range, and wraps to -1197794679.
    return int32_t(uint32_t(a) * uint32_t(b) + uint32_t(c));
}

// Nearest integer, halves to the even neighbour, taken in double.
int32_t Nearest(float x) {
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4. std::round would give 3
    // for the first and shift targets and obstacle counts.
    return int32_t(std::nearbyint(double(x)));
}

int32_t CapMultFor(int32_t target) {
    // Up to 220 passengers give 1, 221 to 760 give 2, and more give 3.
    return target < 221 ? 1 : (target >= 761 ? 3 : 2);
}

}  // namespace

int DailyEffLevelFor(int dateKey) {
    // The date key is the only seed, so a date keeps its level, from 6 to 29.
    Rng rng(dateKey);
    return 6 + rng.Next(0, 24);
}

// ---- Base curves ----

int ObstacleCount(int L) {
    // Each band restarts below the end of the one before: level 14 has 3 and level 15 has 2, level
    // 25 has 4 and level 26 has 3. The last band stops at 6, from level 44.
    if (L < 8) return 0;
    if (L <= 14) return (L - 8) / 3 + 1;
    if (L <= 25) return (L - 15) / 4 + 2;
    return std::min((L - 26) / 6, 3) + 3;
}

int ObstacleKind(int L) {
    return (L / 4) % 2;
}

int GarageCount(int L) {
    // Every fifth level (14, 19, 24) goes without garages. Otherwise the count rises from 1 at
    // level 10 to 5 at level 30 and stays there.
    if (L < 10 || L % 5 == 4) return 0;
    return L < 35 ? (L - 10) / 5 + 1 : 5;
}

int GarageDepth(int L) {
    return L < 20 ? 3 : 4;
}

int BeltCount(int L) {
    if (L < 16 || L % 4 == 3) return 0;
    return L < 45 ? 1 : 2;
}

int IceCount(int L) {
    // Multiples of 6 have no ice. Level 22 has 1 and level 31 has (31 - 22) / 8 + 1 = 2.
    if (L < 22 || L % 6 == 0) return 0;
    return L < 54 ? (L - 22) / 8 + 1 : 4;
}

int LockCount(int L) {
    if (L < 29 || L % 7 == 0) return 0;
    return L < 59 ? (L - 29) / 10 + 1 : 3;
}

int BarrierCount(int L) {
    if (L < 34 || L % 4 == 1) return 0;
    return L < 70 ? (L - 34) / 12 + 1 : 3;
}

int FixedBayCount(int L) {
    if (L < 24 || L % 5 == 0) return 0;
    return L < 40 ? 1 : 2;
}

float VipRate(int L) {
    // Starts at 0.025 on level 20 and reaches the 0.06 ceiling at level 64.
    if (L < 20) return 0;
    float step = 0.0008f * float(L - 20);
    return std::min(0.025f + step, 0.06f);
}

int TollCount(int L) {
    if (L < 38 || L % 5 == 1) return 0;
    return L < 80 ? (L - 38) / 14 + 1 : 3;
}

int FogCount(int L) {
    // Grows by one every five levels from 2 at level 14, up to 10 from level 54, with every fourth
    // level left out.
    if (L < 14 || L % 4 == 3) return 0;
    return std::min((L - 14) / 5, 8) + 2;
}

// ---- Seeded helpers ----

float Hash01(int L, int salt) {
    // The salt gives one level several separate values. Level 12 with salt 5 seeds 523645 + 95059
    // = 618704. The result moves in steps of 0.0001 and stays below 1.
    Rng rng(Wrap(int64_t(MulAdd(salt, 104729, 0)) + int64_t(MulAdd(L, 7919, 31))));
    return float(rng.Next(0, 10000)) / 10000.0f;
}

int MixFor(int L) {
    Rng rng(MulAdd(L, 131, 7));
    // Of the ten draws, three give mix 0, one gives mix 2, and mixes 1, 3 and 4 get two each.
    int r = rng.Next(0, 10);
    if (r <= 2) return 0;
    if (r <= 4) return 1;
    if (r == 5) return 2;
    if (r <= 7) return 3;
    return 4;
}

// ---- Archetypes ----

bool ArchFeasible(int a, int L) {
    // Unknown numbers and the archetypes of any level (lowest level 1) are always allowed.
    if (a < 0 || a >= ArchCount || ArchMinLevel[size_t(a)] <= 1) return true;
    return L >= ArchMinLevel[size_t(a)];
}

int ArchPick(int L) {
    // Weighted draw seeded by the level alone, so asking again for the same level gives the same
    // answer. ArchetypeOf depends on that when it looks at the level before.
    Rng rng(MulAdd(L, 15485863, 17));
    int total = 0;
    for (int w : ArchWeight) total += w;
    for (int tries = 0; tries < 20; tries++) {
        int r = rng.Next(0, total);
        int a = 0;
        // Walks the weights, taking each off the draw until the rest fits. With weights 3, 2 and
        // 5, a draw of 4 passes the first, leaves 1 and stops at the second. The bound on a keeps
        // the index inside the table.
        while (a < ArchCount - 1 && r >= ArchWeight[size_t(a)]) {
            r -= ArchWeight[size_t(a)];
            a++;
        }
        // An archetype not yet open at this level costs a try and is drawn again. After 20 misses
        // the mixed one is used.
        if (ArchFeasible(a, L)) return a;
    }
    return int(Arch::Mixto);
}

int ArchetypeOf(int L) {
    // The comparison uses the previous level's raw pick, not its final archetype, which avoids
    // recursing down through the levels. The walk that follows ends only at an archetype open at
    // L, so at least one must be.
    int a = ArchPick(L);
    // Two levels in a row never share the raw pick; the walk below may still land on it.
    if (L >= 25 && a == ArchPick(L - 1)) a = (a + 1) % ArchCount;
    while (!ArchFeasible(a, L)) a = (a + 1) % ArchCount;
    return a;
}

void ApplyArchetype(LevelCfg& c, int L) {
    // Late-game step: 0 up to level 53, 1 from 54, 2 from 84.
    const int f = std::max(0, (L - 24) / 30);
    // Copied before the counts are cleared, because some archetypes read the base values back.
    // Target, colours, obstacles, bays and garage depth are not cleared and carry over unless a
    // case changes them.
    const LevelCfg before = c;
    c.garages = c.belts = c.ice = c.locks = c.barriers = c.fixedBays = c.tolls = c.fog = 0;
    c.vip = 0;
    // Cfg comes here from level 24 on, so on that path only the guards above 24 can fail. A
    // mechanic whose guard fails stays at 0.
    switch (Arch(c.arch)) {
        case Arch::Despejado:
            c.obstacles = std::max(c.obstacles, 2);
            if (L >= 20) c.vip = before.vip * 0.5f;
            break;
        case Arch::Garajes:
            if (L >= 10) c.garages = std::min(f, 5) + 3;
            if (L >= 14) c.fog = 2;
            break;
        case Arch::Cintas:
            if (L >= 16) c.belts = f >= 2 ? 3 : 2;
            if (L >= 10) c.garages = 1;
            break;
        case Arch::Hielo:
            if (L >= 22) c.ice = std::min(f, 6) + 3;
            if (L >= 14) c.fog = 3;
            if (L >= 29) c.locks = 1;
            break;
        case Arch::Candados:
            if (L >= 29) c.locks = std::min(f, 4) + 2;
            if (L >= 22) c.ice = 1;
            if (L >= 10) c.garages = 1;
            break;
        case Arch::Trafico: {
            const int t = std::min(f / 2, 3) + 2;
            if (L >= 34) c.barriers = t;
            if (L >= 38) c.tolls = t;
            if (L >= 24) c.fixedBays = 1;
            if (L >= 16) c.belts = 1;
            break;
        }
        case Arch::Vip:
            // From level 75 the late scaling in Cfg holds the rate to 0.1, below the ceiling used
            // here.
            if (L >= 20) c.vip = std::min(0.07f + 0.01f * float(f), 0.16f);
            if (L >= 24) c.fixedBays = 2;
            if (L >= 22) c.ice = 1;
            break;
        case Arch::Niebla:
            // Rises 8, 11, 14 and so on with f. The late scaling in Cfg later cuts anything above
            // 14 back to 14.
            if (L >= 14) c.fog = f <= 5 ? 3 * f + 8 : 24;
            if (L >= 10) c.garages = 2;
            if (L >= 29) c.locks = 1;
            break;
        case Arch::Mixto:
            c.garages = before.garages;
            c.belts = before.belts;
            c.ice = before.ice;
            c.locks = before.locks;
            c.barriers = before.barriers;
            c.fixedBays = before.fixedBays;
            c.tolls = before.tolls;
            c.fog = before.fog;
            c.vip = before.vip;
            break;
        case Arch::Maraton:
            c.target = std::min(Wrap(int64_t(c.target) + 150 + int64_t(20) * f), 950);
            c.colors = std::min(c.colors, 6);
            // The multiplier follows the raised target: 620 + 150 = 770 passes 761 and moves from
            // 2 to 3.
            c.capMult = CapMultFor(c.target);
            if (L >= 10) c.garages = 2;
            if (L >= 14) c.fog = 2;
            break;
        case Arch::Pocos:
            c.colors = std::min(c.colors, 5);
            if (L >= 22) c.ice = 2;
            if (L >= 16) c.belts = 1;
            if (L >= 29) c.locks = 1;
            break;
        default:
            break;  // no archetype: the counts stay at 0
    }
}

// ---- The recipe ----

LevelCfg Cfg(int L) {
    if (L < 1) L = 1;
    LevelCfg c;

    // 1. Passenger wave: rises over ten levels while its floor creeps up every ten.
    float w = 0;
    if (L <= 9) {
        c.target = 25 * L + 75;
    } else {
        // Integer division, so the floor rises by 0.01 once every ten levels, while the remainder
        // picks the place in the wave.
        float rise = 0.01f * float((L - 10) / 10);
        w = std::clamp(rise + TargetWave[size_t((L - 10) % 10)], 0.0f, 1.0f);
        float scaled = w * 400.0f;
        // Dividing by 5 before rounding keeps the target a multiple of 5, between 300 and 700. A
        // wave of 0.33 gives 132, then 26.4, then 26, for a target of 430.
        scaled = scaled / 5.0f;
        c.target = 300 + 5 * Nearest(scaled);
    }

    // 2. Late growth.
    const int g = std::max(0, (L - 60) / 15);
    c.target = std::min(Wrap(int64_t(c.target) + int64_t(10) * g), 950);

    // 3-7. Colours, seat multiplier, bays (a low point of the wave has one fewer), mixing, shape.
    c.colors = std::min(int(Palette.size()), (L - 1) / 4 + 4);
    // Read after the late growth, so the seats match the final base target.
    c.capMult = CapMultFor(c.target);
    // The first match wins. The low-wave test has to precede the level 6 test, which would
    // otherwise give those levels 5 bays. It asks for level 10 because w is still 0 below that.
    if (L <= 2)
        c.maxBays = 3;
    else if (L >= 10 && w < 0.4f)
        c.maxBays = 4;
    else if (L >= 6)
        c.maxBays = 5;
    else
        c.maxBays = 4;
    float mixing = 0.06f * float(L - 1);
    // Starts at 0.3 on level 1 and reaches 0.95 at level 12.
    c.mixing = std::clamp(0.3f + mixing, 0.3f, 0.95f);
    c.shape = ShapeFor(L);

    // 8-9. Obstacles (scaled by a per-level hash from level 12) and the base curves.
    c.obstacles = ObstacleCount(L);
    if (L >= 12) {
        // Keeps between 30 % and just under 100 % of the base count. A hash of 0.5 on a base of 5
        // gives 0.65 * 5 = 3.25, so 3 obstacles.
        float k = 0.7f * Hash01(L, 5);
        k = 0.3f + k;
        k = k * float(ObstacleCount(L));
        c.obstacles = Nearest(k);
    }
    c.obsKind = ObstacleKind(L);
    c.garages = GarageCount(L);
    c.garageDepth = GarageDepth(L);
    c.belts = BeltCount(L);
    c.ice = IceCount(L);
    c.locks = LockCount(L);
    c.barriers = BarrierCount(L);
    c.fixedBays = FixedBayCount(L);
    c.vip = VipRate(L);
    c.tolls = TollCount(L);
    c.fog = FogCount(L);

    // 10. Boss levels, every ten levels from 20.
    c.boss = L >= 20 && L % 10 == 0;
    // The floors fill gaps the base curves leave on boss levels: FixedBayCount is 0 on every
    // multiple of 5, and IceCount is 0 at level 30.
    if (c.boss) {
        c.target = std::max(c.target, 620);
        c.garages = std::max(c.garages, 3);
        c.colors = int(Palette.size());
        c.maxBays = 5;
        c.belts = std::max(c.belts, 1);
        c.ice = std::max(c.ice, 2);
        // Fixed for bosses, whatever their target.
        c.capMult = 2;
        c.fog = std::max(c.fog, 3);
        if (L >= 30) {
            c.locks = std::max(c.locks, 1);
            c.barriers = std::max(c.barriers, L >= 40 ? 1 : 0);
            c.fixedBays = std::max(c.fixedBays, 1);
            c.vip = std::max(c.vip, 0.03f);
        }
        if (L >= 50) c.tolls = std::max(c.tolls, 1);
    }

    // 11-12. Vehicle mix and archetype; a boss mixes everything but drops a few mechanics.
    c.arch = -1;
    c.mix = L >= 12 ? MixFor(L) : 0;
    if (c.boss) {
        c.arch = int(Arch::Mixto);
        if (L >= 30) {
            Rng rng(MulAdd(L, 3571, 5));
            const int n = 3 + rng.Next(0, 2);
            int32_t* counts[8] = {&c.garages,  &c.belts, &c.ice,       &c.locks,
                                  &c.barriers, &c.tolls, &c.fixedBays, &c.fog};
            // Draws may hit the same mechanic twice, so 3 or 4 draws clear between one and four of
            // them. This comes after the boss floors, which would otherwise raise them again.
            for (int i = 0; i < n; i++) *counts[rng.Next(0, 8)] = 0;
        }
    } else if (L >= 24) {
        c.arch = ArchetypeOf(L);
        // Needs c.arch set, and runs before the late scaling so that growth applies to the
        // archetype's own counts.
        ApplyArchetype(c, L);
    }

    // 13. Late scaling: mechanics present grow slowly, and every level gets some VIPs.
    if (g > 0) {
        auto grow = [](int32_t& count, int by, int cap) {
            // A count of 0 stays 0, so mechanics removed above do not return. The cap also lowers
            // a count that is already over it.
            if (count > 0) count = std::min(Wrap(int64_t(count) + by), cap);
        };
        grow(c.garages, g / 2, 8);
        grow(c.ice, g / 2, 8);
        grow(c.locks, g / 3, 5);
        grow(c.barriers, g / 3, 5);
        grow(c.tolls, g / 3, 5);
        grow(c.fog, g, 14);
        float vip = 0.003f * float(g);
        // Added even where the rate was 0: level 75 then gets 0.003.
        c.vip = std::min(c.vip + vip, 0.1f);
    }

    // 14. Relief level right after a boss: the hard mechanics go, fog halves.
    if (L >= 21 && L % 10 == 1) {
        // Comes last, so no earlier step can bring these back. Garages, belts, reserved bays and
        // VIPs keep their values, and the archetype set below is only a label, since
        // ApplyArchetype does not run again.
        c.ice = c.locks = c.barriers = c.tolls = 0;
        c.fog = c.fog / 2;
        if (L >= 24) c.arch = int(Arch::Despejado);
    }
    return c;
}

// ---- Difficulty ----

float DifficultyOf(const LevelCfg& c) {
    // A weighted sum. A target of 100 with 4 colours and nothing else gives 0.83 + 2 = 2.83. VIPs
    // add a flat 1.5 at whatever rate.
    float d = float(c.target) / 120.0f;
    d = d + 0.5f * float(c.colors);
    d = d + 0.7f * float(c.garages);
    d = d + 1.2f * float(c.belts);
    d = d + 0.6f * float(c.ice);
    d = d + float(c.locks);
    d = d + 0.8f * float(c.barriers + c.tolls);
    d = d + 1.2f * float(c.fixedBays);
    d = d + (c.vip > 0 ? 1.5f : 0.0f);
    d = d + 0.25f * float(c.fog);
    d = d + 0.2f * float(c.obstacles);
    d = d + (c.boss ? 2.0f : 0.0f);
    return d;
}

int RatingOf(float d) {
    // One point for each threshold reached, from 1 to 5. A value equal to a threshold counts, so
    // 9.0 rates 3.
    int rating = 1;
    for (float threshold : {4.5f, 9.0f, 15.0f, 22.0f})
        if (d >= threshold) rating++;
    return rating;
}

}  // namespace tarvane
