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
    // After the daily challenge the way on is the menu.
    if (daily) return GoMenu(false);
    SettleRewards();
    PlayLevel(LevelAfter(level), LevelChoice::Any);
}

void TarvaneGame::GoMenu(bool openMapAfter) {
    SettleRewards();
    if (state == State::Won && !daily) level = LevelAfter(level);
    daily = false;
    SaveProfile();
    NewLevel(EffLevel());
    ShowMenu();
    // The level map opens over the menu, centred on the highest level reached.
    if (openMapAfter) OpenMap();
}

void TarvaneGame::ShowMenu() {
    inMenu = true;
    GameAudio::SetMusic(true);
}

void TarvaneGame::PlayLevel(int n, LevelChoice choice) {
    daily = false;
    settingsOpen = false;
    level = std::clamp(n, 1, choice == LevelChoice::Any ? MaxLevelNumber : MaxLevel());
    LeaveMenu();
    SaveProfile();
    NewLevel(EffLevel());
}

void TarvaneGame::OpenOnLevel(int n) {
    PlayLevel(n, LevelChoice::Any);
    // No menu was seen before it, so no veil fades from one; the level's banner greets.
    lastInMenu = false;
    menuClock = 1;
}

void TarvaneGame::LeaveMenu() {
    inMenu = false;
    panel = Panel::None;
    GameAudio::SetMusic(false);
}

}  // namespace tarvane
