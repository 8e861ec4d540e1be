// Daily: starting the daily challenge, and whether it has been won today.
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

bool TarvaneGame::DailyDoneToday() const {
    return platform.Prefs().GetInt(std::string(KeyDailyDone), 0) == Today();
}

void TarvaneGame::StartDaily() {
    daily = true;
    // The same level for every player on the same date.
    dailyEffLevel = DailyEffLevelFor(Today());
    LeaveMenu();
    NewLevel(EffLevel());
}

}  // namespace tarvane
