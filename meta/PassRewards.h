// PassRewards: the season pass's two tracks of 30 tiers and the cosmetic of each premium tier.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvane {

inline constexpr int32_t SpPerTier = 100;
inline constexpr int32_t PassTiers = 30;
inline constexpr int32_t PassDupCoins = 200;  // paid instead of a cosmetic already owned

// What a reward is.
enum class RewardKind : int32_t { Coins = 0, Hints = 1, BayTokens = 2, Cosmetic = 3, Chest = 4 };

// One reward card of the pass. A chest is its coins plus 2 hint tokens plus 1 extra-bay token.
struct PassReward {
    int32_t kind = 0;  // a RewardKind
    int32_t amount = 0;
    std::string label;
};

// The free track's reward of tier t (1..30).
PassReward FreeReward(int32_t t);
// The premium track's reward of tier t in the given month (its cosmetics rotate monthly).
PassReward PremiumRewardIn(int32_t t, int32_t month);
// The pass-pool cosmetic a premium tier gives in a month: six consecutive pool entries from an
// offset that moves with the month, so one of the seven is missing each month.
std::string_view PassSkinFor(int32_t tier, int32_t month);

}  // namespace tarvane
