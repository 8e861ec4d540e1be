// Counts: the largest value of each count the profile keeps, and adding to one without passing it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "meta/PrefKeys.h"

namespace tarvane {

// One limit for each count, far below 2^31: a balance at its limit plus any reward, refund or
// doubled pay, summed in 64 bits, is clamped back rather than wrapping into a negative fortune.
inline constexpr int32_t MaxCoins = 1000000000;
inline constexpr int32_t MaxXp = 1000000000;
inline constexpr int32_t MaxTokens = 1000000000;        // hint and extra-bay tokens, each
inline constexpr int32_t MaxSeasonPoints = 1000000000;  // points of one season
inline constexpr int32_t MaxStreak = 1000000000;        // days of daily wins in a row

struct CountLimit {
    std::string_view key;  // the key of PrefKeys the count is stored under (a prefix row for a family)
    int32_t max;
};

// Every stored count the game adds to. Mission progress is not here (it is raised in 64 bits to at
// most its slot's goal), nor are the best stars of a level (compared, and summed in 64 bits).
inline constexpr std::array<CountLimit, 6> CountLimits{{
    {KeyCoins, MaxCoins},
    {KeyXp, MaxXp},
    {KeyHintsBank, MaxTokens},
    {KeyBayTokens, MaxTokens},
    {KeyStreak, MaxStreak},
    {KeySeasonPointsPrefix, MaxSeasonPoints},
}};

// The limit of a stored key, found through its row of PrefKeys (so "vrk.streak" is never taken
// for a level's "vrk.st" stars); 0 when the key holds no count.
int32_t CountMax(std::string_view key);

// value + n, clamped to 0..max: the one way a reward, a refund or a bonus is added to a count.
constexpr int32_t AddCapped(int32_t value, int64_t n, int32_t max) {
    return int32_t(std::clamp<int64_t>(int64_t(value) + n, 0, max));
}

// A count read from the store, the cloud or a file, clamped into 0..max; a value outside is
// logged with where it came from, so a damaged or foreign profile is kept, within range.
int32_t CountInRange(std::string_view key, int64_t value, int32_t max, std::string_view from);

}  // namespace tarvane
