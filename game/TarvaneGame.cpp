// TarvaneGame: creation, start-up, the per-frame tick in its fixed order, pause and quit.
#include "game/TarvaneGame.h"

#include <glm/gtc/constants.hpp>

#include "audio/GameAudio.h"

namespace tarvane {

static_assert(TarvaneGame::Palette.size() == size_t(ColorCount), "a colour the recipes use has no look");

const glm::quat TarvaneGame::FlatRot = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));

std::unique_ptr<TarvaneGame> TarvaneGame::Boot(Platform& platform) {
    auto game = std::make_unique<TarvaneGame>(platform);
    game->node = platform.Scene().Create("TarvaneGame");
    platform.onPause = [g = game.get()](bool paused) { g->OnPause(paused); };
    platform.onQuit = [g = game.get()] { g->OnQuit(); };
    return game;
}

TarvaneGame::TarvaneGame(Platform& platform)
    : platform(platform), scene(platform.Scene()), tasks(platform.GetClock()) {}

TarvaneGame::~TarvaneGame() {
    tasks.StopAll();
    // A request still under way must not call back into a game that is gone.
    if (cloudRequest) platform.Http().Cancel(cloudRequest);
    if (cloudWatchedStore == &platform.Prefs()) platform.Prefs().onChange = nullptr;
    platform.onPause = nullptr;
    platform.onQuit = nullptr;
}

void TarvaneGame::Frame() {
    Step();
    GuiPass();
}

void TarvaneGame::Step() {
    // The rules see the vehicles as they left them; the pose is for the picture alone.
    UnposeVehicles();
    if (!started) Start();
    Tick();
    tasks.Step();
    ReplayPoint(ReplayAt::Stepped);
    PoseVehicles();
}

void TarvaneGame::Start() {
    started = true;
    // 1. Keep running in the background.
    platform.SetRunInBackground(true);
    // 2. Audio, and the menu music fading in over the first frames.
    GameAudio::Init(platform, node);
    GameAudio::SetMusic(true);
    // 3. Portrait, and the orientation this first frame sees.
    platform.LockPortrait();
    lastPortrait = Portrait();
    // 4. 60 frames per second without vertical sync.
    platform.SetFrameRate(60, false);
    // 5. The sun, with hard shadows at half strength (made here when the scene has no light).
    EnsureSun();
    // 6. The profile: coins, experience and the level to resume at.
    LoadProfile();
    // 7. The camera, cleared to the theme's background.
    LayoutHud();
    SetupCamera();
    // 8. The level to resume at, built behind the main menu.
    NewLevel(EffLevel());
    // The cloud copy: watch for changes, and send what the last run left unsent.
    CloudStart();
}

void TarvaneGame::Tick() {
    const Clock& clock = platform.GetClock();
    ReplayPoint(ReplayAt::Begin);
    // 1. The HUD's places, which the camera fit depends on.
    LayoutHud();
    // 2. A scene rebuild asked for by RefreshScene.
    if (pendingRefresh) {
        pendingRefresh = false;
        NewLevel(EffLevel());
    }
    // 3. The same lot again when the screen turned between portrait and landscape.
    if (Portrait() != lastPortrait) {
        lastPortrait = Portrait();
        NewLevel(EffLevel());
    }
    // 4. The camera follows the fit, the zoom and the pan.
    ApplyCamera();
    // 5. Level and panel clocks.
    if (state != State::Playing || inMenu)
        panelClock += clock.UnscaledDeltaTime();
    else
        levelTime += clock.DeltaTime();
    // The intro's pictures run on every step, so a slow frame that runs several shows them on time.
    if (introOpen) introPageClock += float(clock.UnscaledDeltaTime());
    // 6. The automatic player of development builds.
    ReplayPoint(ReplayAt::Auto);
    AutoPlayTick();
    // 7. Music fades.
    GameAudio::Tick(clock.UnscaledDeltaTime());
    // 8. The cloud: requests move on, and a pending save goes out.
    CloudTick();
    // 9. The automatic player never waits in the menu.
    ReplayPoint(ReplayAt::Menu);
    if (autoPlay && inMenu) inMenu = false;
    // 10. The reward animations and the interface clocks.
    UpdateFlyers();
    // 11. The help tick, which pays out a finished advert.
    UpdateHelp();
    // 12. Queue and vehicle animation.
    AnimateQueue();
    AnimateVehicles();
    // 13. Mechanics: belt chevrons, then fog, locks and keys.
    AnimateBeltChevrons();
    AnimateLocksFogAndBarriers();
    // 14. The pointer, which may tap a vehicle.
    ReplayPoint(ReplayAt::Pointer);
    HandlePointer();
    // 15. The keyboard, which may tap the focused vehicle; the focus ring and the colour symbols.
    HandleKeyboard();
    UpdateFocusRing();
    SyncSymbols();
}

void TarvaneGame::OnPause(bool paused) {
    if (paused) platform.Prefs().Flush();
}

void TarvaneGame::OnQuit() { platform.Prefs().Flush(); }

}  // namespace tarvane
