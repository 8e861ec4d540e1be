// Menu: the main menu's street scene, its logo and tagline, the play and daily buttons, and the
// bottom bar that opens the meta panels.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/ColorMath.h"

namespace tarvane {

namespace {
// The interface's stills that the menu draws from: its street, its logo and its bottom bar.
constexpr int MenuBackdropStill = 0;
constexpr int MenuLogoStill = 1;
constexpr int MenuBarStill = 2;
// The vignette over the menu's street.
constexpr glm::vec4 MenuVignette{0.05f, 0.1f, 0.25f, 0.35f};
}  // namespace

void TarvaneGame::DrawMenuBackdrop() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    float t = float(platform.GetClock().UnscaledTime());
    float h0 = 0.69f * H;
    float roadTop = h0 + 14 * u, roadH = 118 * u;
    float grassTop = roadTop + roadH;
    EnsureRampTextures();
    // The street hides the level built behind the menu, which is then not drawn at all.
    g.CoverScreen();
    // What never moves (sky, hills, skyline, street, grass and the vignette over them) is drawn
    // once into a picture of the screen; what moves is drawn over it every frame, coloured as the
    // vignette would colour it, so that the screen is painted about once.
    if (g.BeginStill(MenuBackdropStill, 1, {0, 0, W, H})) {
        // Sky, deep blue at the top fading down.
        g.FillRect({0, 0, W, H}, {0.8f, 0.92f, 1, 1});
        g.DrawImage(gradTex, {0, 0, W, 0.7f * H}, {0.3f, 0.58f, 0.95f, 1});
        // Hills.
        FillRound({-40 * u, h0 - 120 * u, 0.7f * W, 260 * u}, Rgb(0.5f, 0.8f, 0.55f), 130 * u);
        FillRound({0.35f * W, h0 - 90 * u, 0.8f * W, 240 * u}, Rgb(0.42f, 0.74f, 0.5f), 120 * u);
        // The skyline: the same buildings on every frame.
        Rng rng(5);
        for (float x = -10 * u; x < W;) {
            float a = float(rng.NextDouble()), b = float(rng.NextDouble()), k = float(rng.NextDouble());
            float bw = (46 + 48 * a) * u, bh = (60 + 130 * b) * u;
            glm::vec4 col = Lerp(Rgb(0.58f, 0.68f, 0.86f), Rgb(0.7f, 0.62f, 0.84f), k);
            float top = h0 - bh;
            FillRound({x, top, bw, bh}, col, 6 * u);
            FillRound({x, top, bw, 10 * u}, Lerp(col, glm::vec4(1), 0.25f), 5 * u);
            for (float wy = top + 22 * u; wy < h0 - 18 * u; wy += 24 * u)
                for (float wx = x + 9 * u; wx < x + bw - 12 * u; wx += 17 * u) {
                    bool lit = Sin(0.3f * wy + 0.7f * wx) > 0.2f;
                    FillRound({wx, wy, 8 * u, 12 * u},
                          lit ? glm::vec4(1, 0.93f, 0.62f, 0.9f) : glm::vec4(0.92f, 0.96f, 1, 0.55f), 2 * u);
                }
            float gap = float(rng.NextDouble());
            x += bw + (4 + 14 * gap) * u;
        }
        // The street: pavement, road with its kerb.
        g.FillRect({-10, h0 - 4 * u, W + 20, 22 * u}, Rgb(0.8f, 0.8f, 0.84f));
        g.FillRect({-10, roadTop, W + 20, roadH}, Rgb(0.3f, 0.33f, 0.4f));
        g.FillRect({-10, roadTop, W + 20, 6 * u}, Rgb(0.55f, 0.58f, 0.66f));
        // Grass below the road.
        GradientRound({0, grassTop, W, H - grassTop}, Rgb(0.55f, 0.86f, 0.52f), Rgb(0.3f, 0.62f, 0.38f), 0);
        DrawVignette({0, 0, W, H}, MenuVignette);
    }
    g.EndStill();

    g.BeginWash(vignetteTex, {0, 0, W, H}, MenuVignette);
    // The sun, in front of the sky and behind the hills and skyline, which its rays do not reach.
    // Its rays are drawn in the street's own draw and paint no layer of their own.
    glm::vec2 sun(0.8f * W, 0.12f * H);
    DrawRays(sun, 0.55f * W, 6 * t, {1, 1, 0.85f, 0.16f}, 12, MenuBackdropStill);
    Disc(sun, 62 * u, {1, 0.93f, 0.55f, 0.9f});
    Disc(sun, 46 * u, {1, 0.98f, 0.8f, 1});
    // Clouds drifting right, high above the skyline.
    float span = W + 360 * u;
    for (int i = 0; i < 6; ++i) {
        float x = Mod(span * float(i) * 0.41f + t * float(9 + 5 * i) * u, span) - 180 * u;
        float y = (i % 2 ? 40 * u : 0) + (0.06f + 0.05f * float(i % 4)) * H;
        DrawCloud(x, y, (0.8f + 0.25f * float(i % 3)) * u, {1, 1, 1, 0.9f});
    }
    // Lane dashes scrolling left.
    float dashY = roadTop + roadH / 2 - 3 * u;
    for (float x = -Mod(90 * u * t, 110 * u) - 110 * u; x < W + 110 * u; x += 110 * u)
        FillRound({x, dashY, 56 * u, 6 * u}, {1, 0.92f, 0.45f, 1}, 3 * u);
    // Traffic both ways: each lane moves at one speed with its vehicles evenly spaced round the
    // loop, so they never run into one another; the far lane is drawn first. No vehicle reaches
    // down to the grass.
    static constexpr int TrafficColors[7] = {0, 1, 3, 5, 2, 4, 7};
    float loop = W + 520 * u;
    for (int lane = 0; lane < 2; ++lane) {
        bool right = lane == 0;
        int count = right ? 4 : 3;
        float speed = (right ? 84.0f : 70.0f) * u;
        float base = roadTop + roadH * (right ? 0.4f : 0.88f);
        for (int k = 0; k < count; ++k) {
            int i = lane + 2 * k;
            float q = Mod(loop * float(k) / float(count) + 170 * float(lane) * u + t * speed, loop);
            float x = right ? q - 260 * u : W + 260 * u - q;
            glm::vec4 col = Palette[size_t(TrafficColors[i])];
            if (i % 3 == 0)
                DrawCoachIllus(x, base, 0.95f * u, col, right ? 1 : -1);
            else
                DrawCarIllus(x, base, 1.1f * u, col, right ? 1 : -1);
        }
    }
    // Trees on the grass, in front of the near lane's traffic.
    {
        Rng rng(11);
        for (float x = 20 * u; x < W;) {
            float a = float(rng.NextDouble()), b = float(rng.NextDouble());
            float s = (0.8f + 0.5f * b) * u;
            float y = grassTop + (30 + 60 * a) * u;
            FillRound({x - 7 * s, y - 4 * s, 14 * s, 36 * s}, Rgb(0.45f, 0.3f, 0.18f), 4 * s);
            Disc({x, y - 22 * s}, 34 * s, Rgb(0.22f, 0.58f, 0.32f));
            Disc({x - 14 * s, y - 8 * s}, 24 * s, Rgb(0.26f, 0.66f, 0.36f));
            Disc({x + 16 * s, y - 10 * s}, 22 * s, Rgb(0.26f, 0.66f, 0.36f));
            float c = float(rng.NextDouble());
            x += (110 + 120 * c) * u;
        }
    }
    DrawFloaters({0, 0, W, h0}, t, 16, {1, 1, 1, 0.5f}, 3);
    g.EndWash();
}

void TarvaneGame::PlayFromMenu() {
    int top = MaxLevel();
    if (!daily && level == top) {
        // The level behind the menu is the one to play: go on with it as it stands.
        LeaveMenu();
    } else {
        PlayLevel(top);
    }
}

void TarvaneGame::DrawMenu() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    float t = float(platform.GetClock().UnscaledTime());
    float e0 = MenuIn(0);
    // Below a phone's notch, as the bar of buttons above it is.
    float L = SafeTop() + (H > W ? 0.15f : 0.14f) * H;
    float b = 5 * u * Sin(2 * t);

    // Light rays and the logo dropping in. The rays are drawn in the street's own draw, like the
    // sun's: under the clouds and the top bar, which they no longer tint.
    DrawRays({W / 2, L + 20 * u + b}, 0.62f * W, -12 * t, {1, 0.96f, 0.7f, 0.22f * e0}, 10,
             MenuBackdropStill);
    // The logo with its outline (fourteen layers of text) is drawn once into a picture at rest and
    // shown from it, moved by the wobble and the drop.
    float y1 = L - 70 * u, y2 = y1 + 80 * u;
    // The picture spans the words and their outline, not the screen's width: its clear sides
    // cost as much to paint as its letters.
    float logoW = std::min(W, std::ceil(460 * u));
    if (g.BeginStill(MenuLogoStill, 1, {std::floor((W - logoW) / 2), y1 - 30 * u, logoW, 230 * u})) {
        static constexpr float Outline[6][2] = {{-3, 0}, {3, 0}, {0, -3}, {0, 5}, {3, 5}, {-3, 5}};
        for (const auto& o : Outline) {
            DrawLabel({o[0] * u, y1 + o[1] * u, W, 90 * u}, "TARVANE", 78 * u, {0.4f, 0.22f, 0.04f, 1});
            DrawLabel({o[0] * u, y2 + o[1] * u, W, 90 * u}, "QUEMBRY", 78 * u, {0.08f, 0.22f, 0.5f, 1});
        }
        DrawLabel({0, y1, W, 90 * u}, "<color=#FFD54A>TARVANE</color>", 78 * u);
        DrawLabel({0, y2, W, 90 * u}, "QUEMBRY", 78 * u);
    }
    g.EndStill({0, b - 80 * u * (1 - e0)});

    // The tagline ribbon with its tails.
    Rect rib{W / 2 - 270 * u, L + 112 * u, 540 * u, 46 * u};
    const glm::vec4 tail(0.65f, 0.15f, 0.18f, 1);
    FillRound({rib.x - 16 * u, rib.y + 8 * u, 40 * u, 46 * u}, tail, 6 * u);
    FillRound({rib.x + rib.w + 16 * u - 40 * u, rib.y + 8 * u, 40 * u, 46 * u}, tail, 6 * u);
    GradientRound(rib, {0.98f, 0.4f, 0.38f, 1}, {0.8f, 0.2f, 0.24f, 1}, 8 * u);
    static constexpr const char* Tagline = "Saca los vehículos y llena las paradas";
    DrawLabel({rib.x, rib.y + 2 * u, rib.w, rib.h}, Tagline, 21 * u, {0, 0, 0, 0.3f});
    DrawLabel(rib, Tagline, 21 * u);

    // Over an open window only the logo shows.
    if (panel != Panel::None || settingsOpen || adActive) return;

    if (IconButton(hGear, Icon::Settings, "AJUSTES", {0.3f, 0.36f, 0.5f, 1}, 13)) settingsOpen = true;

    // The play button, breathing.
    float pw = std::min(400 * u, W - 40 * u);
    float p = 1 + 0.025f * Sin(4 * t);
    float playTop = 0.38f * H + 120 * u * (1 - MenuIn(0.1f));
    Rect play{W / 2 - p * pw / 2, playTop, p * pw, p * 104 * u};
    std::string label = "JUGAR\n<size=" + std::to_string(int(std::nearbyint(double(17 * u)))) + ">Nivel " +
                        std::to_string(MaxLevel()) + "</size>";
    bool playClicked = IconButton(play, Icon::Play, label, {0.2f, 0.72f, 0.38f, 1}, 34);
    DrawShine(play);

    // The daily challenge.
    bool done = DailyDoneToday();
    int streak = StreakShown();
    std::string second = done         ? "Completado hoy"
                         : streak < 1 ? "Un nivel nuevo cada día"
                                      : "Racha de " + std::to_string(streak) + " días";
    Rect day{W / 2 - pw / 2, 0.38f * H + 104 * u + 18 * u + 120 * u * (1 - MenuIn(0.2f)), pw, 76 * u};
    std::string dayLabel = "RETO DIARIO\n<size=" + std::to_string(int(std::nearbyint(double(14 * u)))) + ">" +
                           second + "</size>";
    bool dayClicked =
        IconButton(day, Icon::Daily, dayLabel,
                   done ? glm::vec4(0.3f, 0.36f, 0.45f, 1) : glm::vec4(0.88f, 0.48f, 0.14f, 1), 22);
    if (!done) Disc({day.x + day.w - 12 * u, day.y + 12 * u}, 9 * u, {1, 0.25f, 0.25f, 1});

    // The bottom bar rising into place. At rest its panel and its buttons' faces are one picture,
    // drawn once: only the buttons' hover and dots go over it.
    float rise = MenuIn(0.3f);
    float barW = W - SafeLeft() - SafeRight() - 20 * u;
    Rect bar{SafeLeft() + 10 * u, H - SafeBottom() - 88 * u - 6 * u + 140 * u * (1 - rise), barW, 88 * u};
    float q = bar.w / 4;
    auto slot = [&](int i) { return Rect{bar.x + q * float(i), bar.y, q, bar.h}; };
    struct Entry {
        Icon icon;
        const char* name;
        glm::vec4 tint;
    };
    static constexpr Entry Entries[4] = {{Icon::Map, "MAPA", {0.45f, 0.75f, 1, 1}},
                                         {Icon::Mission, "MISIONES", {0.5f, 0.8f, 1, 1}},
                                         {Icon::Pass, "PASE", {0.78f, 0.6f, 1, 1}},
                                         {Icon::Garage, "GARAJE", {1, 0.75f, 0.35f, 1}}};
    // Whole pixels round the panel's glow and shadow, so that the picture lands on the screen's pixels.
    Rect barArea{std::floor(bar.x - 3 * u), std::floor(bar.y - 3 * u), 0, 0};
    barArea.w = std::ceil(bar.x + bar.w + 3 * u) - barArea.x;
    barArea.h = std::ceil(bar.y + bar.h + 6 * u) - barArea.y;
    bool baked = rise >= 1.0f;
    if (!baked || g.BeginStill(MenuBarStill, 1, barArea)) {
        FillRound({bar.x, bar.y + 6 * u, bar.w, bar.h}, {0, 0, 0, 0.35f}, 24 * u);
        FillRound(bar.Grown(3 * u), {1, 1, 1, 0.28f}, 27 * u);
        GradientRound(bar, {0.24f, 0.29f, 0.43f, 1}, {0.1f, 0.12f, 0.2f, 1}, 24 * u);
        if (baked)
            for (int i = 0; i < 4; ++i)
                NavButtonFace(slot(i), Entries[i].icon, Entries[i].name, Entries[i].tint);
    }
    if (baked) g.EndStill();
    // Before today's missions are drawn nothing can be claimed; the menu alone never draws them.
    bool missionDot =
        platform.Prefs().GetInt(std::string(KeyMissionDate), 0) == Today() && AnyMissionClaimable();
    const bool dots[4] = {false, missionDot, AnyPassClaimable(), false};
    bool clicked[4];
    for (int i = 0; i < 4; ++i)
        clicked[i] = NavButton(slot(i), Entries[i].icon, Entries[i].name, Entries[i].tint, dots[i], baked);
    bool mapClicked = clicked[0], missionsClicked = clicked[1], passClicked = clicked[2],
         garageClicked = clicked[3];

    // Actions last, so that nothing below is drawn for a level that is being replaced.
    if (playClicked)
        PlayFromMenu();
    else if (dayClicked)
        StartDaily();
    else if (mapClicked)
        OpenMap();
    else if (missionsClicked)
        panel = Panel::Missions;
    else if (passClicked)
        panel = Panel::Pass;
    else if (garageClicked)
        OpenGarage();
}

}  // namespace tarvane
