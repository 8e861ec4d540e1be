// Tests of moving between levels: retry, next level, back to the menu, playing a chosen level, and
// an advert that pays out after its level has ended.
#include <gtest/gtest.h>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {
namespace {

struct LevelFlow : ::testing::Test {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game = TarvaneGame::Boot(platform);

    LevelFlow() {
        SetLogSink([](const std::string&) {});
        Frames(1);
    }
    ~LevelFlow() override { SetLogSink(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform.BeginFrame(1.0 / 60.0);
            game->Frame();
        }
    }
    int Stored(std::string_view key) { return platform.Prefs().GetInt(std::string(key), -1); }
    // Plays level n of the normal progression (or today's daily challenge) and ends it.
    void Finish(int n, bool dailyLevel, bool won) {
        platform.Prefs().SetInt(std::string(KeyMax), std::max(n, game->MaxLevel()));
        game->PlayLevel(n);
        if (dailyLevel) game->StartDaily();
        Frames(2);
        game->EndLevel(won);
        ASSERT_EQ(game->state, won ? State::Won : State::Lost);
    }
};

TEST_F(LevelFlow, LeavingAFinishedLevel) {
    enum Op { Retry, Next, Menu };
    struct Case {
        const char* name;
        Op op;
        bool daily, won;
        int level;  // the level field afterwards (level 4 was played)
        bool inMenu;
    };
    const Case cases[] = {
        {"retry after a win replays the won level", Retry, false, true, 4, false},
        {"retry after a loss", Retry, false, false, 4, false},
        {"next level after a win", Next, false, true, 5, false},
        {"next after the daily goes back to the menu", Next, true, true, 4, true},
        {"menu after a win moves on", Menu, false, true, 5, true},
        {"menu after a loss stays", Menu, false, false, 4, true},
        {"menu after a won daily stays", Menu, true, true, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finish(4, c.daily, c.won);
        NodeHandle oldRoot = game->root;
        switch (c.op) {
            case Retry:
                game->Retry();
                break;
            case Next:
                game->NextLevel();
                break;
            case Menu:
                game->GoMenu(false);
                break;
        }
        EXPECT_EQ(game->level, c.level);
        EXPECT_EQ(game->inMenu, c.inMenu);
        EXPECT_EQ(game->state, State::Playing);
        EXPECT_EQ(game->daily, c.daily && c.op == Retry);
        EXPECT_NE(game->root, oldRoot);
        EXPECT_EQ(game->moves, 0);
        EXPECT_EQ(int(game->queue.size()), game->totalPassengers);
        // Next and menu store where the player is; a won normal level already stored its successor.
        if (c.op != Retry) {
            EXPECT_EQ(Stored(KeyLevel), c.level);
        } else if (c.won) {
            EXPECT_EQ(Stored(KeyLevel), 5);
        }
    }
}

TEST_F(LevelFlow, PlayingAChosenLevel) {
    platform.Prefs().SetInt(std::string(KeyMax), 7);
    struct Case {
        int asked, played;
    };
    for (Case c : {Case{0, 1}, Case{-3, 1}, Case{5, 5}, Case{7, 7}, Case{12, 7}}) {
        SCOPED_TRACE(c.asked);
        game->daily = true;
        game->inMenu = true;
        game->PlayLevel(c.asked);
        EXPECT_EQ(game->level, c.played);
        EXPECT_FALSE(game->daily);
        EXPECT_FALSE(game->inMenu);
        EXPECT_EQ(Stored(KeyLevel), c.played);
        EXPECT_EQ(game->state, State::Playing);
        EXPECT_GT(game->totalPassengers, 0);
    }
}

TEST_F(LevelFlow, TheLastLevelIsFollowedByItself) {
    // A store that went past the last level, as an old build or a hand edit could leave it.
    constexpr int Last = TarvaneGame::MaxLevelNumber;
    platform.Prefs().SetInt(std::string(KeyMax), 2147483647);
    platform.Prefs().SetInt(std::string(KeyLevel), 2147483647);
    game->LoadProfile();
    ASSERT_EQ(game->level, Last);
    game->PlayLevel(2147483647);
    ASSERT_EQ(game->level, Last);
    Frames(2);
    game->EndLevel(true);
    // Full pay for a first win, counted without wrapping.
    EXPECT_GE(game->rewardCoins, 2 * Last);
    EXPECT_GT(game->rewardXp, 0);
    EXPECT_GT(game->coins, 0);
    EXPECT_EQ(Stored(KeyLevel), Last);
    EXPECT_EQ(game->MaxLevel(), Last);
    game->NextLevel();
    EXPECT_EQ(game->level, Last);
    Frames(2);
    game->EndLevel(true);
    game->GoMenu(false);
    EXPECT_EQ(game->level, Last);
    EXPECT_EQ(Stored(KeyLevel), Last);
    EXPECT_EQ(game->MaxLevel(), Last);
}

TEST_F(LevelFlow, AnAdvertPaysOutAfterItsLevelHasEnded) {
    game->PlayLevel(1);
    int open = game->board.unlocked;
    game->UseExtraBay();
    ASSERT_TRUE(game->adActive);
    game->EndLevel(true);
    Frames(60 * 2 + 40);
    EXPECT_FALSE(game->adActive);
    EXPECT_EQ(game->board.unlocked, open + 1);
    EXPECT_EQ(game->state, State::Won);
}

}  // namespace
}  // namespace tarvane
