// Intro: the four illustrated pages a new player sees before the first menu, their buttons and
// the key that remembers they were seen.
#include <algorithm>
#include <cmath>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/ColorMath.h"

namespace tarvane {

const std::array<const char*, TarvaneGame::IntroPages> TarvaneGame::IntroTitle{
    "¡BIENVENIDO!", "SACA LOS VEHÍCULOS", "MISMO COLOR", "ESTRELLAS Y PREMIOS"};
const std::array<const char*, TarvaneGame::IntroPages> TarvaneGame::IntroText{
    "Una cola de pasajeros espera su autobús. Cada pasajero tiene un color y tu misión es llevarlos a todos.",
    "Toca un vehículo para enviarlo a una bahía. Sale en línea recta por donde apunta su flecha: si algo le "
    "tapa el paso, choca y vuelve.",
    "Los pasajeros suben solos al vehículo de su mismo color. Cuando se llena, se va y libera la bahía. ¡Si "
    "se "
    "llenan todas, pierdes!",
    "Gana estrellas con pocos choques, monedas y experiencia. Cada día hay reto diario, misiones y un pase "
    "de "
    "temporada. ¡Vamos!"};
const std::array<glm::vec4, TarvaneGame::IntroPages> TarvaneGame::IntroHeader{
    {{0.22f, 0.5f, 0.85f, 1}, {0.9f, 0.5f, 0.14f, 1}, {0.2f, 0.65f, 0.38f, 1}, {0.55f, 0.35f, 0.88f, 1}}};
const std::array<Icon, TarvaneGame::IntroPages> TarvaneGame::IntroIcon{Icon::Map, Icon::Play, Icon::Bay,
                                                                      Icon::Pass};

void TarvaneGame::CheckIntro() {
    if (introChecked) return;
    introChecked = true;
    // The automatic player never waits on the intro, and a player who has seen it goes on.
    if (autoPlay || platform.Prefs().GetInt(std::string(KeyIntroPages), 0) == 1) return;
    OpenIntro();
}

void TarvaneGame::OpenIntro() {
    introOpen = true;
    introPage = 0;
    introPageClock = 0;
}

void TarvaneGame::FinishIntro(bool play) {
    introOpen = false;
    platform.Prefs().SetInt(std::string(KeyIntroPages), 1);
    platform.Prefs().Flush();
    if (play) {
        PlayLevel(MaxLevel());
    } else {
        // The menu comes in as on a fresh start.
        panel = Panel::None;
        menuClock = 0;
    }
}

void TarvaneGame::DrawIntro() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    float now = float(platform.GetClock().UnscaledTime());
    int page = std::clamp(introPage, 0, IntroPages - 1);
    // The page clock moves with the play steps (the tick), not with the passes that draw it.
    float c = introPageClock;

    // 1. A veil over the menu's street.
    EnsureRampTextures();
    g.FillRect({0, 0, W, H}, {0.03f, 0.06f, 0.14f, 0.55f});

    // 2. The card.
    float cw = std::min(W - SafeLeft() - SafeRight() - 24 * u, 760 * u);
    float avail = H - SafeTop() - SafeBottom() - 40 * u;
    float ph = std::min(avail, 1080 * u);
    Rect card{(W - cw) / 2, SafeTop() + 20 * u + (avail - ph) / 2, cw, ph};
    const glm::vec4& header = IntroHeader[size_t(page)];
    PanelFrame(card, IntroTitle[size_t(page)], header, IntroIcon[size_t(page)], 78 * u, 30);
    float bottom = card.y + card.h;

    // 3. The illustration slides in from the right and fades in.
    Rect art{card.x + 18 * u, card.y + 78 * u + 14 * u, card.w - 36 * u, 0.52f * ph};
    GradientRound(art, {0.45f, 0.72f, 0.98f, 1}, {0.8f, 0.92f, 1, 1}, 18 * u);
    float slide = 70 * u * (1 - EaseOutCubic(c / 0.45f));
    float fade = std::clamp(4 * c, 0.0f, 1.0f);
    glm::vec4 tint = g.Tint();
    g.BeginGroup(art);
    glm::mat3 shift(1.0f);
    shift[2] = glm::vec3(slide, 0, 1);
    g.SetMatrix(g.Matrix() * shift);
    g.SetTint({tint.r, tint.g, tint.b, tint.a * fade});
    IntroArt(page, art.w, art.h, c);
    g.SetTint(tint);
    g.EndGroup();
    // A soft inner rim keeps the picture framed.
    OutlineR(art, {1, 1, 1, 0.35f}, 18 * u);

    // 4. The page's words.
    float textTop = art.y + art.h + 14 * u;
    Rect text{card.x + 30 * u + slide, textTop, card.w - 60 * u, std::max(0.0f, bottom - 170 * u - textTop)};
    msgStyle = wrapStyle;
    msgStyle.anchor = TextAnchor2D::MiddleCenter;
    msgStyle.size = LabelFontSize(24 * u);
    msgStyle.color = {1, 1, 1, fade};
    g.DrawText(text, IntroText[size_t(page)], msgStyle);
    msgStyle.color = glm::vec4(1.0f);

    // 5. Page dots.
    for (int i = 0; i < IntroPages; ++i) {
        glm::vec2 d(card.x + card.w / 2 + 30 * u * (float(i) - 1.5f), bottom - 128 * u);
        if (i == page)
            Disc(d, 9 * u, header);
        else
            Disc(d, 6.5f * u, {0.4f, 0.44f, 0.56f, 1});
    }

    // 6. The main button breathes.
    bool last = page == IntroPages - 1;
    Rect main{card.x + card.w / 2 - 170 * u, bottom - 71 * u - 35 * u, 340 * u, 70 * u};
    glm::mat3 saved = g.Matrix();
    g.ScaleAround(main.Center(), 1 + 0.04f * Sin(5 * now));
    bool mainClicked = Button(main, last ? "¡A JUGAR!" : "SIGUIENTE",
                           last ? glm::vec4(0.2f, 0.72f, 0.38f, 1) : glm::vec4(0.25f, 0.55f, 0.95f, 1), 26);
    g.SetMatrix(saved);
    if (mainClicked) {
        if (last) {
            FinishIntro(true);
            return;
        }
        introPage = page + 1;
        introPageClock = 0;
    }
    const glm::vec4 grey(0.3f, 0.34f, 0.46f, 1);
    // 7. Skipping goes to the menu.
    if (!last && !mainClicked &&
        Button({card.x + card.w - 138 * u, card.y + 16 * u, 124 * u, 46 * u}, "OMITIR", grey, 15)) {
        FinishIntro(false);
        return;
    }
    // 8. Back a page, whose picture starts over.
    if (page > 0 && !mainClicked &&
        Button({card.x + 14 * u, bottom - 98 * u, 110 * u, 52 * u}, "ATRÁS", grey, 15)) {
        introPage = page - 1;
        introPageClock = 0;
    }
}

}  // namespace tarvane
