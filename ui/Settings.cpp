// Settings: the in-level menu button, the settings or pause window, the simulated advert and the
// dispatch of the meta panels.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

// Draws the windows that lie over the menu or a running level and acts on what is picked in them.
// DrawMetaPanels runs the panel that `panel` names, then the toast; DrawHelpUi draws the level's
// bar, then the settings, then the advert, so later layers cover earlier ones. A control is drawn
// and reports its click in the same call, so state such as settingsOpen can change in the middle
// of a frame, and the code after a click has to allow for that.
void TarvaneGame::DrawMetaPanels() {
    // ScrollInput sets this once a list has used the wheel. Cleared here, before this frame's
    // lists run, or the wheel would work only once.
    wheelTaken = false;
    // However the garage was left (its button, Escape, a level started), its previews go.
    if (garageOpen && (panel != Panel::Garage || !inMenu)) CloseGarage();
    // This return skips the toast too, so it shows only while a panel is open and uncovered.
    if (!inMenu || panel == Panel::None || settingsOpen || adActive) return;
    switch (panel) {
        case Panel::Missions:
            DrawMissionsPanel();
            break;
        case Panel::Pass:
            DrawPassPanel();
            break;
        case Panel::Garage:
            DrawGaragePanel();
            break;
        case Panel::Map:
            DrawMapPanel();
            break;
        case Panel::Account:
            DrawAccountPanel();
            break;
        default:
            break;
    }
    EndModal();
    if (!toast.empty() && platform.GetClock().UnscaledTime() < toastUntil) {
        Gui& g = Interface();
        float u = Ui();
        Rect r{float(g.Width()) / 2 - 250 * u, float(g.Height()) - SafeBottom() - 150 * u, 500 * u, 56 * u};
        Fill(r, {0.15f, 0.55f, 0.3f, 0.96f});
        DrawPlainLabel(r, toast, 20 * u);
    }
}

void TarvaneGame::DrawHelpUi() {
    Gui& g = Interface();
    // Read before the menu button can flip settingsOpen; the settings layer asks TopLayer again at
    // its own turn.
    bool hudInput = TopLayer() == UiLayer::Hud;
    if (state == State::Playing && !inMenu) {
        g.SetInputEnabled(hudInput);
        DrawHelpBar();
        if (IconButton(hGear, Icon::Menu, "MENÚ", {0.88f, 0.5f, 0.14f, 1}, 16)) settingsOpen = !settingsOpen;
        DrawTutorialOverlay(helpHintRect, helpBayRect);
    }
    SyncScreens();
    if (settingsOpen) {
        g.SetInputEnabled(TopLayer() == UiLayer::Settings);
        DrawSettings();
    }
    SyncScreens();
    if (adActive) {
        g.SetInputEnabled(false);
        DrawAdOverlay();
    }
}

void TarvaneGame::DrawSettings() {
    float u = Ui();
    // An ended level is not a pause: it gets the settings title and the account button, without
    // restart.
    bool pause = !inMenu && state == State::Playing;
    // One toggle row (54 units) taller than the three sound switches alone: the colour symbols.
    Rect card = Modal(pause ? "PAUSA" : "AJUSTES", pause ? 804.0f : 744.0f, {0.3f, 0.35f, 0.5f, 1});
    float x = card.x + 36 * u, cw = card.w - 72 * u;
    float y = card.y + 80 * u;
    bool sfx = Toggle({x, y, cw, 54 * u}, "Sonido", GameAudio::SfxOn);
    bool music = Toggle({x, y + 54 * u, cw, 54 * u}, "Música", GameAudio::MusicOn);
    bool haptics = Toggle({x, y + 108 * u, cw, 54 * u}, "Vibración", GameAudio::HapticsOn);
    // The switches return the wanted values each frame, so saving happens only when one differs.
    if (sfx != GameAudio::SfxOn || music != GameAudio::MusicOn || haptics != GameAudio::HapticsOn) {
        GameAudio::SfxOn = sfx;
        GameAudio::MusicOn = music;
        GameAudio::HapticsOn = haptics;
        GameAudio::SaveSettings();
    }
    bool symbols = Toggle({x, y + 162 * u, cw, 54 * u}, "Símbolos de color", symbolsOn);
    if (symbols != symbolsOn) SetSymbolsSetting(symbols);
    float by = y + 216 * u + 14 * u;
    // Hands out button rows 56 units high and 66 apart. Behind `!closed &&` a skipped button takes
    // no row.
    auto next = [&] {
        Rect r{x, by, cw, 56 * u};
        by += 66 * u;
        return r;
    };
    const glm::vec4 grey(0.3f, 0.34f, 0.45f, 1);
    bool closed = false;
    if (Button(next(), "VER TUTORIAL DE NUEVO", grey, 17)) {
        // The key is 0 and flushed before PlayLevel runs. The flush goes straight to the
        // preferences, so flushHold does not delay it.
        platform.Prefs().SetInt(std::string(KeyTutorial), 0);
        platform.Prefs().Flush();
        settingsOpen = false;
        closed = true;
        PlayLevel(1);
    }
    if (!closed && Button(next(), "VER INTRODUCCIÓN", grey, 17)) {
        settingsOpen = false;
        closed = true;
        // Over an ended level the result screen must not stay live under the intro.
        if (state != State::Playing)
            GoMenu(false);
        else
            ShowMenu();
        OpenIntro();
    }
    if (!closed && !pause) {
        if (Button(next(), CloudLinked() ? "CUENTA EN LA NUBE" : "COPIA EN LA NUBE / RECUPERAR",
                {0.25f, 0.55f, 0.85f, 1}, 17)) {
            settingsOpen = false;
            closed = true;
            // The account panel draws only while inMenu holds, so an ended level leaves for the
            // menu first.
            if (state != State::Playing) GoMenu(false);
            OpenAccount();
        }
    } else if (!closed) {
        if (Button(next(), "REINICIAR NIVEL", {0.28f, 0.5f, 0.85f, 1}, 18)) {
            settingsOpen = false;
            closed = true;
            NewLevel(EffLevel());
        }
        if (!closed && Button(next(), "MENÚ PRINCIPAL", grey, 18)) {
            settingsOpen = false;
            closed = true;
            ShowMenu();
        }
    }
    if (!closed && Button({x, card.y + card.h - 76 * u, cw, 58 * u}, pause ? "CONTINUAR" : "CERRAR",
                       {0.2f, 0.7f, 0.38f, 1}, 22))
        settingsOpen = false;
    EndModal();
}

void TarvaneGame::DrawAdOverlay() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    float r = std::max(0.0f, float(adEnd - platform.GetClock().UnscaledTime()));
    g.FillRect({0, 0, W, H}, {0.02f, 0.03f, 0.05f, 0.94f});
    float y = 0.36f * H;
    DrawLabel({0, y, W, 60 * u}, "ANUNCIO (SIMULADO)", 40 * u);
    // The literal is split after \xAD because a hex escape takes every hex digit that follows, and
    // the "de" of "deo" would join it.
    DrawLabel({0, y + 64 * u, W, 40 * u},
        "Aqu\xC3\xAD ir\xC3\xA1 un v\xC3\xAD"
        "deo recompensado",
        20 * u, {0.6f, 0.65f, 0.76f, 1});
    Rect bar{W / 2 - 180 * u, y + 120 * u, 360 * u, 18 * u};
    Fill(bar, {0.2f, 0.22f, 0.3f, 1});
    // Fills over the last 2.5 seconds: with 1 second left it is 0.6 * 360 = 216 units wide. It is
    // never narrower than its height.
    Fill({bar.x, bar.y, std::max(18 * u, (1 - r / 2.5f) * 360 * u), bar.h}, {0.3f, 1, 0.5f, 1});
    char text[16];
    // Rounded up, so 1.2 seconds shows "2 s" and 0 appears only at the end.
    std::snprintf(text, sizeof text, "%d s", int(std::ceil(double(r))));
    DrawLabel({0, bar.y + bar.h + 8 * u, W, 30 * u}, text, 20 * u);
}

}  // namespace tarvane
