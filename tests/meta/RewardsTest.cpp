// Tests of the level reward settlement, the daily bonus and streak, and the progress events.
#include "meta/Missions.h"
#include "tests/meta/MetaFixture.h"

namespace tarvane {

// Puts the game into the state RewardLevel settles, without playing a level. The date of the base
// fixture, 15 June 2026, matters: the season key and the stored "yesterday" used below are written
// to match it.
class RewardsTest : public MetaTest {
  protected:
    // A level that just ended with this many passengers, of which `left` never boarded.
    void Ended(int lvl, int passengers, int left, int bumpCount, int extra) {
        // The passenger total includes those still queued, so 40 passengers with 17 left means 23
        // carried. The daily flag is not touched here and stays as the test last set it.
        game->level = lvl;
        game->totalPassengers = passengers;
        game->queue.clear();
        for (int i = 0; i < left; ++i) game->queue.push_back(std::make_shared<Passenger>());
        game->bumps = bumpCount;
        game->extraUsed = extra;
    }
    void Daily(int effLevel) {
        game->daily = true;
        game->dailyEffLevel = effLevel;
    }
    // Fixes today's missions to the given types, so that events can be checked against them.
    void Missions(std::array<int, 3> types, std::array<int, 3> goals) {
        // Today's draw has to be stored first. Once the date is recorded, a later EnsureMissions
        // keeps the slots; without it, the next call would draw over the types written here.
        game->EnsureMissions();
        for (int i = 0; i < 3; ++i) {
            Prefs().SetInt("vrk.mt" + std::to_string(i), types[size_t(i)]);
            Prefs().SetInt("vrk.mg" + std::to_string(i), goals[size_t(i)]);
        }
    }
    // Reads the June 2026 key directly, so it fits tests that stay in the month set by the base
    // fixture.
    int SeasonPoints() { return Int("vrk.sp.202606"); }
};

// Up to 2 bumps keep three stars, 3 to 8 give two and 9 or more give one. Using an extra bay costs
// a star even without bumps, but a win does not drop below one: 9 bumps with 2 bays is still 1.
TEST_F(RewardsTest, StarsFollowBumpsAndExtraBays) {
    struct Case {
        int bumps, extra, stars;
    } cases[] = {{0, 0, 3}, {2, 0, 3}, {3, 0, 2}, {8, 0, 2}, {9, 0, 1}, {30, 0, 1}, {0, 1, 2}, {9, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TarvaneGame::StarsFor(c.bumps, c.extra), c.stars) << c.bumps << "/" << c.extra;
}

// The worked examples of the rules, plus the rounding of passenger coins and the boss double.
TEST_F(RewardsTest, WorkedExamples) {
    struct Case {
        const char* name;
        // Replay is decided by comparing these two: level 5 with a stored highest of 6 pays half,
        // with a highest of 5 it is a first win.
        int level, storedMax, passengers, left, bumps, extra;
        bool won;
        // The daily counts by this level, not by the player's: 30 passengers at 10 give 8 + 45 +
        // 20 = 73, times 1.5 rounds to 110, then 100 and a streak of 2 * 25 make 260.
        int dailyEff;         // 0: a normal level
        int lastDailyStreak;  // streak stored with yesterday's daily win, 0 for none
        // Coins are a quarter of the passengers, rounded half to even, plus 15 a star and 2 a
        // level: 6 + 45 + 10 = 61 for the first row. Experience is half the passengers plus 10 a
        // star: 12 + 30 = 42. The replay with two stars halves 46 and 32 to 23 and 16.
        int stars, coins, xp, seasonPoints, storedLevel;
        bool replayHalf;
    } cases[] = {
        {"first win of level 5", 5, 5, 24, 0, 1, 0, true, 0, 0, 3, 61, 42, 30, 6, false},
        {"level 5 replayed with 4 bumps", 5, 6, 24, 0, 4, 0, true, 0, 0, 2, 23, 16, 25, 6, true},
        {"daily from level 10, streak 1 yesterday", 3, 3, 30, 0, 0, 0, true, 10, 1, 3, 260, 105, 70, 3,
         false},
        {"lost, 23 of 40 carried", 8, 8, 40, 17, 0, 0, false, 0, 0, 0, 0, 2, 0, 8, false},
        {"lost replay, 23 of 40 carried", 8, 9, 40, 17, 0, 0, false, 0, 0, 0, 0, 1, 0, 8, true},
        {"10 passengers round 2.5 to 2", 1, 1, 10, 0, 0, 0, true, 0, 0, 3, 2 + 45 + 2, 35, 30, 2, false},
        {"14 passengers round 3.5 to 4", 1, 1, 14, 0, 0, 0, true, 0, 0, 3, 4 + 45 + 2, 37, 30, 2, false},
        {"boss level 20 pays double", 20, 20, 40, 0, 5, 0, true, 0, 0, 2, 2 * (10 + 30 + 40), 2 * (20 + 20),
         25, 21, false},
        {"a daily is never doubled, even from a boss level", 20, 20, 40, 0, 5, 0, true, 20, 0, 2,
         120 + 100 + 25, 40 + 60, 25 + 40, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Streak, best stars and season points of the previous row would otherwise leak into this
        // one. The daily flag lives in the game, not the store, so it is cleared separately.
        Prefs().DeleteAll();
        game->daily = false;
        Prefs().SetInt("vrk.max", c.storedMax);
        Prefs().SetInt("vrk.level", c.level);
        game->LoadProfile();
        // Has to follow LoadProfile, which sets the level field from the store.
        Ended(c.level, c.passengers, c.left, c.bumps, c.extra);
        if (c.dailyEff) Daily(c.dailyEff);
        if (c.lastDailyStreak) {
            // The day before the fixture's date, so today's win continues the streak instead of
            // starting again at 1.
            Prefs().SetInt("vrk.lastDaily", 20260614);
            Prefs().SetInt("vrk.streak", c.lastDailyStreak);
        }
        // Set after LoadProfile, which would replace them. The shown counters are left alone on
        // purpose for the check below.
        game->coins = 1000;
        game->xp = 500;
        game->RewardLevel(c.won);
        EXPECT_EQ(game->stars, c.stars);
        EXPECT_EQ(game->rewardCoins, c.coins);
        EXPECT_EQ(game->rewardXp, c.xp);
        EXPECT_EQ(game->replayHalf, c.replayHalf);
        EXPECT_EQ(SeasonPoints(), c.seasonPoints);
        // Credited and flushed at once; the HUD starts from the old values.
        EXPECT_EQ(game->coins, 1000 + c.coins);
        EXPECT_EQ(game->xp, 500 + c.xp);
        // Nothing in the loop sets the shown counters to these values, so RewardLevel itself must
        // copy the old balances before it adds the pay.
        EXPECT_EQ(game->shownCoins, 1000);
        EXPECT_EQ(game->shownXp, 500);
        EXPECT_EQ(Int("vrk.coins"), 1000 + c.coins);
        EXPECT_EQ(Int("vrk.xp"), 500 + c.xp);
        EXPECT_EQ(Int("vrk.level"), c.storedLevel);
        EXPECT_EQ(game->level, c.level);  // the field moves on only when the player does
        // Losses and daily wins leave no stars behind for the level.
        EXPECT_EQ(game->BestStars(c.level), c.won && !c.dailyEff ? c.stars : 0);
    }
}

TEST_F(RewardsTest, BestStarsOnlyImproveAndHighestLevelRisesOnFirstWin) {
    Ended(5, 24, 0, 0, 0);
    game->RewardLevel(true);
    EXPECT_EQ(game->BestStars(5), 3);
    EXPECT_EQ(game->MaxLevel(), 6);
    EXPECT_FALSE(game->replayHalf);
    // The first win raised the highest level to 6, so level 5 is now a replay. Twelve bumps earn
    // one star, which must not replace the stored three.
    Ended(5, 24, 0, 12, 0);
    game->RewardLevel(true);
    EXPECT_TRUE(game->replayHalf);
    EXPECT_EQ(game->stars, 1);
    EXPECT_EQ(game->BestStars(5), 3);
    EXPECT_EQ(game->MaxLevel(), 6);
}

TEST_F(RewardsTest, WinEventsAdvanceTheirMissionsOnly) {
    Missions({int(Mission::WinLevels), int(Mission::WinWithoutBumps), int(Mission::CarryPassengers)},
             {2, 1, 150});
    Ended(1, 10, 0, 1, 0);
    game->RewardLevel(true);  // one bump: no bump-free win
    EXPECT_EQ(Int("vrk.mp0"), 1);
    EXPECT_EQ(Int("vrk.mp1"), 0);
    // Ten passengers were carried, yet this stays at 0: passengers are counted during play, not by
    // the settlement.
    EXPECT_EQ(Int("vrk.mp2"), 0);
    // A win without bumps advances both win missions. The one after it finds both at their goals,
    // 2 and 1, and must leave them there.
    Ended(2, 10, 0, 0, 0);
    game->RewardLevel(true);
    Ended(3, 10, 0, 0, 0);
    game->RewardLevel(true);
    EXPECT_EQ(Int("vrk.mp0"), 2);  // never above the goal
    EXPECT_EQ(Int("vrk.mp1"), 1);
    Ended(4, 10, 5, 0, 0);
    game->RewardLevel(false);  // a loss raises nothing
    EXPECT_EQ(Int("vrk.mp0"), 2);
    EXPECT_EQ(Int("vrk.mp1"), 1);
}

TEST_F(RewardsTest, MissionEventsCapAtTheGoalAndSkipUnknownTypes) {
    // Type 9 is both stored and sent, so comparing the numbers alone would match. The event's type
    // has to be checked against the known range as well.
    Missions({int(Mission::CarryPassengers), 9, int(Mission::FillVehicles)}, {150, 1, 15});
    game->MissionEvent(int(Mission::CarryPassengers), 140);
    // 140 + 25 would be 165, which is cut to the goal of 150.
    game->MissionEvent(int(Mission::CarryPassengers), 25);
    game->MissionEvent(9, 1);
    game->MissionEvent(-1, 1);
    EXPECT_EQ(Int("vrk.mp0"), 150);
    EXPECT_EQ(Int("vrk.mp1"), 0);  // a type the game does not know matches nothing
    EXPECT_EQ(Int("vrk.mp2"), 0);
    EXPECT_TRUE(game->MissionDone(0));
}

TEST_F(RewardsTest, SecondDailyWinOfTheDayPaysNothingButCountsProgress) {
    Missions({int(Mission::BeatDaily), int(Mission::WinLevels), int(Mission::CarryPassengers)}, {1, 4, 150});
    Daily(10);
    Ended(3, 30, 0, 0, 0);
    game->RewardLevel(true);
    EXPECT_GT(game->rewardCoins, 0);
    EXPECT_TRUE(game->DailyDoneToday());
    int coins = game->coins, xp = game->xp, sp = SeasonPoints();
    // The first win already filled this mission's goal of 1. Setting it back makes the second
    // win's event visible, which the cap would otherwise hide.
    Prefs().SetInt("vrk.mp0", 0);
    Ended(3, 30, 0, 0, 0);
    game->RewardLevel(true);
    EXPECT_EQ(game->rewardCoins, 0);
    EXPECT_EQ(game->rewardXp, 0);
    EXPECT_EQ(game->coins, coins);
    EXPECT_EQ(game->xp, xp);
    EXPECT_EQ(Int("vrk.mp0"), 1);
    EXPECT_EQ(Int("vrk.mp1"), 2);
    EXPECT_EQ(SeasonPoints(), sp + 30);  // the win's points, without the daily's 40
    // A second win on the same date does not lengthen the streak.
    EXPECT_EQ(Int("vrk.streak"), 1);
}

// Daily wins on the given dates in turn, and the streak they leave.
struct StreakCase {
    const char* name;
    std::vector<std::array<int, 3>> wins;
    int streak;
};

// Date keys cannot be compared by subtracting one: 20260501 - 1 is no date, while the day before
// is 20260430. The month, year and leap day rows cover this.
TEST_F(RewardsTest, StreaksFollowTheCalendar) {
    StreakCase cases[] = {
        {"consecutive days", {{2026, 6, 1}, {2026, 6, 2}, {2026, 6, 3}}, 3},
        {"a missed day starts again", {{2026, 6, 1}, {2026, 6, 2}, {2026, 6, 4}}, 1},
        {"over a month end", {{2026, 4, 30}, {2026, 5, 1}}, 2},
        {"over a year end", {{2026, 12, 31}, {2027, 1, 1}}, 2},
        {"over 28 February", {{2027, 2, 28}, {2027, 3, 1}}, 2},
        {"over 29 February of a leap year", {{2028, 2, 28}, {2028, 2, 29}, {2028, 3, 1}}, 3},
        {"eight days in a row",
         {{2026, 6, 1},
          {2026, 6, 2},
          {2026, 6, 3},
          {2026, 6, 4},
          {2026, 6, 5},
          {2026, 6, 6},
          {2026, 6, 7},
          {2026, 6, 8}},
         8},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs().DeleteAll();
        for (const auto& d : c.wins) {
            SetDate(d[0], d[1], d[2]);
            Daily(6);
            Ended(1, 0, 0, 0, 0);  // no passengers: the base pay is stars and level only
            game->RewardLevel(true);
        }
        // The streak itself keeps counting beyond seven while its bonus stops growing: eight days
        // store 8 but pay 86 + 100 + 7 * 25 = 361.
        EXPECT_EQ(Int("vrk.streak"), c.streak);
        EXPECT_EQ(game->StreakShown(), c.streak);
        // Base pay 45 + 12 = 57, times 1.5 is 85.5, which rounds to the even 86.
        EXPECT_EQ(game->rewardCoins, 86 + 100 + std::min(c.streak, 7) * 25);
    }
}

// With the last win on the 13th, the streak still stands on the 14th, since a win that day would
// extend it. On the 15th it shows 0, but reading it leaves the stored 5 untouched.
TEST_F(RewardsTest, StreakShownIsZeroOnceADayIsMissed) {
    Prefs().SetInt("vrk.lastDaily", 20260613);
    Prefs().SetInt("vrk.streak", 5);
    SetDate(2026, 6, 14);
    EXPECT_EQ(game->StreakShown(), 5);
    SetDate(2026, 6, 13);
    EXPECT_EQ(game->StreakShown(), 5);
    SetDate(2026, 6, 15);
    EXPECT_EQ(game->StreakShown(), 0);
    EXPECT_EQ(Int("vrk.streak"), 5);
}

TEST_F(RewardsTest, SettleRewardsJumpsTheCountersToTheBalance) {
    Ended(1, 20, 0, 0, 0);
    game->RewardLevel(true);
    // Makes sure there is a gap to close: the win pays 5 + 45 + 2 = 52 coins that the counter does
    // not show yet.
    EXPECT_LT(game->shownCoins, game->coins);
    game->SettleRewards();
    EXPECT_EQ(game->shownCoins, game->coins);
    EXPECT_EQ(game->shownXp, game->xp);
}

}  // namespace tarvane
