// Rewards: what a finished level pays, the daily bonus and streak, and the progress events.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"
#include "meta/Counts.h"
#include "meta/Missions.h"
#include "meta/PrefKeys.h"

namespace tarvane {

namespace {
// The integer nearest to a single-precision value, halves to the even neighbour.
int Nearest(float x) {
    return int(std::nearbyint(double(x)));
}
}  // namespace

int TarvaneGame::StarsFor(int bumpCount, int extraBays) {
    // Any extra bay caps a win at two stars; nine bumps or more leave one.
    if (bumpCount <= 2 && extraBays == 0) return 3;
    return bumpCount < 9 ? 2 : 1;
}

void TarvaneGame::RewardLevel(bool won) {
    stars = 0;
    rewardCoins = 0;
    if (won) {
        stars = StarsFor(bumps, extraUsed);
        int L = daily ? dailyEffLevel : level;
        rewardCoins = Nearest(float(totalPassengers) * 0.25f) + stars * 15 + L * 2;
        rewardXp = stars * 10 + totalPassengers / 2;
        // Boss levels pay double; the daily challenge never does.
        if (!daily && Cfg(level).boss) {
            rewardCoins *= 2;
            rewardXp *= 2;
        }
    } else {
        // One experience point for every ten passengers carried.
        rewardXp = (totalPassengers - int(queue.size())) / 10;
    }

    // A level below the highest one reached has been passed before: half pay, lost or won.
    replayHalf = !daily && level < MaxLevel();
    if (replayHalf) {
        rewardCoins /= 2;
        rewardXp /= 2;
    }

    if (won) {
        MissionEvent(int(Mission::WinLevels), 1);
        if (bumps == 0) MissionEvent(int(Mission::WinWithoutBumps), 1);
        if (stars == 3) MissionEvent(int(Mission::WinThreeStars), 1);
        if (daily) MissionEvent(int(Mission::BeatDaily), 1);
        AddSeasonPoints(stars * 5 + 15);
    }
    ApplyDailyResult(won);

    // The HUD counts up from the old balance while the reward flyers land.
    shownCoins = coins;
    shownXp = xp;
    coins = AddCapped(coins, rewardCoins, MaxCoins);
    xp = AddCapped(xp, rewardXp, MaxXp);

    // Credited and flushed now, so quitting on the result screen loses nothing.
    if (!won || daily) {
        SaveProfile();
        return;
    }
    if (BestStars(level) < stars) platform.Prefs().SetInt(StarKey(level), stars);
    // The store already points at the next level; the field moves on when the player does.
    const int played = level;
    level = LevelAfter(played);
    SaveProfile();
    level = played;
}

void TarvaneGame::MissionEvent(int type, int amount) {
    // Absent and unknown slot types read as NoMissionType, which no event may match.
    if (type < 0 || type >= MissionTypeCount) return;
    EnsureMissions();
    PrefStore& prefs = platform.Prefs();
    for (int i = 0; i < MissionCount; ++i) {
        if (MissionType(i) != type) continue;
        int goal = MissionGoal(i);
        int progress = MissionProgress(i);
        if (progress < goal)
            prefs.SetInt(KeyWith(KeyMissionProgressPrefix, i),
                         int(std::min<int64_t>(goal, int64_t(progress) + amount)));
    }
}

void TarvaneGame::AddSeasonPoints(int n) {
    AddToCount(KeyWith(KeySeasonPointsPrefix, SeasonId()), n);
}

void TarvaneGame::ApplyDailyResult(bool won) {
    if (!daily || !won) return;
    PrefStore& prefs = platform.Prefs();
    int today = Today();
    // A second win on the same day pays nothing more; its missions and points have counted.
    if (prefs.GetInt(std::string(KeyDailyDone), 0) == today) {
        rewardCoins = 0;
        rewardXp = 0;
        return;
    }
    int streak = prefs.GetInt(std::string(KeyLastDaily), 0) == Yesterday()
                     ? AddCapped(ReadCount(KeyStreak), 1, MaxStreak)
                     : 1;
    prefs.SetInt(std::string(KeyStreak), streak);
    prefs.SetInt(std::string(KeyLastDaily), today);
    prefs.SetInt(std::string(KeyDailyDone), today);
    // The streak bonus stops growing after a week.
    rewardCoins = Nearest(float(rewardCoins) * 1.5f) + 100 + std::min(streak, 7) * 25;
    rewardXp += 60;
    AddSeasonPoints(40);
}

int TarvaneGame::StreakShown() const {
    int last = platform.Prefs().GetInt(std::string(KeyLastDaily), 0);
    return last == Today() || last == Yesterday() ? platform.Prefs().GetInt(std::string(KeyStreak), 0) : 0;
}

void TarvaneGame::SettleRewards() {
    shownCoins = coins;
    shownXp = xp;
    ClearRewardAnimations();
}

}  // namespace tarvane
