// A real level played to its end by the automatic player: what the win leaves in the store,
// and the daily challenge's pay, as a restarted game sees them.
#include <unistd.h>

#include <filesystem>

#include "meta/Missions.h"
#include "platform/Log.h"
#include "tests/meta/MetaFixture.h"

namespace tarvane {

namespace {
// Frames of 1/60 s until the level ends; false when it has not ended after ten minutes.
bool PlayToTheEnd(HeadlessPlatform& p, TarvaneGame& g) {
    g.autoPlay = true;
    g.inMenu = false;
    for (int i = 0; i < 60 * 600 && g.state == State::Playing; ++i) {
        p.BeginFrame(1.0 / 60);
        g.Frame();
    }
    return g.state != State::Playing;
}
// A day whose missions include carrying passengers and winning levels.
const LocalDateTime Dec23{2026, 12, 23, 18, 0, 0};
}  // namespace

TEST(PlayedLevel, AWinIsCreditedAndStoredBeforeTheResultScreen) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tarvane-played-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "prefs.db").string();
    SetLogSink([](const std::string&) {});
    int coins = 0, xp = 0, passengers = 0, stars = 0;
    {
        HeadlessPlatform p(path);
        p.GetClock().SetLocal(Dec23);
        auto game = TarvaneGame::Boot(p);
        p.BeginFrame(1.0 / 60);
        game->Frame();
        ASSERT_EQ(game->level, 1);
        ASSERT_TRUE(PlayToTheEnd(p, *game));
        ASSERT_EQ(game->state, State::Won);
        coins = game->coins;
        xp = game->xp;
        stars = game->stars;
        passengers = game->totalPassengers;
        EXPECT_GT(coins, 0);
        EXPECT_EQ(coins, game->rewardCoins);
        EXPECT_EQ(xp, game->rewardXp);
        EXPECT_EQ(game->level, 1);  // the result screen still shows the level just won
        // The process ends on the result screen, without a further save.
    }
    {
        HeadlessPlatform p(path);
        p.GetClock().SetLocal(Dec23);
        auto game = TarvaneGame::Boot(p);
        p.BeginFrame(1.0 / 60);
        game->Frame();
        EXPECT_EQ(game->level, 2);
        EXPECT_EQ(game->MaxLevel(), 2);
        EXPECT_EQ(game->coins, coins);
        EXPECT_EQ(game->xp, xp);
        EXPECT_EQ(game->BestStars(1), stars);
        EXPECT_EQ(game->SeasonPoints(), stars * 5 + 15);
        // Passengers carried during play were counted and saved with the win.
        int checked = 0;
        for (int i = 0; i < MissionCount; ++i) {
            int expected = 0;
            if (game->MissionType(i) == int(Mission::CarryPassengers))
                expected = std::min(passengers, game->MissionGoal(i));
            if (game->MissionType(i) == int(Mission::WinLevels)) expected = 1;
            if (expected) {
                EXPECT_EQ(game->MissionProgress(i), expected) << "slot " << i;
                ++checked;
            }
        }
        EXPECT_EQ(checked, 2);
    }
    SetLogSink(nullptr);
    fs::remove_all(dir);
}

TEST(PlayedLevel, TheDailyChallengePaysOnceADay) {
    SetLogSink([](const std::string&) {});
    HeadlessPlatform p;
    auto game = TarvaneGame::Boot(p);
    p.BeginFrame(1.0 / 60);
    game->Frame();
    game->StartDaily();
    ASSERT_TRUE(PlayToTheEnd(p, *game));
    ASSERT_EQ(game->state, State::Won);
    EXPECT_TRUE(game->DailyDoneToday());
    EXPECT_EQ(game->StreakShown(), 1);
    EXPECT_GE(game->rewardCoins, 100 + 25);
    EXPECT_EQ(p.Prefs().GetInt("vrk.level", 1), 1);  // a daily win does not move the level on
    int coins = game->coins;
    game->StartDaily();
    ASSERT_TRUE(PlayToTheEnd(p, *game));
    EXPECT_EQ(game->rewardCoins, 0);
    EXPECT_EQ(game->coins, coins);
    SetLogSink(nullptr);
}

}  // namespace tarvane
