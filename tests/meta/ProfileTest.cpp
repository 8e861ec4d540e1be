// Tests of the profile: defaults, what is trusted on load, the highest level, the experience
// curve, the key table, and progress surviving a restart.
#include <unistd.h>

#include <filesystem>

#include "meta/PrefKeys.h"
#include "tests/meta/MetaFixture.h"

namespace tarvane {

using ProfileTest = MetaTest;

// The fields are set away from the defaults first, so the checks show that LoadProfile overwrites
// them from an empty store and not that they simply started out right.
TEST_F(ProfileTest, FreshInstallReadsDefaults) {
    game->coins = game->xp = 99;
    game->level = 7;
    game->LoadProfile();
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(game->xp, 0);
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->MaxLevel(), 1);
    EXPECT_EQ(game->shownCoins, 0);
    EXPECT_EQ(game->shownXp, 0);
    EXPECT_EQ(game->BestStars(1), 0);
    int pl, into, need;
    // XpToLevel answers through its last three arguments. A total of 0 is level 1 with nothing
    // earned towards the 150 it takes to leave it.
    TarvaneGame::XpToLevel(game->xp, pl, into, need);
    EXPECT_EQ(pl, 1);
    EXPECT_EQ(into, 0);
    EXPECT_EQ(need, 150);
}

TEST_F(ProfileTest, StoredLevelsReadWithinTheCampaign) {
    // Values outside the campaign are pulled to the nearer end: 0 and -5 read as 1, Last + 1 reads
    // as Last. The last row is the largest 32-bit int, so adding to the stored number before
    // limiting it would overflow.
    constexpr int Last = TarvaneGame::MaxLevelNumber;
    struct Case {
        int stored, read;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {57, 57}, {Last, Last}, {Last + 1, Last}, {2147483647, Last}};
    for (const Case& c : cases) {
        Prefs().SetInt("vrk.level", c.stored);
        Prefs().SetInt("vrk.max", c.stored);
        game->LoadProfile();
        EXPECT_EQ(game->level, c.read) << c.stored;
        EXPECT_EQ(game->MaxLevel(), c.read) << c.stored;
    }
}

// The current level follows the field down from 9 to 4, while vrk.max keeps 9. Replaying an early
// level must therefore not lock the later ones again.
TEST_F(ProfileTest, SaveOnlyEverRaisesTheHighestLevel) {
    game->level = 9;
    game->SaveProfile();
    EXPECT_EQ(Int("vrk.max"), 9);
    game->level = 4;
    game->coins = 12;
    game->SaveProfile();
    EXPECT_EQ(Int("vrk.max"), 9);
    EXPECT_EQ(Int("vrk.level"), 4);
    EXPECT_EQ(Int("vrk.coins"), 12);
    EXPECT_EQ(game->MaxLevel(), 9);
}

// The level number is joined straight onto "vrk.st". The dotted key holds a different value, 3, so
// reading it by mistake would show, and level 70 must not pick up the entry of level 7.
TEST_F(ProfileTest, BestStarsKeyHasNoSeparator) {
    Prefs().SetInt("vrk.st7", 2);
    Prefs().SetInt("vrk.st.7", 3);
    EXPECT_EQ(game->BestStars(7), 2);
    EXPECT_EQ(game->BestStars(70), 0);
}

// Leaving level n costs 100n + 50, so level L starts at a total of 50 * (L * L - 1): 150 for level
// 2, 400 for level 3, 19950 for level 20. The rows at 149 and 399 stand one point below a step.
TEST(ExperienceCurve, SplitsTotalIntoLevelProgressAndNeed) {
    struct Case {
        int total, level, into, need;
    } cases[] = {
        {0, 1, 0, 150},
        {149, 1, 149, 150},
        {150, 2, 0, 250},
        {399, 2, 249, 250},
        {400, 3, 0, 350},
        {750, 4, 0, 450},
        {50 * (20 * 20 - 1), 20, 0, 2050},
    };
    for (const Case& c : cases) {
        int pl = 0, into = 0, need = 0;
        TarvaneGame::XpToLevel(c.total, pl, into, need);
        EXPECT_EQ(pl, c.level) << c.total;
        EXPECT_EQ(into, c.into) << c.total;
        EXPECT_EQ(need, c.need) << c.total;
        EXPECT_EQ(need, TarvaneGame::XpNeeded(pl));
    }
}

// Unlike RewardLevel, which leaves the shown counter at the old balance, a grant here moves the
// counter and the stored value together: 10 + 60 = 70 in all three places.
TEST_F(ProfileTest, GrantCoinsOutsideTheGuiShowsAndSavesAtOnce) {
    game->coins = 10;
    game->shownCoins = 10;
    game->GrantCoins(60);
    EXPECT_EQ(game->coins, 70);
    EXPECT_EQ(game->shownCoins, 70);
    EXPECT_EQ(Int("vrk.coins"), 70);
}

// "vrk.streak" also begins with the family prefix "vrk.st" but has to find its own row, and the
// bare prefix without a number is no key at all.
TEST(PrefKeyTable, FindsExactKeysAndNumberedFamilies) {
    struct Case {
        const char* key;
        const char* row;  // null: not one of the game's keys
    } cases[] = {
        {"vrk.coins", "vrk.coins"},   {"vrk.st12", "vrk.st"},           {"vrk.streak", "vrk.streak"},
        {"vrk.intro2", "vrk.intro2"}, {"vrk.intro.belt", "vrk.intro."}, {"vrk.sp.202603", "vrk.sp."},
        {"vrk.mt1", "vrk.mt1"},       {"vrk.eq.2", "vrk.eq."},          {"vrk.st", nullptr},
        {"other", nullptr},
    };
    for (const Case& c : cases) {
        const PrefKeyInfo* k = FindPrefKey(c.key);
        if (!c.row) {
            EXPECT_EQ(k, nullptr) << c.key;
        } else {
            // An ASSERT, because the next line dereferences the row.
            ASSERT_NE(k, nullptr) << c.key;
            EXPECT_EQ(k->name, c.row) << c.key;
        }
    }
    // Type 0 is a real mission type, so an unset slot needs a default outside the range.
    EXPECT_EQ(FindPrefKey("vrk.mt0")->intDefault, -1);
    EXPECT_EQ(FindPrefKey("vrk.level")->intDefault, 1);
    EXPECT_EQ(FindPrefKey("vrk.music")->intDefault, 1);
    EXPECT_EQ(FindPrefKey("vrk.cloud.token")->type, KeyType::Credential);
}

TEST(ProfileRestart, ProgressSurvivesAProcessRestart) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tarvane-profile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "prefs.db").string();
    {
        // Closing this block destroys the game and its platform, so the second block can take its
        // values from the store file alone.
        HeadlessPlatform p(path);
        auto game = TarvaneGame::Boot(p);
        // The first frame runs the start-up, which loads the profile. Fields assigned before it
        // would be overwritten by that load.
        p.BeginFrame(1.0 / 60);
        game->Frame();
        game->coins = 321;
        game->xp = 444;
        game->level = 12;
        game->SaveProfile();
        game->GrantSkin("theme_night");
        game->EquipSkin(*FindSkin("theme_night"));
        game->AddSeasonPoints(250);
        game->GrantCoins(0);  // flushes what the calls before left unflushed
    }
    {
        HeadlessPlatform p(path);
        auto game = TarvaneGame::Boot(p);
        p.BeginFrame(1.0 / 60);
        game->Frame();  // start-up loads the profile
        EXPECT_EQ(game->coins, 321);
        EXPECT_EQ(game->shownCoins, 321);
        EXPECT_EQ(game->xp, 444);
        EXPECT_EQ(game->level, 12);
        EXPECT_EQ(game->MaxLevel(), 12);
        EXPECT_EQ(game->Equipped(SkinCat::Theme), "theme_night");
        EXPECT_EQ(game->SeasonPoints(), 250);
    }
    // Both platforms are out of scope by now. The checks above are EXPECTs, which do not leave the
    // test, so the directory is removed even when one fails.
    fs::remove_all(dir);
}

}  // namespace tarvane
