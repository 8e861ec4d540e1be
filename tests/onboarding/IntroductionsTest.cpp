// Mechanic introductions on real levels: which one a level shows, none on the daily challenge,
// and that one counts as seen only once it is shown during play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/PlayFixture.h"
#include "meta/PrefKeys.h"

namespace tarvane {
namespace {

struct Intros : PlayLot {
    Intros() {
        platform.Prefs().DeleteAll();
        game->NewLevel(game->EffLevel());
    }
    // Builds a level, plays one frame of it and answers the key of the introduction it showed.
    std::string Play(int L, bool inMenu = false) {
        game->level = L;
        game->inMenu = inMenu;
        game->NewLevel(game->EffLevel());
        std::string key = game->introPendingKey;
        Frames(1);
        if (!key.empty() && game->introPendingKey.empty()) return key;
        return "";
    }
    int Stored(const std::string& key) { return platform.Prefs().GetInt(key, 0); }
    std::vector<std::string> MechanicKeys() {
        std::vector<std::string> keys;
        for (size_t i = 0; i + 1 < TarvaneGame::Introductions.size(); ++i)
            keys.push_back(TarvaneGame::IntroKey(i, 0));
        return keys;
    }
    static size_t Order(const std::string& key) {
        for (size_t i = 0; i < TarvaneGame::Introductions.size(); ++i)
            if (key == TarvaneGame::IntroKey(i, 0)) return i;
        return 99;
    }
};

TEST_F(Intros, ALevelIntroducesOneMechanicAtATimeInTableOrder) {
    // Level 20 holds garages, a belt, ice, VIPs and fog: the garage comes first.
    std::string first = Play(20);
    EXPECT_EQ(first, "vrk.intro.garage");
    EXPECT_EQ(game->tipMsg, TarvaneGame::Introductions[0].text);
    double left = game->tipUntil - platform.GetClock().UnscaledTime();
    EXPECT_GT(left, 6.9);
    EXPECT_LE(left, 7.0);
    EXPECT_EQ(Stored("vrk.intro.ice"), 0);
    // Each replay introduces the next mechanic it holds, never one seen, until none is left.
    std::vector<size_t> order{Order(first)};
    for (std::string key = Play(20); !key.empty(); key = Play(20)) {
        EXPECT_EQ(Stored(key), 1);
        order.push_back(Order(key));
        ASSERT_LT(order.size(), 14u);
    }
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]);
    for (const char* id : {"garage", "fog", "belt", "vip", "ice"})
        EXPECT_EQ(Stored(std::string("vrk.intro.") + id), 1) << id;
    EXPECT_EQ(Stored("vrk.intro.lock"), 0);
}

TEST_F(Intros, TheFirstLevelsIntroduceNothingUntilTheFirstGarage) {
    for (int L = 1; L <= 9; ++L) {
        std::string key = Play(L);
        // The first levels bring no mechanic; only a new kind of vehicle may be introduced.
        EXPECT_TRUE(key.empty() || key == "vrk.intro.ambulance" || key == "vrk.intro.limo" ||
                    key == "vrk.intro.bus12")
            << L << " " << key;
    }
    EXPECT_EQ(Play(10), "vrk.intro.garage");
}

TEST_F(Intros, TheDailyChallengeShowsNoneAndUsesNone) {
    game->daily = true;
    game->dailyEffLevel = 20;
    EXPECT_EQ(Play(20), "");
    EXPECT_TRUE(game->tipMsg.empty());
    for (const std::string& key : MechanicKeys()) EXPECT_EQ(Stored(key), 0) << key;
    game->daily = false;
    EXPECT_EQ(Play(20), "vrk.intro.garage");
}

TEST_F(Intros, SeenOnlyWhenShownDuringPlay) {
    // Built behind the menu: nothing shown, nothing stored, however long the menu stays.
    EXPECT_EQ(Play(20, true), "");
    Run(10);
    EXPECT_EQ(Stored("vrk.intro.garage"), 0);
    EXPECT_TRUE(game->tipMsg.empty());
    // A rebuild (a screen turn) keeps it waiting.
    game->NewLevel(game->EffLevel());
    EXPECT_EQ(game->introPendingKey, "vrk.intro.garage");
    // Play begins: shown at once, and seen from then on.
    game->inMenu = false;
    Frames(1);
    EXPECT_EQ(game->tipMsg, TarvaneGame::Introductions[0].text);
    EXPECT_EQ(Stored("vrk.intro.garage"), 1);
    EXPECT_GE(platform.Prefs().Commits(), 1);
    // Deleting all stored data brings every introduction back.
    platform.Prefs().DeleteAll();
    EXPECT_EQ(Play(20), "vrk.intro.garage");
}

TEST_F(Intros, EveryBossLevelIntroducesItselfOnce) {
    for (const std::string& key : MechanicKeys()) platform.Prefs().SetInt(key, 1);
    std::vector<int> bosses;
    for (int L = 1; L < 200 && bosses.size() < 2; ++L)
        if (Cfg(L).boss) bosses.push_back(L);
    ASSERT_EQ(bosses.size(), 2u);
    for (int L : bosses) {
        EXPECT_EQ(Play(L), "vrk.intro.boss" + std::to_string(L));
        EXPECT_NE(game->tipMsg.find("NIVEL JEFE."), std::string::npos);
    }
    EXPECT_EQ(Play(bosses[0]), "");
}

TEST_F(Intros, AFailedBuildDropsTheWaitingIntroduction) {
    game->level = 20;
    game->inMenu = true;
    game->NewLevel(game->EffLevel());
    ASSERT_FALSE(game->introPendingKey.empty());
    LevelCfg c = Cfg(20);
    c.maxBays = 0;
    game->BuildLevel(c);
    ASSERT_FALSE(game->genOk);
    game->inMenu = false;
    Frames(1);
    EXPECT_TRUE(game->tipMsg.empty());
    EXPECT_EQ(Stored("vrk.intro.garage"), 0);
}

}  // namespace
}  // namespace tarvane
