// Profile: loading and saving coins, experience and levels, stars, and the experience curve.
#include <algorithm>

#include "game/TarvaneGame.h"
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
    coins = prefs.GetInt(std::string(KeyCoins), 0);
    xp = prefs.GetInt(std::string(KeyXp), 0);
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
    coins += n;
    SaveProfile();
    // From a button the coins fly from the pointer to the counter, which catches up as they land.
    if (Interface().InPass()) SpawnRewardFlyers(Interface().PointerScreen(), n, {}, 0, 0);
    else shownCoins = coins;
}

}  // namespace tarvane
