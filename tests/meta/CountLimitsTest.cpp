// Tests of the limits of the profile's counts: every kind of grant stops at its limit, and values
// restored from the store, the cloud or a replay file come back within range, logged.
#include <climits>

#include "game/Replay.h"
#include "meta/Counts.h"
#include "platform/Log.h"
#include "platform/Version.h"
#include "tests/meta/MetaFixture.h"

namespace tarvane {

// Pushes coins, experience, tokens, season points and the streak against their limits by three
// routes: grants during play, loading stored values, and parsing a replay. Each route has to end
// at the limit, or at zero for negative stored values, rather than wrap. The fixture captures log
// lines so the tests can also check that a corrected value is reported. Cases that share one game
// wipe the store first, because a value left by the previous case would hide a failure.
class CountLimitsTest : public MetaTest {
  protected:
    // SetLogSink hands back the previous sink, which is kept for the destructor. The new one
    // captures this, so it must not outlive the fixture.
    CountLimitsTest() : old(SetLogSink([this](const std::string& l) { log.push_back(l); })) {}
    ~CountLimitsTest() override { SetLogSink(old); }

    bool Logged(const std::string& part) const {
        for (const std::string& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // A won level of 40 passengers with no bumps on `lvl`, the highest level reached.
    void Won(int lvl) {
        Prefs().SetInt("vrk.max", lvl);
        game->level = lvl;
        game->totalPassengers = 40;
        game->queue.clear();
        game->bumps = 0;
        game->extraUsed = 0;
        game->RewardLevel(true);
    }

    // Declared before old, so the list already exists when old's initialiser installs the sink
    // that writes to it.
    std::vector<std::string> log;
    LogSink old;
};

TEST_F(CountLimitsTest, GrantsStopAtTheLimit) {
    struct Case {
        const char* name;
        int32_t coins, xp;  // before
        bool boss, daily;
    } cases[] = {
        {"a mission's coins one below the limit", MaxCoins - 1, MaxXp - 1, false, false},
        {"at the limit", MaxCoins, MaxXp, false, false},
        {"a boss level's doubled pay", MaxCoins - 1, MaxXp - 1, true, false},
        {"the daily's pay and a half", MaxCoins, MaxXp, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs().DeleteAll();
        game->daily = c.daily;
        game->dailyEffLevel = 10;
        game->coins = c.coins;
        game->xp = c.xp;
        if (c.boss || c.daily) {
            // The doubled pay depends on level 20 being a boss level, so that is confirmed before
            // the win.
            ASSERT_EQ(Cfg(20).boss, true);
            Won(20);
        } else {
            game->GrantCoins(60);
            // MaxXp - 1 plus 40 would pass the limit by 39; AddCapped stops at MaxXp.
            game->xp = AddCapped(game->xp, 40, MaxXp);
        }
        EXPECT_EQ(game->coins, MaxCoins);
        EXPECT_EQ(Int("vrk.coins"), MaxCoins);
        EXPECT_EQ(game->xp, MaxXp);
        // A win leaves the shown count at the amount before the pay, so the boss case shows
        // MaxCoins - 1 while coins is already MaxCoins. GrantCoins moves both together.
        EXPECT_EQ(game->shownCoins, c.boss || c.daily ? c.coins : MaxCoins);
    }

    // Tokens, season points and the streak stop at theirs too: a chest at the last tier and a
    // daily win the day after one.
    Prefs().DeleteAll();
    game->daily = false;
    // The chest's two hints would end one above the limit, and its bay token starts from a full
    // count.
    Prefs().SetInt("vrk.hintsBank", MaxTokens - 1);
    Prefs().SetInt("vrk.baytokens", MaxTokens);
    Prefs().SetInt("vrk.sp.202606", MaxSeasonPoints - 10);
    game->coins = MaxCoins;
    // The message names the chest's full contents even though just one hint fits and no coins do.
    EXPECT_EQ(game->ClaimPass(false, 30), "Cofre: 1500 monedas + 2 pistas + 1 bahía");
    EXPECT_EQ(Int("vrk.hintsBank"), MaxTokens);
    EXPECT_EQ(Int("vrk.baytokens"), MaxTokens);
    // Ten points below the limit plus 25 would overshoot by 15.
    game->AddSeasonPoints(25);
    EXPECT_EQ(Int("vrk.sp.202606"), MaxSeasonPoints);
    Prefs().SetInt("vrk.lastDaily", 20260614);
    Prefs().SetInt("vrk.streak", MaxStreak);
    game->daily = true;
    Won(3);
    EXPECT_EQ(Int("vrk.streak"), MaxStreak);
    EXPECT_EQ(Int("vrk.sp.202606"), MaxSeasonPoints);
    EXPECT_EQ(game->coins, MaxCoins);
}

TEST_F(CountLimitsTest, StoredCountsOutsideTheirRangeLoadWithinItAndSaySo) {
    struct Case {
        const char* key;
        int32_t stored, read;
    } cases[] = {
        {"vrk.coins", INT_MAX, MaxCoins},
        {"vrk.coins", -7, 0},
        {"vrk.coins", MaxCoins, MaxCoins},
        {"vrk.xp", INT_MAX, MaxXp},
        {"vrk.xp", INT_MIN, 0},
        {"vrk.hintsBank", INT_MAX, MaxTokens},
        {"vrk.baytokens", -1, 0},
        {"vrk.streak", INT_MAX, MaxStreak},
        {"vrk.sp.202606", INT_MAX, MaxSeasonPoints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        Prefs().DeleteAll();
        // Cleared for each case, so that a report from an earlier key cannot satisfy the check
        // below.
        log.clear();
        Prefs().SetInt(c.key, c.stored);
        game->LoadProfile();
        EXPECT_EQ(Int(c.key), c.read);
        // A report is expected exactly when the value changed: MaxCoins itself loads silently,
        // while -7 becomes 0 and is logged.
        EXPECT_EQ(Logged(c.key), c.stored != c.read);
        // What comes next adds to it without wrapping.
        game->GrantCoins(60);
        game->AddSeasonPoints(25);
        // The lowest start is 0, which gives 60; a start at MaxCoins has to stay there.
        EXPECT_GE(game->coins, 60);
        EXPECT_LE(game->coins, MaxCoins);
        EXPECT_GE(game->xp, 0);
        EXPECT_GE(Int("vrk.sp.202606"), 25);
    }
}

TEST_F(CountLimitsTest, ReplayFileTokensAboveTheLimitAreKeptAtIt) {
    Replay r;
    r.version = TarvaneVersion();
    r.level = 12;
    r.levelDigest = "00112233445566ff";
    r.frameTime = 1.0 / 60;
    // One count far above the limit and one exactly at it: the first is lowered, the second comes
    // back unchanged.
    r.hintsBank = INT_MAX;
    r.bayTokens = MaxTokens;
    std::string error;
    std::optional<Replay> back = ParseReplay(ReplayToJson(r), error);
    // An excessive count does not make the replay invalid; parsing still succeeds with the value
    // lowered.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->hintsBank, MaxTokens);
    EXPECT_EQ(back->bayTokens, MaxTokens);
    EXPECT_TRUE(Logged("hintsBank"));
}

}  // namespace tarvane
