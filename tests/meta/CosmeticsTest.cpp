// Tests of the cosmetics catalogue: owning, equipping, buying and granting.
#include "tests/meta/MetaFixture.h"

namespace tarvane {

// Checks the cosmetics catalogue as fixed data, then drives a game through owning, buying, being
// granted and wearing its entries. Owned ids are kept as one string joined by semicolons under
// "vrk.own", and the worn choice sits under "vrk.eq." plus the category number. Ownership is
// decided first, and what is worn depends on it, so the tests set or read that string before
// asking what is equipped.
TEST(CosmeticsCatalog, PassPoolIsExactlyThePriceZeroEntriesThatAreNotFree) {
    ASSERT_EQ(Catalog().size(), 19u);
    std::vector<std::string_view> passOnly;
    for (const Skin& s : Catalog())
        if (s.price == 0 && !s.free) passOnly.push_back(s.id);
    std::vector<std::string_view> pool(PassSkinPool.begin(), PassSkinPool.end());
    // Both lists are sorted so that the comparison ignores catalogue order, while a missing, extra
    // or repeated id still fails.
    std::sort(passOnly.begin(), passOnly.end());
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(passOnly, pool);
    for (int c = 0; c < SkinCatCount; ++c) {
        const Skin* d = FindSkin(DefaultSkin[size_t(c)]);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->free);
        // The defaults are indexed by category number, so entry c has to belong to category c.
        EXPECT_EQ(int(d->cat), c);
    }
    EXPECT_EQ(FindSkin("nope"), nullptr);
}

using CosmeticsTest = MetaTest;

TEST_F(CosmeticsTest, FreshInstallWearsAndOwnsTheDefaults) {
    for (int c = 0; c < SkinCatCount; ++c) {
        EXPECT_EQ(game->Equipped(SkinCat(c)), DefaultSkin[size_t(c)]);
        EXPECT_TRUE(game->Owns(DefaultSkin[size_t(c)]));
    }
    // Getting the fallback "x" back shows that nothing was stored: the defaults count as owned
    // without being in the list.
    EXPECT_EQ(Prefs().GetString("vrk.own", "x"), "x");
    EXPECT_FALSE(game->Owns("paint_gloss"));
    EXPECT_FALSE(game->Owns("unknown"));
}

TEST_F(CosmeticsTest, BuyingNeedsTheFullPriceAndWearsTheCosmetic) {
    WithAudio();
    const Skin& gloss = *FindSkin("paint_gloss");
    // One coin short of the price of 400. The refused purchase has to leave coins, ownership and
    // the refresh flag untouched.
    game->coins = game->shownCoins = 399;
    game->BuySkin(gloss);
    EXPECT_EQ(game->coins, 399);
    EXPECT_FALSE(game->Owns("paint_gloss"));
    EXPECT_FALSE(game->pendingRefresh);

    game->coins = game->shownCoins = 400;
    game->BuySkin(gloss);
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(game->shownCoins, 0);
    EXPECT_TRUE(game->Owns("paint_gloss"));
    EXPECT_EQ(Prefs().GetString("vrk.own"), "paint_gloss");
    EXPECT_EQ(game->Equipped(SkinCat::Paint), "paint_gloss");
    EXPECT_FALSE(game->pendingRefresh);  // worn in place: the level is not built again
    EXPECT_EQ(Int("vrk.coins"), 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"unlock"});

    // Owned already, pass-only and free cosmetics cannot be bought.
    game->coins = 5000;
    for (const char* id : {"paint_gloss", "paint_neon", "paint_classic"}) game->BuySkin(*FindSkin(id));
    EXPECT_EQ(game->coins, 5000);
    EXPECT_EQ(Prefs().GetString("vrk.own"), "paint_gloss");
    // A record that is not from the catalogue buys nothing.
    game->BuySkin(Skin::S("made_up", SkinCat::Paint, "X", "", 10, false));
    EXPECT_EQ(game->coins, 5000);
}

TEST_F(CosmeticsTest, OwningMatchesWholeIdsOnly) {
    Prefs().SetString("vrk.own", "acc_cap;trail_team");
    EXPECT_TRUE(game->Owns("acc_cap"));
    EXPECT_TRUE(game->Owns("trail_team"));
    // A plain substring search would accept these three: the start of an id, a piece that spans
    // the separator, and an id with a letter in front.
    EXPECT_FALSE(OwnedListHas("acc_cap;trail_team", "acc_c"));
    EXPECT_FALSE(OwnedListHas("acc_cap;trail_team", "cap;trail"));
    EXPECT_FALSE(OwnedListHas("xacc_cap", "acc_cap"));
    EXPECT_TRUE(OwnedListHas("a;acc_cap", "acc_cap"));
}

TEST_F(CosmeticsTest, GrantingTwicePaysTheSecondTime) {
    EXPECT_EQ(game->GrantSkin("theme_night"), "Nueva skin: Noche");
    EXPECT_EQ(game->coins, 0);
    // A repeated grant pays 200 coins instead and must not add the id to the list a second time.
    EXPECT_EQ(game->GrantSkin("theme_night"), "Ya la tenías: +200 monedas");
    EXPECT_EQ(game->coins, 200);
    EXPECT_EQ(Prefs().GetString("vrk.own"), "theme_night");
    game->GrantSkin("acc_santa");
    EXPECT_EQ(Prefs().GetString("vrk.own"), "theme_night;acc_santa");
    // An unknown id returns an empty message and leaves the list as it was.
    EXPECT_EQ(game->GrantSkin("no_such_skin"), "");
    EXPECT_EQ(Prefs().GetString("vrk.own"), "theme_night;acc_santa");
}

TEST_F(CosmeticsTest, EquippedFallsBackWhenNotOwnedAndShowsThePreview) {
    // 3 is the number of the Theme category.
    Prefs().SetString("vrk.eq.3", "theme_winter");
    EXPECT_EQ(game->Equipped(SkinCat::Theme), "theme_day");
    EXPECT_EQ(Prefs().GetString("vrk.eq.3"), "theme_winter");  // the stored choice stays
    Prefs().SetString("vrk.own", "theme_winter");
    EXPECT_EQ(game->Equipped(SkinCat::Theme), "theme_winter");

    game->skinPreview[int(SkinCat::Trail)] = "trail_gold";
    game->garageOpen = true;
    EXPECT_EQ(game->Equipped(SkinCat::Trail), "trail_none");  // only while the garage's stage is dressed
    game->dressingStage = true;
    EXPECT_EQ(game->Equipped(SkinCat::Trail), "trail_gold");
    // Equipping drops the category's preview, so the worn trail shows even though the stage is
    // still being dressed.
    game->EquipSkin(*FindSkin("trail_none"));
    EXPECT_EQ(game->Equipped(SkinCat::Trail), "trail_none");
    EXPECT_EQ(game->skinPreview.count(int(SkinCat::Trail)), 0u);
}

}  // namespace tarvane
