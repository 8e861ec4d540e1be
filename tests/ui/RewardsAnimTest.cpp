// Reward flyers: how many fly, what each carries, counters that end exactly at the balance and
// never pass it, and the level-up banner when the landing experience crosses a level.
#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

struct Flight : UiGame {
    // Pays coins and experience as a result screen does, then flies them.
    int maxShownCoins = 0;
    void Fly(int addCoins, int addXp) {
        TarvaneGame& g = *game;
        g.shownCoins = g.coins;
        g.shownXp = g.xp;
        g.coins += addCoins;
        g.xp += addXp;
        g.state = State::Won;  // the counters wait for the flyers while a level has ended
        g.SpawnRewardFlyers({300, 700}, addCoins, {420, 700}, addXp, 0);
    }
    void Land() {
        for (int i = 0; i < 240 && !game->rewardFlyers.empty(); ++i) {
            Frame();
            maxShownCoins = std::max(maxShownCoins, game->shownCoins);
        }
    }
    int Count(bool coin) const {
        int n = 0;
        for (const RewardFlyer& f : game->rewardFlyers) n += f.coin == coin;
        return n;
    }
};

TEST_F(Flight, CountsAndValuesEndExactlyAtTheBalance) {
    int coins0 = game->coins, xp0 = game->xp;
    Fly(61, 42);
    EXPECT_EQ(Count(true), 10);
    EXPECT_EQ(Count(false), 5);
    EXPECT_FLOAT_EQ(game->rewardFlyers.front().value, 6.1f);
    EXPECT_FLOAT_EQ(game->rewardFlyers.back().value, 8.4f);
    Land();
    EXPECT_TRUE(game->rewardFlyers.empty());
    EXPECT_EQ(game->shownCoins, coins0 + 61);
    EXPECT_EQ(game->shownXp, xp0 + 42);
}

TEST_F(Flight, CountersNeverOvershoot) {
    struct Case {
        int coins, flyers;
    };
    for (Case c : {Case{20, 6}, Case{118, 18}, Case{300, 18}}) {
        maxShownCoins = 0;
        Fly(c.coins, 0);
        EXPECT_EQ(Count(true), c.flyers) << c.coins;
        Land();
        EXPECT_LE(maxShownCoins, game->coins) << c.coins;
        EXPECT_EQ(game->shownCoins, game->coins);
    }
}

TEST_F(Flight, LevelUpBannerWhenLandingExperienceCrossesALevel) {
    game->xp = 140;  // 10 short of player level 2
    Fly(0, 40);
    Frame();
    EXPECT_LE(game->lvlBanner, 0.0f);
    Land();
    EXPECT_GT(game->lvlBanner, 0.0f);
    EXPECT_EQ(game->bannerLevel, 2);
    Frame();
    EXPECT_TRUE(Shows("\xC2\xA1SUBES A NIVEL 2!"));
}

TEST_F(Flight, TooManyInFlightJumpTheCounters) {
    for (int i = 0; i < 4; ++i) game->SpawnRewardFlyers({0, 0}, 300, {0, 0}, 0, 0);
    size_t flying = game->rewardFlyers.size();
    game->coins += 100;
    game->SpawnRewardFlyers({0, 0}, 100, {0, 0}, 0, 0);
    EXPECT_EQ(game->rewardFlyers.size(), flying);
}

}  // namespace
}  // namespace tarvane
