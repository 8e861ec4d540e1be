// ScreenRoot: the GUI pass with its fixed layer order, which layer takes input, the interface
// clocks, the keyboard and the fade veil.
#include <algorithm>

#include "game/TarvaneGame.h"

namespace tarvane {

UiLayer TarvaneGame::TopLayer() const {
    if (adActive) return UiLayer::Advert;
    if (settingsOpen) return UiLayer::Settings;
    if (inMenu && panel != Panel::None) return UiLayer::MetaPanel;
    if (inMenu) return UiLayer::Menu;
    if (state != State::Playing) return UiLayer::Result;
    return UiLayer::Hud;
}

const LevelCfg& TarvaneGame::PlayedCfg() {
    int L = daily ? dailyEffLevel : level;
    if (!playedCfgValid || playedCfgLevel != L) {
        playedCfg = Cfg(L);
        playedCfgLevel = L;
        playedCfgValid = true;
    }
    return playedCfg;
}

namespace {
int ModalKey(Panel panel, bool settingsOpen, bool adActive) {
    return int(panel) + 30 - (settingsOpen ? 0 : 10) - (adActive ? 0 : 20);
}
}  // namespace

void TarvaneGame::UpdateScreens() {
    float dt = float(platform.GetClock().UnscaledDeltaTime());
    int key = ModalKey(panel, settingsOpen, adActive);
    if (key == lastModalKey) modalClock += dt;
    else {
        lastModalKey = key;
        modalClock = 0;
    }
    if (inMenu == lastInMenu) menuClock += dt;
    else {
        lastInMenu = inMenu;
        menuClock = 0;
        if (!inMenu) levelBannerClock = 0;
    }
    if (!inMenu) levelBannerClock += dt;
}

void TarvaneGame::SyncScreens() {
    // A window opened or a menu entered since the tick starts its entrance in this very pass.
    int key = ModalKey(panel, settingsOpen, adActive);
    if (key != lastModalKey) {
        lastModalKey = key;
        modalClock = 0;
    }
    if (inMenu != lastInMenu) {
        lastInMenu = inMenu;
        menuClock = 0;
        if (!inMenu) levelBannerClock = 0;
    }
}

void TarvaneGame::HandleKeys() {
    Gui& g = Interface();
    if (adActive || g.WantsTextInput()) return;
    if (g.KeyPressed(Key::Escape)) {
        if (settingsOpen) settingsOpen = false;
        else if (inMenu && panel == Panel::Account) AccountBack();
        else if (inMenu && panel != Panel::None) panel = Panel::None;
        else settingsOpen = true;
    } else if (g.KeyPressed(Key::Enter) && TopLayer() == UiLayer::Result) {
        resultEnter = true;
    }
}

void TarvaneGame::GuiPass() {
    Gui& g = Interface();
    g.BeginPass(platform.Screen(), platform.Pointer(), platform.Keyboard(), platform.GetClock().UnscaledTime());
    // 1. Nothing without a camera.
    if (scene.Alive(cam)) DrawScreens();
    g.EndPass();
}

void TarvaneGame::DrawScreens() {
    Gui& g = Interface();
    // 2. Styles and textures; the button rectangles of this pass.
    EnsureGui();
    uiRects.clear();
    // 3. The HUD's places and the camera as this pass sees it.
    LayoutHud();
    guiView = View();
    HandleKeys();
    SyncScreens();
    UiLayer top = TopLayer();
    auto layer = [&](UiLayer l) { g.SetInputEnabled(l == top); };

    // 4. The menu backdrop or the HUD pills.
    layer(UiLayer::Hud);
    if (inMenu) {
        layer(UiLayer::Menu);
        DrawMenuBackdrop();
        layer(UiLayer::Hud);
    } else {
        DrawHudPills();
    }
    // 5-7. Next passengers, the wallet, zoom and development buttons. Over an ended level the
    // wallet waits for the result screen, and while claimed rewards fly it waits for the open
    // window: their backdrops would hide the counters the reward flyers count into, and the
    // level-up banner that their landing raises.
    bool walletOverResult = !inMenu && state != State::Playing;
    bool walletOverPanel = inMenu && panel != Panel::None && RewardsLanding();
    DrawNextUp();
    if (!walletOverResult && !walletOverPanel) DrawWallet();
    if (!inMenu) DrawZoomButtons();
    if (ShowDebug() && top == UiLayer::Hud) DrawDevButtons();
    // 8-9. Labels in the scene and the tip.
    DrawSceneBadges();
    DrawGarageBadges();
    DrawBarrierBadges();
    DrawTip();
    // 10. The result screen.
    if (state != State::Playing) {
        layer(UiLayer::Result);
        DrawResultPanel();
        if (walletOverResult) DrawWallet();
    }
    // 11. The intro or the main menu.
    if (inMenu) {
        layer(UiLayer::Menu);
        CheckIntro();
        if (introOpen) DrawIntro();
        else DrawMenu();
    }
    // 12. The open meta panel.
    layer(UiLayer::MetaPanel);
    SyncScreens();
    DrawMetaPanels();
    if (walletOverPanel) DrawWallet();
    // 13. The in-level buttons, the settings window and the advert.
    layer(UiLayer::Hud);
    DrawHelpUi();
    g.SetInputEnabled(false);
    // 14-16. Banners, rewards and the veil take no input.
    DrawLevelBanner();
    DrawRewards();
    DrawFadeOverlay();
    g.SetInputEnabled(true);
}

void TarvaneGame::DrawFadeOverlay() {
    float a = 1 - menuClock / 0.45f;
    if (a <= 0.01f) return;
    Gui& g = Interface();
    g.FillRect({0, 0, float(g.Width()), float(g.Height())}, {0.03f, 0.06f, 0.14f, std::min(a, 1.0f)});
}

}  // namespace tarvane
