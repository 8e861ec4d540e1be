// Missions: the daily draw of three missions, their state in the store, and claiming them.
#include "meta/Missions.h"

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "meta/Counts.h"
#include "meta/PrefKeys.h"

namespace tarvane {

const std::array<std::vector<int32_t>, MissionTypeCount>& MissionTargets() {
    static const std::array<std::vector<int32_t>, MissionTypeCount> targets{{
        {2, 3, 4},
        {150, 300, 500},
        {15, 25, 40},
        {1},
        {1},
        {1},
    }};
    return targets;
}

std::array<MissionDraw, MissionCount> DrawMissions(int32_t dateKey) {
    // Seeded by the date alone, so every player gets the same missions that day. The draws
    // alternate: type of slot 0, its goal, type of slot 1, and so on.
    Rng rng(dateKey);
    std::vector<int32_t> candidates{0, 1, 2, 3, 4, 5};
    std::array<MissionDraw, MissionCount> out{};
    for (MissionDraw& m : out) {
        int index = rng.Next(int32_t(candidates.size()));
        m.type = candidates[size_t(index)];
        candidates.erase(candidates.begin() + index);
        const std::vector<int32_t>& goals = MissionTargets()[size_t(m.type)];
        m.goal = goals[size_t(rng.Next(int32_t(goals.size())))];
    }
    return out;
}

void TarvaneGame::EnsureMissions() {
    PrefStore& prefs = platform.Prefs();
    int today = Today();
    if (prefs.GetInt(std::string(KeyMissionDate), 0) == today) return;
    // A new day discards yesterday's missions, claimed or not.
    std::array<MissionDraw, MissionCount> draw = DrawMissions(today);
    for (int i = 0; i < MissionCount; ++i) {
        prefs.SetInt(KeyWith(KeyMissionTypePrefix, i), draw[size_t(i)].type);
        prefs.SetInt(KeyWith(KeyMissionGoalPrefix, i), draw[size_t(i)].goal);
        prefs.SetInt(KeyWith(KeyMissionProgressPrefix, i), 0);
        prefs.SetInt(KeyWith(KeyMissionClaimedPrefix, i), 0);
    }
    prefs.SetInt(std::string(KeyMissionDate), today);
}

int TarvaneGame::MissionType(int i) const {
    int t = platform.Prefs().GetInt(KeyWith(KeyMissionTypePrefix, i), NoMissionType);
    // A type the game does not know (a damaged or foreign store) matches no event.
    return t >= 0 && t < MissionTypeCount ? t : NoMissionType;
}

int TarvaneGame::MissionGoal(int i) const {
    return platform.Prefs().GetInt(KeyWith(KeyMissionGoalPrefix, i), 1);
}

int TarvaneGame::MissionProgress(int i) const {
    return platform.Prefs().GetInt(KeyWith(KeyMissionProgressPrefix, i), 0);
}

bool TarvaneGame::MissionDone(int i) const {
    return MissionProgress(i) >= MissionGoal(i);
}

bool TarvaneGame::MissionClaimed(int i) const {
    return platform.Prefs().GetInt(KeyWith(KeyMissionClaimedPrefix, i), 0) == 1;
}

bool TarvaneGame::AnyMissionClaimable() {
    EnsureMissions();
    for (int i = 0; i < MissionCount; ++i)
        if (MissionDone(i) && !MissionClaimed(i)) return true;
    return false;
}

void TarvaneGame::ClaimMission(int i) {
    if (i < 0 || i >= MissionCount) return;
    EnsureMissions();
    if (!MissionDone(i) || MissionClaimed(i)) return;
    platform.Prefs().SetInt(KeyWith(KeyMissionClaimedPrefix, i), 1);
    GrantCoins(MissionCoins);
    xp = AddCapped(xp, MissionXp, MaxXp);
    // From a button the experience flies to its counter 0.05 s after the coins.
    if (Interface().InPass()) SpawnRewardFlyers({}, 0, Interface().PointerScreen(), MissionXp, 0.05f);
    else shownXp = xp;
    AddSeasonPoints(MissionSp);
    SaveProfile();
    GameAudio::Play(Sfx::Unlock);
}

}  // namespace tarvane
