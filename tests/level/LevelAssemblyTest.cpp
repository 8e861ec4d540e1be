// Tests of level assembly: determinism, the packing, the plan's meaning, attempts and failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "LevelFixture.h"
#include "level/BoardGenerator.h"
#include "platform/Log.h"

namespace tarvane {
namespace {

// Collects the diagnostic lines while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    LogSink old;
    LogCapture() {
        old = SetLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { SetLogSink(old); }
};

struct Assembly : ::testing::Test {
    LogCapture log;
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    void Build(int level) {
        game.level = level;
        game.daily = false;
        game.NewLevel(game.EffLevel());
    }
};

TEST_F(Assembly, ALevelIsTheSameOnEveryBuildWhateverCameBefore) {
    for (int level : {1, 9, 20, 57, 113, 248}) {
        SCOPED_TRACE(level);
        Build(level);
        const std::string first = Picture(game);
        // Another level in between (with another vehicle mix and recipe), then the same again.
        Build(level + 37);
        Build(level);
        EXPECT_EQ(Picture(game), first);
        HeadlessPlatform other;
        TarvaneGame fresh{other};
        fresh.level = level;
        fresh.NewLevel(fresh.EffLevel());
        EXPECT_EQ(Picture(fresh), first);
    }
}

TEST_F(Assembly, DailyDatesOnOneEffectiveLevelGiveDifferentLevels) {
    // Two dates of the same month whose daily challenge lands on the same effective level.
    std::map<int, int> firstDate;
    int a = 0, b = 0;
    for (int day = 1; day <= 28 && !b; ++day) {
        const int key = 20260300 + day;
        const int eff = DailyEffLevelFor(key);
        if (firstDate.count(eff)) {
            a = firstDate[eff];
            b = key;
        } else {
            firstDate[eff] = key;
        }
    }
    ASSERT_NE(b, 0);
    std::string pictures[2];
    int i = 0;
    for (int key : {a, b}) {
        platform.GetClock().SetLocal({key / 10000, key / 100 % 100, key % 100, 12, 0, 0});
        game.daily = true;
        game.dailyEffLevel = DailyEffLevelFor(key);
        game.NewLevel(game.EffLevel());
        ASSERT_TRUE(game.genOk);
        pictures[i++] = Picture(game);
    }
    EXPECT_NE(pictures[0], pictures[1]);
}

// Replays the queue with the plan's sends: each vehicle goes to a bay when planAt passengers have
// boarded, every passenger finds a vehicle of its colour with room, and every vehicle leaves full.
void ExpectPlanReplays(const TarvaneGame& g) {
    std::map<const Vehicle*, int> filled;
    std::vector<const Vehicle*> atBays;
    size_t next = 0;
    for (size_t k = 0; k <= g.queue.size(); ++k) {
        while (next < g.board.plan.size() && g.board.plan[next]->planAt == int(k)) atBays.push_back(g.board.plan[next++].get());
        if (k == g.queue.size()) break;
        const Passenger& p = *g.queue[k];
        const int seats = p.vip ? 2 : 1;
        const Vehicle* best = nullptr;
        for (const Vehicle* v : atBays)
            if (v->color == p.color && v->cap - filled[v] >= seats && (!best || filled[v] > filled[best]))
                best = v;
        ASSERT_NE(best, nullptr) << "passenger " << k << " has no vehicle";
        filled[best] += seats;
        if (filled[best] == best->cap) std::erase(atBays, best);
    }
    EXPECT_EQ(next, g.board.plan.size());
    EXPECT_TRUE(atBays.empty());
}

TEST_F(Assembly, ThePlanIsASolvedGame) {
    for (int level = 1; level <= 160; level += 3) {
        SCOPED_TRACE(level);
        Build(level);
        ASSERT_TRUE(game.genOk);
        int seats = 0, vips = 0;
        for (const auto& v : game.board.vehicles) seats += v->cap;
        for (const auto& p : game.queue) vips += p->vip;
        EXPECT_EQ(int(game.queue.size()), seats - vips);
        EXPECT_EQ(game.totalPassengers, int(game.queue.size()));
        // Every vehicle is planned exactly once, and openSeq is its place in the plan.
        ASSERT_EQ(game.board.plan.size(), game.board.vehicles.size());
        std::vector<int> seen(game.board.vehicles.size(), 0);
        for (size_t i = 0; i < game.board.plan.size(); ++i) {
            EXPECT_EQ(game.board.plan[i]->openSeq, int(i));
            ++seen[size_t(game.board.plan[i]->id)];
            if (i > 0) {
                EXPECT_LE(game.board.plan[i - 1]->planAt, game.board.plan[i]->planAt);
            }
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
        ExpectPlanReplays(game);
        // One bay more than the simulation needed, plus the extra bays; reserved bays among the open ones.
        const LevelCfg c = Cfg(level);
        EXPECT_LE(game.board.peakBays + int(game.board.fixedBayColors.size()), c.maxBays);
        EXPECT_EQ(game.board.unlocked, game.board.peakBays + int(game.board.fixedBayColors.size()) + 1);
        EXPECT_EQ(int(game.bays.size()), game.board.unlocked + ExtraBays);
        int reservedBays = 0;
        for (size_t b = 0; b < game.board.bayFixed.size(); ++b)
            if (game.board.bayFixed[b] >= 0) {
                ++reservedBays;
                EXPECT_LT(int(b), game.board.unlocked);
            }
        EXPECT_EQ(reservedBays, int(game.board.fixedBayColors.size()));
    }
}

// Packs lots as the first attempt does and checks the two promises of the packing: no lot cell is
// left free, and tapping the vehicles in reverse order of placement frees them all.
TEST(Packing, PackedLotsAreFullAndUnpackInReverseOrder) {
    for (int level = 1; level <= 240; level += 7) {
        SCOPED_TRACE(level);
        const LevelCfg c = Cfg(level);
        Rng rng(level);
        BoardGenerator gen{level, rng};
        gen.capMult = c.capMult;
        gen.vehMix = c.mix;
        gen.ChooseShape(c.shape, std::max(8, c.target / 6));
        gen.board.occ.assign(size_t(gen.board.cols * gen.board.rows), nullptr);
        gen.board.reserved.clear();
        gen.PlaceObstacles(c.obstacles);
        gen.PlaceBelts(c.belts, level > 47);
        gen.PlaceBarriers(c.barriers, c.tolls);
        auto specs = gen.FillShape(gen.board.mask);
        ASSERT_TRUE(specs.has_value());
        for (int i = 0; i < gen.board.cols * gen.board.rows; ++i) {
            const Int2 cell{i % gen.board.cols, i / gen.board.cols};
            if (!gen.board.mask[size_t(i)]) {
                EXPECT_EQ(gen.board.occ[size_t(i)], nullptr);
                continue;
            }
            const bool barrier = gen.board.barrierAt.count(i) > 0;
            EXPECT_NE(barrier, gen.board.occ[size_t(i)] != nullptr) << cell.x << ',' << cell.y;
        }
        for (size_t i = specs->size(); i-- > 0;) {
            const Vehicle& v = *(*specs)[i];
            EXPECT_EQ(v.id, int(i));
            const Int2 d = Dirs[size_t(v.dir)];
            for (Int2 p = v.cells[0] + d; gen.board.InBounds(p); p = p + d)
                ASSERT_EQ(gen.board.occ[size_t(gen.board.Idx(p))], nullptr) << "vehicle " << i << " is walled in";
            for (const Int2& p : v.cells) gen.board.occ[size_t(gen.board.Idx(p))] = nullptr;
        }
    }
}

TEST_F(Assembly, SummaryLineCountsWhatWasMade) {
    for (int level : {1, 28, 57, 140}) {
        SCOPED_TRACE(level);
        log.lines.clear();
        Build(level);
        ASSERT_EQ(log.lines.size(), 1u);
        const std::string& line = log.lines[0];
        int frozen = 0, chained = 0, fogged = 0, vips = 0;
        for (const auto& v : game.board.vehicles) {
            frozen += v->frozen;
            chained += v->lockedBy != nullptr;
            fogged += v->mystery;
        }
        for (const auto& p : game.queue) vips += p->vip;
        auto n = [](size_t k) { return std::to_string(k); };
        const std::string expected =
            "Nivel " + n(size_t(level)) + " [" + ShapeNameOf(game.board.shapeId) + " " + n(size_t(game.board.cols)) +
            "x" + n(size_t(game.board.rows)) + "]: " + n(game.board.vehicles.size()) + " vehículos, " +
            n(game.queue.size()) + " pasajeros, " + n(size_t(Cfg(level).colors)) + " colores, " +
            n(game.board.obstacleCells.size()) + " obstáculos, " + n(game.board.garages.size()) + " garajes, " +
            n(game.board.belts.size()) + " cintas, " + n(size_t(frozen)) + " hielos, " + n(size_t(chained)) +
            " candados, " + n(game.board.barriers.size()) + " semáforos, " + n(game.board.fixedBayColors.size()) +
            " reservadas, " + n(size_t(vips)) + " VIP, " + n(size_t(fogged)) +
            " niebla, bahías mínimas <= " + n(size_t(game.board.peakBays)) + " (" + n(size_t(game.board.genAttempts)) +
            " intentos, ";
        ASSERT_EQ(line.substr(0, expected.size()), expected);
        // Whole milliseconds, then the closing bracket.
        const std::string tail = line.substr(expected.size());
        ASSERT_GE(tail.size(), 4u);
        EXPECT_EQ(tail.substr(tail.size() - 4), " ms)");
        EXPECT_TRUE(std::all_of(tail.begin(), tail.end() - 4, [](char ch) { return ch >= '0' && ch <= '9'; }))
            << tail;
    }
    Build(1);
    EXPECT_EQ(log.lines.back().rfind("Nivel 1 [Cuadrado 6x6]: ", 0), 0u) << log.lines.back();
}

TEST_F(Assembly, LaterAttemptsDropFeaturesAndAcceptAnySeatCount) {
    // Far fewer seats than the smallest lot carries: the first nine attempts fail the seat check,
    // the tenth is taken as it comes, without belts, barriers, tolls and reserved bays.
    LevelCfg c = Cfg(60);
    c.target = 10;
    c.capMult = 3;
    c.belts = 2;
    c.barriers = 1;
    c.tolls = 1;
    c.fixedBays = 2;
    c.obstacles = 1;
    game.level = 60;
    game.BuildLevel(c, game.EffLevel());
    ASSERT_TRUE(game.genOk);
    EXPECT_EQ(game.board.genAttempts, 10);
    EXPECT_TRUE(game.board.belts.empty());
    EXPECT_TRUE(game.board.barriers.empty());
    EXPECT_TRUE(game.board.fixedBayColors.empty());
    EXPECT_FALSE(game.board.obstacleCells.empty());
}

TEST_F(Assembly, FourteenFailedAttemptsLeaveAnEmptyLevel) {
    Build(30);  // a real level first, so that the failure must clear what it left
    ASSERT_TRUE(game.genOk);
    LevelCfg c = Cfg(31);
    c.maxBays = 0;  // no bay at all: the simulated player can never send a vehicle
    game.level = 31;
    log.lines.clear();
    game.BuildLevel(c, game.EffLevel());
    EXPECT_FALSE(game.genOk);
    EXPECT_EQ(game.board.genAttempts, 14);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "No se pudo generar el nivel 31");
    EXPECT_TRUE(game.board.vehicles.empty());
    EXPECT_TRUE(game.queue.empty());
    EXPECT_TRUE(game.board.plan.empty());
    EXPECT_TRUE(game.bays.empty());
    EXPECT_TRUE(game.board.belts.empty() && game.board.garages.empty() && game.board.barriers.empty() &&
                game.board.barrierAt.empty());
    EXPECT_TRUE(std::all_of(game.board.occ.begin(), game.board.occ.end(), [](Vehicle* v) { return v == nullptr; }));
    EXPECT_EQ(game.state, State::Playing);
    EXPECT_EQ(game.tasks.Count(), 0u);
    ASSERT_NE(game.scene.Get(game.root), nullptr);
}

}  // namespace
}  // namespace tarvane
