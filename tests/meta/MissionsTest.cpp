// Tests of the daily missions: the draw of a date, the redraw on a new day, and claiming.
#include <algorithm>
#include <set>

#include "meta/Calendar.h"
#include "meta/Missions.h"
#include "tests/meta/MetaFixture.h"

namespace tarvane {

TEST(MissionDraw, SameForADateThreeTypesAndGoalsFromTheirTable) {
    std::set<std::array<int, 3>> typeSets;
    CalendarDay d{2027, 1, 1};
    for (int i = 0; i < 365; ++i, d = DayBefore(d)) {
        int key = DateKeyOf(d);
        auto draw = DrawMissions(key);
        EXPECT_EQ(draw, DrawMissions(key));
        std::set<int> types;
        for (const MissionDraw& m : draw) {
            ASSERT_GE(m.type, 0);
            ASSERT_LT(m.type, MissionTypeCount);
            types.insert(m.type);
            const auto& goals = MissionTargets()[size_t(m.type)];
            EXPECT_NE(std::find(goals.begin(), goals.end(), m.goal), goals.end()) << key;
            if (m.type >= 3) {
                EXPECT_EQ(m.goal, 1);
            }
        }
        EXPECT_EQ(types.size(), 3u) << key;
        typeSets.insert({draw[0].type, draw[1].type, draw[2].type});
    }
    // The date really seeds the draw: a year of days does not repeat one set of missions.
    EXPECT_GT(typeSets.size(), 20u);
}

// Worked out by hand from pcg32 seeded with the date key (stream 54): candidate of slot 0, its
// goal, candidate of slot 1, and so on; the daily level is the first draw of its own generator.
// Drawing every type before the goals, or from the full list each time, gives other missions.
TEST(MissionDraw, ADateGivesTheSameMissionsOnEveryBuild) {
    struct Case {
        int date;
        std::array<MissionDraw, MissionCount> draw;
        int dailyEffLevel;
    } cases[] = {
        {20261223, {{{1, 150}, {0, 4}, {2, 25}}}, 7},
        {20260101, {{{4, 1}, {0, 4}, {1, 150}}}, 28},
        {20270315, {{{2, 15}, {5, 1}, {4, 1}}}, 8},
    };
    for (const Case& c : cases) {
        auto draw = DrawMissions(c.date);
        for (int i = 0; i < MissionCount; ++i) {
            EXPECT_EQ(draw[size_t(i)].type, c.draw[size_t(i)].type) << c.date << " slot " << i;
            EXPECT_EQ(draw[size_t(i)].goal, c.draw[size_t(i)].goal) << c.date << " slot " << i;
        }
        EXPECT_EQ(DailyEffLevelFor(c.date), c.dailyEffLevel) << c.date;
    }
}

using MissionsTest = MetaTest;

TEST_F(MissionsTest, TwoInstallsDrawTheSameMissionsOnTheSameDate) {
    HeadlessPlatform other;
    other.GetClock().SetLocal(p.GetClock().LocalNow());
    auto second = TarvaneGame::Boot(other);
    game->EnsureMissions();
    second->EnsureMissions();
    for (int i = 0; i < MissionCount; ++i) {
        EXPECT_EQ(game->MissionType(i), second->MissionType(i));
        EXPECT_EQ(game->MissionGoal(i), second->MissionGoal(i));
    }
    EXPECT_EQ(Int("vrk.mdate"), 20260615);
}

TEST_F(MissionsTest, ANewDayDiscardsOldProgress) {
    game->EnsureMissions();
    Prefs().SetInt("vrk.mp0", 1);
    Prefs().SetInt("vrk.mc1", 1);
    game->EnsureMissions();  // the same day keeps them
    EXPECT_EQ(Int("vrk.mp0"), 1);
    SetDate(2026, 6, 16);
    game->EnsureMissions();
    auto draw = DrawMissions(20260616);
    for (int i = 0; i < MissionCount; ++i) {
        EXPECT_EQ(game->MissionType(i), draw[size_t(i)].type);
        EXPECT_EQ(game->MissionGoal(i), draw[size_t(i)].goal);
        EXPECT_EQ(game->MissionProgress(i), 0);
        EXPECT_FALSE(game->MissionClaimed(i));
    }
}

TEST_F(MissionsTest, ClaimingPaysOnceAndOnlyWhenDone) {
    WithAudio();
    game->EnsureMissions();
    int goal = game->MissionGoal(1);
    EXPECT_FALSE(game->AnyMissionClaimable());
    game->ClaimMission(1);  // not done: nothing
    EXPECT_EQ(game->coins, 0);
    EXPECT_FALSE(game->MissionClaimed(1));

    game->MissionEvent(game->MissionType(1), goal);
    EXPECT_TRUE(game->AnyMissionClaimable());
    game->ClaimMission(1);
    game->ClaimMission(1);
    EXPECT_EQ(game->coins, MissionCoins);
    EXPECT_EQ(game->xp, MissionXp);
    EXPECT_EQ(game->shownCoins, MissionCoins);
    EXPECT_EQ(game->shownXp, MissionXp);
    EXPECT_EQ(game->SeasonPoints(), MissionSp);
    EXPECT_TRUE(game->MissionClaimed(1));
    EXPECT_FALSE(game->AnyMissionClaimable());
    EXPECT_EQ(Int("vrk.coins"), MissionCoins);
    EXPECT_EQ(Int("vrk.xp"), MissionXp);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"unlock"});
    for (int bad : {-1, 3}) game->ClaimMission(bad);
    EXPECT_EQ(game->coins, MissionCoins);
}

TEST_F(MissionsTest, StartDailyBuildsTheDateLevelOutOfTheMenu) {
    SetDate(2026, 3, 10);
    game->StartDaily();
    EXPECT_TRUE(game->daily);
    EXPECT_FALSE(game->inMenu);
    EXPECT_EQ(game->dailyEffLevel, DailyEffLevelFor(20260310));
    EXPECT_GE(game->dailyEffLevel, 6);
    EXPECT_LE(game->dailyEffLevel, 29);
    EXPECT_FALSE(game->board.vehicles.empty());
    EXPECT_FALSE(game->DailyDoneToday());
    Prefs().SetInt("vrk.dailyDone", 20260310);
    EXPECT_TRUE(game->DailyDoneToday());
    SetDate(2026, 3, 11);
    EXPECT_FALSE(game->DailyDoneToday());
}

}  // namespace tarvane
