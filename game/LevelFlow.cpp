// Level flow: the extra bays, the simulated rewarded advert, and moving between levels.
#include <algorithm>
#include <string>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

void TarvaneGame::UnlockBay() {
    if (board.unlocked >= int(bays.size())) return;
    OnBayUnlocked(board.unlocked);
    ++board.unlocked;
    ++extraUsed;
}

void TarvaneGame::UseExtraBay() {
    ReplayAction(ReplayAct::ExtraBay);
    if (state != State::Playing || board.unlocked >= int(bays.size())) return;
    const std::string key(KeyBayTokens);
    PrefStore& prefs = platform.Prefs();
    int tokens = prefs.GetInt(key, 0);
    if (tokens > 0) {
        prefs.SetInt(key, tokens - 1);
        prefs.Flush();
        CloudDirty();
        UnlockBay();
        GameAudio::Play(Sfx::Unlock, 1.0f, 1.0f);
        return;
    }
    RequestRewarded("extra_bay", [this] {
        UnlockBay();
        GameAudio::Play(Sfx::Unlock, 1.0f, 1.0f);
    });
}

void TarvaneGame::ContinueWithExtraBay() {
    ReplayAction(ReplayAct::Continue);
    if (board.unlocked >= int(bays.size())) return;
    RequestRewarded("continue", [this] {
        // The level goes on where it was lost; what the loss credited stays credited.
        SettleRewards();
        UnlockBay();
        GameAudio::Play(Sfx::Unlock, 1.0f, 1.0f);
        state = State::Playing;
        rewardXp = 0;
    });
}

void TarvaneGame::RequestRewarded(const std::string& placement, std::function<void()> onReward) {
    if (adActive) return;
    adActive = true;
    adPlacement = placement;
    adReward = std::move(onReward);
    adEnd = platform.GetClock().UnscaledTime() + 2.5;
}

void TarvaneGame::Retry() {
    SettleRewards();
    NewLevel(EffLevel());
}

void TarvaneGame::NextLevel() {
    SettleRewards();
    if (daily) {
        daily = false;
        inMenu = true;
        GameAudio::SetMusic(true);
    } else {
        level = LevelAfter(level);
        SaveProfile();
    }
    NewLevel(EffLevel());
}

void TarvaneGame::GoMenu(bool openMapAfter) {
    SettleRewards();
    if (state == State::Won && !daily) level = LevelAfter(level);
    daily = false;
    SaveProfile();
    NewLevel(EffLevel());
    inMenu = true;
    GameAudio::SetMusic(true);
    // The level map opens over the menu, centred on the highest level reached.
    if (openMapAfter) OpenMap();
}

void TarvaneGame::PlayLevel(int n) {
    daily = false;
    panel = Panel::None;
    level = n <= 0 ? 1 : std::min(n, MaxLevel());
    inMenu = false;
    GameAudio::SetMusic(false);
    SaveProfile();
    NewLevel(EffLevel());
}

}  // namespace tarvane
