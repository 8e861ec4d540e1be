// The help tick: pays out a finished simulated advert, whatever the level's state is by then,
// then shows a waiting introduction, runs the tutorial and keeps the hint frame.
#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::UpdateHelp() {
    if (adActive && platform.GetClock().UnscaledTime() >= adEnd) {
        adActive = false;
        std::function<void()> reward = std::move(adReward);
        adReward = nullptr;
        if (reward) reward();
    }
    ShowPendingIntro();
    UpdateTutorial();
    UpdateHintVisual();
}

}  // namespace tarvane
