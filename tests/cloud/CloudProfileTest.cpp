// The profile document: what travels, in which order, and what a received one may change.
#include "cloud/CloudFixture.h"
#include "meta/Counts.h"

namespace tarvane {

// Checks both directions of the cloud profile by calling the game directly, without answering any
// HTTP request. Tests of the outgoing side store preferences and inspect the JSON that
// BuildProfile makes from them. Tests of the incoming side hand JSON to ApplyProfile, then read
// the preferences and the game's own fields, since accepted values must reach both. Preferences
// live in the fixture's platform and carry over between calls within a test, so later steps build
// on what earlier ones stored.
TEST_F(CloudTest, TheProfileCarriesOnlyStoredKeysInOrder) {
    // The clock decides which monthly keys travel. January makes the window cross a year: 202601,
    // 202512 and 202511 are in, 202510 is out.
    p.GetClock().SetLocal(LocalDateTime{2026, 1, 10, 12, 0, 0});
    Prefs().SetInt("vrk.xp", 40);
    Prefs().SetInt("vrk.coins", 12);
    Prefs().SetInt("vrk.mc2", 1);
    Prefs().SetInt("vrk.sp.202601", 300);
    Prefs().SetInt("vrk.pp.202512", 3);
    Prefs().SetInt("vrk.sp.202511", 7);
    Prefs().SetInt("vrk.sp.202510", 9);  // three seasons back: stays home
    Prefs().SetString("vrk.own", "paint_red;hat_cap");
    Prefs().SetString("vrk.eq.3", "theme_night");
    Prefs().SetInt("vrk.sfx", 0);
    Prefs().SetInt("vrk.intro.ice", 1);
    Prefs().SetString(std::string(KeyCloudId), "VRK-AAAA-BBBB");
    Json d = game->BuildProfile();
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items()) keys.push_back(k);
    // Order matters here: coins come before xp although xp was stored first, and the monthly keys
    // run from the newest month back, with sp and pp mixed.
    EXPECT_EQ(keys, (std::vector<std::string>{"vrk.coins", "vrk.xp", "vrk.mc2", "vrk.sp.202601",
                                              "vrk.pp.202512", "vrk.sp.202511", "vrk.own", "vrk.eq.3"}));
    EXPECT_EQ(d["vrk.own"], "paint_red;hat_cap");
}

TEST_F(CloudTest, StarsArePackedInChunksOfFifteenHundredLevels) {
    EXPECT_TRUE(game->BuildProfile().empty());
    Prefs().SetInt("vrk.max", 3001);
    Prefs().SetInt("vrk.st1", 3);
    // Level 3001 is the first level of chunk 2, since 2 * 1500 + 1 = 3001.
    Prefs().SetInt("vrk.st3001", 2);
    Prefs().SetInt("vrk.st4", 12);  // a damaged value still fits one digit
    Json d = game->BuildProfile();
    ASSERT_TRUE(d.contains("vrk.stars.0"));
    // Chunk 1 covers levels 1501 to 3000, none of which has stars, so it is left out rather than
    // sent as zeros.
    EXPECT_FALSE(d.contains("vrk.stars.1"));
    ASSERT_TRUE(d.contains("vrk.stars.2"));
    std::string c0 = d["vrk.stars.0"];
    EXPECT_EQ(c0.size(), 1500u);
    // One digit per level, starting at level 1: 3 stars, two levels without any, the 12 of level 4
    // capped to 9, then 0.
    EXPECT_EQ(c0.substr(0, 5), "30090");
    // The last chunk ends at vrk.max, so it holds a single digit for level 3001.
    EXPECT_EQ(d["vrk.stars.2"], "2");
    // Stars of levels above 15000 never travel.
    Prefs().SetInt("vrk.max", 40000);
    Prefs().SetInt("vrk.st15001", 3);
    // The last level that travels: it fills the final digit of chunk 9, as 9 * 1500 + 1500 =
    // 15000. Level 15001 would open chunk 10.
    Prefs().SetInt("vrk.st15000", 1);
    d = game->BuildProfile();
    EXPECT_FALSE(d.contains("vrk.stars.10"));
    ASSERT_TRUE(d.contains("vrk.stars.9"));
    EXPECT_EQ(std::string(d["vrk.stars.9"]).back(), '1');
    // The star keys are still stored, but with no level reached there is no range to pack.
    Prefs().SetInt("vrk.max", 0);
    EXPECT_FALSE(game->BuildProfile().contains("vrk.stars.0"));
}

TEST_F(CloudTest, ApplyingOverwritesWhatIsSentAndReloads) {
    Prefs().SetInt("vrk.st2", 1);
    Prefs().SetInt("vrk.st3", 3);
    Prefs().SetInt("vrk.hintsBank", 4);
    game->ApplyProfile(MiniJson::Parse(
        R"({"vrk.coins":250.9,"vrk.xp":400,"vrk.level":7,"vrk.max":9,"vrk.stars.0":"302x1",
            "vrk.own":"a;b","vrk.eq.0":"paint_gold","vrk.sp.202606":120})"));
    // The fraction of 250.9 is dropped, not rounded.
    EXPECT_EQ(game->coins, 250);
    EXPECT_EQ(game->shownCoins, 250);
    EXPECT_EQ(game->xp, 400);
    EXPECT_EQ(game->level, 7);
    EXPECT_EQ(game->MaxLevel(), 9);
    EXPECT_EQ(game->BestStars(1), 3);
    EXPECT_EQ(game->BestStars(2), 1);  // a 0 leaves the device's stars
    EXPECT_EQ(game->BestStars(3), 2);  // overwritten, not maximised
    // The x in "302x1" is no digit and sets nothing, yet it still takes up level 4's place, so the
    // 1 after it belongs to level 5.
    EXPECT_EQ(game->BestStars(4), 0);
    EXPECT_EQ(game->BestStars(5), 1);
    EXPECT_EQ(Prefs().GetInt("vrk.hintsBank"), 4);  // absent keys stay
    EXPECT_EQ(Prefs().GetString("vrk.eq.0"), "paint_gold");
    EXPECT_EQ(Prefs().GetInt("vrk.sp.202606"), 120);
}

TEST_F(CloudTest, AHostileProfileChangesNothingItShouldNot) {
    Link("tok-keep", "VC-keep");
    Prefs().SetInt("vrk.sfx", 1);
    Prefs().SetInt("vrk.xp", 10);
    Prefs().SetInt("vrk.mt0", 2);
    Prefs().SetInt("vrk.st9", 2);
    // One digit more than a chunk may hold. Sent as chunk 1, it must be refused whole, not cut to
    // 1500, so even level 1501 stays unset.
    const std::string huge(1501, '3');
    // Whatever the start-up stored under the keys the answer tries to set.
    const char* typed[] = {"vrk.mg0", "vrk.own", "vrk.tut", "vrk.streak", "vrk.mp0"};
    std::vector<std::pair<bool, std::string>> before;
    // HasKey is recorded beside the values because a missing key and one holding a default could
    // otherwise read the same.
    for (const char* k : typed)
        before.push_back({Prefs().HasKey(k), Prefs().GetString(k) + "/" + std::to_string(Prefs().GetInt(k))});
    Json d = MiniJson::Parse(R"({
        "vrk.cloud.token":"stolen", "vrk.cloud.vc":"x", "vrk.cloud.id":"VRK-EVIL-EVIL", "vrk.api":"http://evil",
        "vrk.sfx":0, "vrk.intro.ice":1, "vrk.st9":3, "vrk.stars.x":"333", "vrk.stars.10":"333",
        "vrk.stars.123":"3", "vrk.sp.abc":5, "vrk.sp.":5, "vrk.eq.7":"x", "vrk.eq.01":"x", "vrk.unknown":1,
        "vrk.xp":"lots", "vrk.mt0":1e12, "vrk.mg0":-3e9, "vrk.own":5, "vrk.tut":true, "vrk.streak":null,
        "vrk.mp0":[1], "other":1})");
    d["vrk.stars.1"] = huge;
    // Cleared first so that the check at the end sees only what ApplyProfile does to the flag.
    game->cloudDirty = false;
    game->ApplyProfile(d);
    EXPECT_EQ(game->CloudToken(), "tok-keep");
    EXPECT_EQ(game->CloudVerify(), "VC-keep");
    EXPECT_EQ(game->CloudId(), "VRK-AAAA-BBBB");
    EXPECT_FALSE(Prefs().HasKey("vrk.api"));
    EXPECT_EQ(Prefs().GetInt("vrk.sfx"), 1);
    EXPECT_FALSE(Prefs().HasKey("vrk.intro.ice"));
    // A single level's key is not accepted from a profile; stars arrive only through the packed
    // chunks.
    EXPECT_EQ(Prefs().GetInt("vrk.st9"), 2);
    EXPECT_FALSE(Prefs().HasKey("vrk.st1501"));
    // This is where the first digit of the refused chunk 10 would have landed.
    EXPECT_FALSE(Prefs().HasKey("vrk.st15001"));
    EXPECT_FALSE(Prefs().HasKey("vrk.sp.abc"));
    EXPECT_FALSE(Prefs().HasKey("vrk.eq.7"));
    EXPECT_FALSE(Prefs().HasKey("vrk.eq.01"));
    EXPECT_FALSE(Prefs().HasKey("vrk.unknown"));
    EXPECT_EQ(Prefs().GetInt("vrk.xp"), 10);
    EXPECT_EQ(Prefs().GetInt("vrk.mt0"), 2);
    for (size_t i = 0; i < before.size(); ++i) {
        const char* k = typed[i];
        EXPECT_EQ(before[i],
                  (std::pair<bool, std::string>(
                      Prefs().HasKey(k), Prefs().GetString(k) + "/" + std::to_string(Prefs().GetInt(k)))))
            << k;
    }
    EXPECT_FALSE(Prefs().HasKey("other"));
    // The account's own values do not count as a change to send back.
    EXPECT_FALSE(game->cloudDirty);
}

TEST_F(CloudTest, ReceivedCountsAndLevelsAreKeptInRange) {
    struct Case {
        const char* key;
        double sent;
        int32_t want;
    };
    // Counts and levels are clamped to their own limits, while other values pass unchanged: the
    // date-like vrk.dailyDone is kept as sent, and vrk.mt1 may hold even the lowest int32_t.
    const Case cases[] = {
        {"vrk.max", 2147483647, TarvaneGame::MaxLevelNumber},
        {"vrk.max", -5, 1},
        {"vrk.level", 5e6, TarvaneGame::MaxLevelNumber},
        {"vrk.coins", 2147483647, MaxCoins},
        {"vrk.coins", -40, 0},
        {"vrk.xp", 2147483000, MaxXp},
        {"vrk.sp.202606", 2147483647, MaxSeasonPoints},
        {"vrk.hintsBank", -1, 0},
        {"vrk.dailyDone", 20260615, 20260615},
        {"vrk.mt1", -2147483648.0, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        Json d = Json::object();
        // The number goes in as a double, so whole values such as 20260615 must also survive the
        // conversion back to an integer.
        d[c.key] = c.sent;
        game->ApplyProfile(d);
        EXPECT_EQ(Prefs().GetInt(c.key), c.want) << c.key << " " << c.sent;
    }
    // The game can still add to the largest balance without wrapping.
    game->GrantCoins(1000000);
    EXPECT_GT(game->coins, 0);
}

}  // namespace tarvane
