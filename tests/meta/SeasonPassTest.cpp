// Tests of the season pass: both reward tracks, the monthly cosmetics, tiers and claims.
#include "meta/PassRewards.h"
#include "tests/meta/MetaFixture.h"

namespace tarvane {

// All 30 tiers of both tracks. Kinds: 0 coins, 1 hints, 2 bay tokens, 3 cosmetic, 4 chest.
TEST(PassTracks, EveryTierOfBothTracks) {
    struct Tier {
        int freeKind, freeAmount, premKind, premAmount;
    };
    // Free coins are 40 + 6t and premium coins 90 + 14t, so tier 1 gives 46 and 104. On the
    // premium track multiples of 5 are cosmetics, then multiples of 7 are chests of 400 + 20t,
    // then multiples of 3 are bay tokens, two on even tiers. The order matters where they meet:
    // tier 15 is a cosmetic and tier 21 a chest.
    const Tier tiers[30] = {
        {0, 46, 0, 104},  {0, 52, 0, 118},  {0, 58, 2, 1},    {0, 64, 0, 146},  {1, 3, 3, 1},
        {0, 76, 2, 2},    {0, 82, 4, 540},  {0, 88, 0, 202},  {0, 94, 2, 1},    {4, 450, 3, 1},
        {0, 106, 0, 244}, {0, 112, 2, 2},   {0, 118, 0, 272}, {0, 124, 4, 680}, {1, 3, 3, 1},
        {0, 136, 0, 314}, {0, 142, 0, 328}, {0, 148, 2, 2},   {0, 154, 0, 356}, {4, 650, 3, 1},
        {0, 166, 4, 820}, {0, 172, 0, 398}, {0, 178, 0, 412}, {0, 184, 2, 2},   {1, 3, 3, 1},
        {0, 196, 0, 454}, {0, 202, 2, 1},   {0, 208, 4, 960}, {0, 214, 0, 496}, {4, 1500, 3, 1},
    };
    for (int t = 1; t <= 30; ++t) {
        const Tier& e = tiers[t - 1];
        // Tiers count from 1, the table from 0. The month selects the cosmetic on the premium
        // track.
        PassReward f = FreeReward(t), pr = PremiumRewardIn(t, 6);
        EXPECT_EQ(f.kind, e.freeKind) << "tier " << t;
        EXPECT_EQ(f.amount, e.freeAmount) << "tier " << t;
        EXPECT_EQ(pr.kind, e.premKind) << "tier " << t;
        EXPECT_EQ(pr.amount, e.premAmount) << "tier " << t;
    }
    // The texts are what the player reads, so singular and plural are both covered, as is the last
    // free chest, whose label carries no amount.
    struct Label {
        PassReward reward;
        const char* text;
    } labels[] = {
        {FreeReward(1), "46 monedas"},
        {FreeReward(5), "+3 pistas"},
        {FreeReward(10), "Cofre 450"},
        {FreeReward(30), "Cofre final"},
        {PremiumRewardIn(3, 6), "+1 bahía"},
        {PremiumRewardIn(6, 6), "+2 bahías"},
        {PremiumRewardIn(7, 6), "Cofre 540"},
        {PremiumRewardIn(1, 6), "104 monedas"},
        {PremiumRewardIn(5, 3), "Estela dorada"},
    };
    for (const Label& l : labels) EXPECT_EQ(l.reward.label, l.text);
}

TEST(PassTracks, PremiumCosmeticsOfEachMonth) {
    // The pool entry tier 5 gives in each month; tiers 10..30 give the next five in pool order.
    const int firstEntry[12] = {5, 1, 4, 0, 3, 6, 2, 5, 1, 4, 0, 3};
    for (int month = 1; month <= 12; ++month) {
        for (int k = 0; k < 6; ++k) {
            int tier = (k + 1) * 5;
            // The pool has seven entries and a season gives six, so no cosmetic repeats within a
            // month. March starts at entry 4 and wraps: 4, 5, 6, 0, 1, 2.
            EXPECT_EQ(PassSkinFor(tier, month), PassSkinPool[size_t((firstEntry[month - 1] + k) % 7)])
                << "month " << month << " tier " << tier;
            EXPECT_EQ(PremiumRewardIn(tier, month).label, FindSkin(PassSkinFor(tier, month))->name);
        }
    }
    // The loop above compares with the pool itself and would not notice its entries changing
    // places. These names, written out, do.
    const char* march[6] = {"trail_gold", "trail_rainbow", "theme_night",
                            "paint_neon", "paint_ice",     "acc_crown"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(PassSkinFor((k + 1) * 5, 3), march[k]);
}

class SeasonPassTest : public MetaTest {
  protected:
    // Replaces the points of the season the clock is in at the time of the call, so a test that
    // needs another month must call SetDate first.
    void Points(int n) { Prefs().SetInt("vrk.sp." + std::to_string(game->SeasonId()), n); }
};

// Each 100 points reach a tier, up to 30, so 9999 points still give 30. The next big tier lies
// strictly beyond the one reached: at tier 5 it is 7, at 28 it is 30, and 0 means none is left.
TEST_F(SeasonPassTest, TiersFromPoints) {
    struct Case {
        int points, tier, nextBig;
    } cases[] = {{0, 0, 5},      {99, 0, 5},    {100, 1, 5},  {500, 5, 7},
                 {2800, 28, 30}, {3000, 30, 0}, {9999, 30, 0}};
    for (const Case& c : cases) {
        Points(c.points);
        EXPECT_EQ(game->TierReached(), c.tier) << c.points;
        EXPECT_EQ(game->NextBigTier(), c.nextBig) << c.points;
    }
    Points(99);
    EXPECT_FALSE(game->AnyPassClaimable());
    Points(100);
    EXPECT_TRUE(game->AnyPassClaimable());
}

TEST_F(SeasonPassTest, ClaimsPayOnceWithinReachAndPremiumOnlyWithTheFlag) {
    // Enough for two tiers, so tier 3 is the first out of reach.
    Points(250);
    EXPECT_EQ(game->ClaimPass(false, 3), "");  // beyond tier 2
    EXPECT_FALSE(game->PassClaimed(false, 3));
    game->ClaimPass(false, 1);
    game->ClaimPass(false, 1);
    EXPECT_EQ(game->coins, 46);
    EXPECT_EQ(Int("vrk.coins"), 46);
    EXPECT_EQ(Int("vrk.pf.202606"), 1);

    // The tier is within reach, but the premium track stays shut until the flag is set; the
    // refused claim must leave the 46 coins alone.
    EXPECT_FALSE(game->PassClaimable(true, 1));
    game->ClaimPass(true, 1);
    EXPECT_EQ(game->coins, 46);
    game->SetPremium(true);
    EXPECT_TRUE(game->PassClaimable(true, 1));
    EXPECT_TRUE(game->PassClaimable(true, 2));
    game->ClaimPass(true, 2);
    EXPECT_EQ(game->coins, 46 + 118);
    // Claims are kept as one bit per tier, bit t - 1, in a separate mask for each track. Tier 2
    // claimed without tier 1 therefore stores 2, and the free track's mask stays at 1.
    EXPECT_EQ(Int("vrk.pp.202606"), 2);
    EXPECT_TRUE(game->PassClaimed(true, 2));
    EXPECT_FALSE(game->PassClaimed(false, 2));

    // A new month starts an empty season.
    SetDate(2026, 7, 1);
    // Points, the premium flag and the claims all belong to the season's month, so the premium
    // bought in June does not carry over.
    EXPECT_EQ(game->TierReached(), 0);
    EXPECT_FALSE(game->Premium());
    EXPECT_FALSE(game->PassClaimed(false, 1));
}

TEST_F(SeasonPassTest, TokenAndChestRewards) {
    WithAudio();
    Points(3000);
    game->SetPremium(true);
    game->ClaimPass(false, 5);
    EXPECT_EQ(Int("vrk.hintsBank"), 3);
    game->ClaimPass(true, 6);
    EXPECT_EQ(Int("vrk.baytokens"), 2);
    // The last chest adds to what the earlier claims left: hints go from 3 to 5 and bay tokens
    // from 2 to 3.
    EXPECT_EQ(game->ClaimPass(false, 30), "Cofre: 1500 monedas + 2 pistas + 1 bahía");
    EXPECT_EQ(game->coins, 1500);
    EXPECT_EQ(Int("vrk.hintsBank"), 5);
    EXPECT_EQ(Int("vrk.baytokens"), 3);
    EXPECT_EQ(Int("vrk.coins"), 1500);
    // One sound for each of the three claims, the same for hints and tokens as for coins.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"coin", "coin", "coin"}));
}

TEST_F(SeasonPassTest, PremiumCosmeticIsGrantedOrPaidWhenOwned) {
    SetDate(2026, 3, 10);
    // Reaches tier 10, just enough for the first two cosmetics of March.
    Points(1000);
    game->SetPremium(true);
    EXPECT_EQ(game->PassSkinForTier(5), "trail_gold");
    EXPECT_EQ(game->ClaimPass(true, 5), "Nueva skin: Estela dorada");
    EXPECT_TRUE(game->Owns("trail_gold"));
    EXPECT_EQ(game->coins, 0);
    // Owning the tier 10 cosmetic before its claim turns that reward into 200 coins.
    game->GrantSkin("trail_rainbow");
    EXPECT_EQ(game->ClaimPass(true, 10), "Ya la tenías: +200 monedas");
    EXPECT_EQ(game->coins, 200);
    // The claim of an owned cosmetic must not add it to the list a second time.
    EXPECT_EQ(Prefs().GetString("vrk.own"), "trail_gold;trail_rainbow");
}

}  // namespace tarvane
