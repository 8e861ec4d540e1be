// Profile: loading and saving coins, experience and levels, stars, and the experience curve.
#include <algorithm>

#include "game/TarvaneGame.h"
#include "meta/Counts.h"
#include "meta/PrefKeys.h"

namespace tarvane {

namespace {
// Stored levels below 2 (a fresh install, or a damaged value of 0 or less) read as level 1, and
// those past the last level as the last level.
int ReadLevelKey(const PrefStore& prefs, std::string_view key) {
    int v = prefs.GetInt(std::string(key), 1);
    return std::clamp(v, 1, TarvaneGame::MaxLevelNumber);
}
}  // namespace

void TarvaneGame::LoadProfile() {
    PrefStore& prefs = platform.Prefs();
    // A store of another build, a damaged file or a restored profile may hold any 32-bit value;
    // from here on every count is within its limit, so what is added to it cannot wrap.
    coins = ReadCount(KeyCoins);
    xp = ReadCount(KeyXp);
    for (std::string_view key : {KeyHintsBank, KeyBayTokens, KeyStreak}) ReadCount(key);
    ReadCount(KeyWith(KeySeasonPointsPrefix, SeasonId()));
    level = ReadLevelKey(prefs, KeyLevel);
    shownCoins = coins;
    shownXp = xp;
}

void TarvaneGame::SaveProfile() {
    PrefStore& prefs = platform.Prefs();
    prefs.SetInt(std::string(KeyCoins), coins);
    prefs.SetInt(std::string(KeyXp), xp);
    prefs.SetInt(std::string(KeyLevel), level);
    // The highest level only ever rises, so replaying an older level never lowers it.
    if (prefs.GetInt(std::string(KeyMax), 1) < level) prefs.SetInt(std::string(KeyMax), level);
    FlushProfile();
    CloudDirty();
}

int TarvaneGame::MaxLevel() const {
    return ReadLevelKey(platform.Prefs(), KeyMax);
}

int TarvaneGame::BestStars(int lvl) const {
    return platform.Prefs().GetInt(StarKey(lvl), 0);
}

int TarvaneGame::ReadCount(std::string_view key) {
    PrefStore& prefs = platform.Prefs();
    const std::string k(key);
    const int stored = prefs.GetInt(k, 0);
    const int v = CountInRange(key, stored, CountMax(key), "the store");
    if (v != stored) prefs.SetInt(k, v);
    return v;
}

void TarvaneGame::AddToCount(std::string_view key, int64_t n) {
    platform.Prefs().SetInt(std::string(key), AddCapped(ReadCount(key), n, CountMax(key)));
}

void TarvaneGame::XpToLevel(int total, int& playerLevel, int& into, int& need) {
    playerLevel = 1;
    int rest = total;
    while (rest >= XpNeeded(playerLevel)) {
        rest -= XpNeeded(playerLevel);
        ++playerLevel;
    }
    into = rest;
    need = XpNeeded(playerLevel);
}

void TarvaneGame::GrantCoins(int n) {
    coins = AddCapped(coins, n, MaxCoins);
    SaveProfile();
    // From a button the coins fly from the pointer to the counter, which catches up as they land.
    if (Interface().InPass()) SpawnRewardFlyers(Interface().PointerScreen(), n, {}, 0, 0);
    else shownCoins = coins;
}

}  // namespace tarvane
