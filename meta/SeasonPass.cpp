// SeasonPass: the monthly pass's tiers, both reward tracks, and claiming their rewards.
#include <algorithm>
#include <string>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "meta/Calendar.h"
#include "meta/PrefKeys.h"

namespace tarvane {

// Works out the reward of every pass tier and pays each one at most once per season and track.
// Points, the premium flag and one claim bitmask per track sit in the preferences under keys built
// from the season id, so a new season id reads as zero points, no premium and nothing claimed.
// TierReached turns points into a tier, PassClaimable combines it with the claim bit and the
// premium flag, and ClaimPass relies on that check before it sets the bit and pays. Rewards are
// computed on demand from tier and month, never stored.
PassReward FreeReward(int32_t t) {
    if (t == 30) return {int32_t(RewardKind::Chest), 1500, "Cofre final"};
    if (t % 10 == 0) {
        // Tier 10 gives 450 coins and tier 20 gives 650; tier 30 would also match here, so its
        // fixed reward has to be tested first.
        int32_t coins = t * 20 + 250;
        return {int32_t(RewardKind::Chest), coins, "Cofre " + std::to_string(coins)};
    }
    if (t % 5 == 0) return {int32_t(RewardKind::Hints), 3, "+3 pistas"};
    int32_t coins = t * 6 + 40;
    return {int32_t(RewardKind::Coins), coins, std::to_string(coins) + " monedas"};
}

std::string_view PassSkinFor(int32_t tier, int32_t month) {
    // Tiers 5, 10, ..., 30 walk six consecutive pool entries from the month's offset.
    int32_t n = int32_t(PassSkinPool.size());
    // Month 1 starts at (3 + 2) % 7 = 5, so tier 5 takes entry 5 and tier 30 takes (5 + 5) % 7 =
    // 3. Six tiers over seven entries never repeat a skin within a month.
    int32_t index = ((month * 3 + 2) % n + tier / 5 - 1) % n;
    // A tier below 5 divides to 0 and can give -1, for example in month 4, whose offset is 0; this
    // wraps it to the last entry.
    if (index < 0) index += n;
    return PassSkinPool[size_t(index)];
}

// The order of the tests decides shared tiers: 15 is a cosmetic although it divides by 3, and 21
// is a chest of 820 coins, not bay tokens.
PassReward PremiumRewardIn(int32_t t, int32_t month) {
    if (t % 5 == 0) {
        std::string_view id = PassSkinFor(t, month);
        const Skin* skin = FindSkin(id);
        // An id missing from the catalogue is shown as its own name instead of dereferencing null.
        return {int32_t(RewardKind::Cosmetic), 1, skin ? skin->name : std::string(id)};
    }
    if (t % 7 == 0) {
        int32_t coins = t * 20 + 400;
        return {int32_t(RewardKind::Chest), coins, "Cofre " + std::to_string(coins)};
    }
    if (t % 3 != 0) {
        int32_t coins = t * 14 + 90;
        return {int32_t(RewardKind::Coins), coins, std::to_string(coins) + " monedas"};
    }
    int32_t tokens = t % 6 == 0 ? 2 : 1;
    return {int32_t(RewardKind::BayTokens), tokens,
            "+" + std::to_string(tokens) + (tokens == 1 ? " bahía" : " bahías")};
}

int TarvaneGame::SeasonPoints() const {
    return platform.Prefs().GetInt(KeyWith(KeySeasonPointsPrefix, SeasonId()), 0);
}

bool TarvaneGame::Premium() const {
    return platform.Prefs().GetInt(KeyWith(KeyPremiumPrefix, SeasonId()), 0) == 1;
}

void TarvaneGame::SetPremium(bool on) {
    // The premium track is a simulated purchase for this season only; it is saved at once.
    platform.Prefs().SetInt(KeyWith(KeyPremiumPrefix, SeasonId()), on ? 1 : 0);
    platform.Prefs().Flush();
    CloudDirty();
}

int TarvaneGame::TierReached() const {
    // Integer division drops a part-filled tier, and the cap keeps points earned past the last
    // tier from naming tiers that do not exist.
    return std::min(SeasonPoints() / SpPerTier, PassTiers);
}

PassReward TarvaneGame::PremiumReward(int t) const {
    return PremiumRewardIn(t, platform.GetClock().LocalNow().month);
}

std::string TarvaneGame::PassSkinForTier(int tier) const {
    return std::string(PassSkinFor(tier, platform.GetClock().LocalNow().month));
}

std::string TarvaneGame::ClaimKey(bool premium) const {
    return KeyWith(premium ? KeyPassPremiumPrefix : KeyPassFreePrefix, SeasonId());
}

bool TarvaneGame::PassClaimed(bool premium, int t) const {
    if (t < 1 || t > PassTiers) return false;
    // Bit t - 1 stands for tier t, so tier 1 is bit 0. The range check above keeps the shift
    // valid, and the unsigned cast makes it a plain bit shift.
    return (uint32_t(platform.Prefs().GetInt(ClaimKey(premium), 0)) >> (t - 1)) & 1u;
}

bool TarvaneGame::PassClaimable(bool premium, int t) const {
    if (t < 1 || t > PassTiers) return false;
    return TierReached() >= t && !PassClaimed(premium, t) && (!premium || Premium());
}

std::string TarvaneGame::ClaimPass(bool premium, int t) {
    if (!PassClaimable(premium, t)) return "";
    PassReward reward = premium ? PremiumReward(t) : FreeReward(t);
    PrefStore& prefs = platform.Prefs();
    std::string key = ClaimKey(premium);
    // The claim is recorded before anything is paid, so a second call for the same tier stops at
    // PassClaimable. The OR leaves the other tiers' bits as they were.
    prefs.SetInt(key, int32_t(uint32_t(prefs.GetInt(key, 0)) | (1u << (t - 1))));
    std::string message;
    switch (RewardKind(reward.kind)) {
        case RewardKind::Coins:
            GrantCoins(reward.amount);
            break;
        case RewardKind::Hints:
            AddToCount(KeyHintsBank, reward.amount);
            break;
        case RewardKind::BayTokens:
            AddToCount(KeyBayTokens, reward.amount);
            break;
        case RewardKind::Chest:
            GrantCoins(reward.amount);
            // A chest pays three things; the message below spells out the same 2 and 1, so change
            // them together.
            AddToCount(KeyHintsBank, 2);
            AddToCount(KeyBayTokens, 1);
            message = "Cofre: " + std::to_string(reward.amount) + " monedas + 2 pistas + 1 bahía";
            break;
        case RewardKind::Cosmetic:
            message = GrantSkin(PassSkinForTier(t));
            break;
    }
    GameAudio::Play(Sfx::Coin);
    FlushProfile();
    CloudDirty();
    return message;
}

bool TarvaneGame::AnyPassClaimable() const {
    if (SeasonPoints() < SpPerTier) return false;
    // The premium test is false for every tier without the premium track, so only free rewards
    // count then.
    for (int t = 1; t <= TierReached(); ++t)
        if (PassClaimable(false, t) || PassClaimable(true, t)) return true;
    return false;
}

int TarvaneGame::NextBigTier() const {
    int month = platform.GetClock().LocalNow().month;
    // Looks only at tiers not reached yet, and at the premium track even when it is not owned; 0
    // means no big reward is left ahead.
    for (int t = TierReached() + 1; t <= PassTiers; ++t) {
        int kind = PremiumRewardIn(t, month).kind;
        if (kind == int(RewardKind::Cosmetic) || kind == int(RewardKind::Chest)) return t;
    }
    return 0;
}

}  // namespace tarvane
