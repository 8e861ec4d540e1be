// The help tick: pays out a finished simulated advert, whatever the level's state is by then.
#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::UpdateHelp() {
    if (adActive && platform.GetClock().UnscaledTime() >= adEnd) {
        adActive = false;
        std::function<void()> reward = std::move(adReward);
        adReward = nullptr;
        if (reward) reward();
    }
}

}  // namespace tarvane
