// ResultScreen: the card shown when a level ends: outcome, stars, statistics, the counting
// rewards and the buttons that decide what comes next.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/TarvaneGame.h"

namespace tarvane {

// Draws the end-of-level card afresh in each GUI pass from the game's current state. While
// ResultClock is negative only the loss moment appears; after that the card pops in, the stars
// land and the rewards count up. The layout helpers return offsets in interface units, which
// callers multiply by Ui(), while PanelRect is already in pixels. The same helpers place the
// points the reward flyers leave from, so moving a row moves both. Buttons that load something
// else end the draw at once, but the extra-bay button lets it run on.
Rect TarvaneGame::PanelRect() const {
    const ScreenState& s = platform.Screen();
    float u = Ui();
    float W = float(s.width), H = float(s.height);
    float w = std::min(660 * u, W - 24 * u);
    float h = std::min((state == State::Won ? 700.0f : 560.0f) * u, H - 40 * u);
    return {(W - w) / 2, (H - h) / 2, w, h};
}

float TarvaneGame::ResultContentTop() const {
    // Under the 92-unit header and its bunting, so no pennant hangs over a star or a row.
    return 92 + BuntingDrop + 6;
}

// The 118 must equal the star row's step in DrawResultPanel. The 140 holds four rows 31 apart and
// 28 high, 121 in all, plus a gap of 19.
float TarvaneGame::ResultRewardTop() const {
    return ResultContentTop() + (state == State::Won ? 118.0f : 0.0f) + 140;
}

void TarvaneGame::DrawLossMoment() {
    // With an empty queue or a front passenger no longer in the scene there is nobody to point at,
    // so nothing is drawn.
    if (queue.empty() || !scene.Alive(queue.front()->t)) return;
    float u = Ui();
    float k = std::clamp(panelClock / 0.25f, 0.0f, 1.0f);
    glm::vec3 feet = scene.WorldPosition(queue.front()->t);
    glm::vec3 s = guiView.WorldToScreen(feet), top = guiView.WorldToScreen(feet + glm::vec3(0, 1.5f, 0));
    // The rest of the lot dims: what is left lit is the passenger and the bays it found taken.
    float c = 0.55f * CellPixels();
    // Screen y grows downwards, so the lit area runs from 40 units above the head to c below the
    // feet.
    Rect hole{s.x - c, top.y - 40 * u, 2 * c, s.y - top.y + 40 * u + c};
    if (std::optional<Rect> b = BaysHole()) {
        // The union of both rectangles: the nearer corner is the smaller x and y, and the size is
        // the far edge minus that corner.
        float x0 = std::min(hole.x, b->x), y0 = std::min(hole.y, b->y);
        hole = {x0, y0, std::max(hole.x + hole.w, b->x + b->w) - x0, std::max(hole.y + hole.h, b->y + b->h) - y0};
    }
    DrawVeilAround(hole, 0.6f * k);
    const glm::vec4 red(0.86f, 0.2f, 0.22f, 1);
    DrawRingPulses({s.x, s.y}, 36 * u, {1, 0.35f, 0.3f, 0.95f}, 3);
    DrawChip({top.x, top.y - 20 * u}, "¡SIN BAHÍA!", red, k);
}

void TarvaneGame::DrawResultPanel() {
    Gui& g = Interface();
    float u = Ui();
    Rect pr = PanelRect();
    float x = pr.x, y = pr.y, w = pr.w, h = pr.h;
    float c = ResultClock();
    bool won = state == State::Won;
    if (c < 0) {
        // The moment of the loss, before the card: nothing to press yet.
        resultEnter = false;
        DrawLossMoment();
        return;
    }
    glm::vec4 outcome = won ? glm::vec4(0.18f, 0.58f, 0.34f, 1) : glm::vec4(0.68f, 0.22f, 0.24f, 1);
    // Only a win celebrates: a loss's backdrop has no sunburst, motes or flakes.
    DrawModalBackdrop(std::clamp(c / 0.3f, 0.0f, 1.0f), outcome, won);
    glm::mat3 saved = g.Matrix();
    // The 0.02 floor keeps the scale above zero whatever the easing returns, since a zero scale
    // has no inverse.
    g.ScaleAround(pr.Center(), std::max(0.02f, EaseOutBack(c / 0.45f)));
    PanelFrame(pr, won ? (daily ? "\xC2\xA1RETO SUPERADO!" : "\xC2\xA1NIVEL COMPLETADO!") : "BAHÍAS LLENAS",
               outcome, won ? Icon::Pass : Icon::Hint, 92 * u, 38);
    float cursor = y + ResultContentTop() * u;
    if (won) {
        for (int k = -1; k <= 1; ++k) {
            int i = k + 1;
            glm::vec2 at(x + w / 2 + float(k) * 120 * u, cursor + 52 * u);
            // The dark star is an empty slot drawn for all three places; earned stars grow on top
            // of it.
            StarIcon(at, 104 * u, {0.16f, 0.18f, 0.25f, 1});
            if (i < stars) {
                // Stars follow one another: star 0 grows from 0.55 to 0.95 s, star 1 from 0.95 and
                // star 2 from 1.35. A value of zero or less means its turn has not come.
                float p = EaseOutBack((c - 0.55f - 0.4f * float(i)) / 0.4f);
                if (p > 0) {
                    StarIcon(at, 104 * p * u, {1, 0.82f, 0.18f, 1});
                    StarIcon(at - glm::vec2(4 * u), 54 * p * u, {1, 0.93f, 0.55f, 1});
                }
            }
        }
        cursor += 118 * u;
    }

    int waiting = int(queue.size());
    char value[32];
    // Fractions of a second are cut off and minutes do not roll over into hours: 125.9 s reads
    // 2:05 and 3725 s reads 62:05.
    int secs = int(levelTime);
    char time[24];
    std::snprintf(time, sizeof time, "%d:%02d", secs / 60, secs % 60);
    for (int i = 0; i < 4; ++i) {
        Rect row{x + 70 * u, cursor + 31 * u * float(i), w - 140 * u, 28 * u};
        if (i % 2 == 0) Fill(row, {1, 1, 1, 0.05f});
        const char* label = "";
        switch (i) {
            case 0:
                label = "Pasajeros transportados";
                // On a loss those still queued count as not carried: 40 in total with 7 waiting
                // gives "33 / 40", and the next row shows the same 7.
                if (won)
                    std::snprintf(value, sizeof value, "%d", totalPassengers);
                else
                    std::snprintf(value, sizeof value, "%d / %d", totalPassengers - waiting, totalPassengers);
                break;
            case 1:
                label = won ? "Movimientos" : "Pasajeros en cola";
                std::snprintf(value, sizeof value, "%d", won ? moves : waiting);
                break;
            case 2:
                label = "Colisiones";
                std::snprintf(value, sizeof value, "%d", bumps);
                break;
            default:
                label = "Tiempo";
                std::snprintf(value, sizeof value, "%s", time);
                break;
        }
        DrawLabel({row.x + 12 * u, row.y, 0.6f * row.w, row.h}, label, 18 * u, {0.6f, 0.65f, 0.76f, 1},
            TextAnchor2D::MiddleLeft);
        DrawLabel({row.x, row.y, row.w - 12 * u, row.h}, value, 20 * u, glm::vec4(1.0f), TextAnchor2D::MiddleRight);
    }

    float r = y + ResultRewardTop() * u;
    if (replayHalf)
        DrawLabel({x, r + 78 * u, w, 22 * u}, "Nivel ya superado: premio al 50%", 15 * u, {0.7f, 0.74f, 0.86f, 1});
    Fill({x + 40 * u, r, w - 80 * u, 74 * u}, {1, 1, 1, 0.06f});
    float gc = std::clamp(c - 1.5f, 0.0f, 1.0f);
    // Smoothstep over the second from 1.5 to 2.5 s. At 1.75 s gc is 0.25 and s is 0.15625, so a
    // reward of 64 shows +10.
    float s = gc * gc * (3 - 2 * gc);
    // A loss that earned nothing shows a way out of it rather than "+0 XP".
    if (!won && rewardCoins < 1 && rewardXp < 1)
        DrawWrappedLabel({x + 50 * u, r, w - 100 * u, 74 * u}, "Consejo: llena primero los vehículos que ya esperan en las bahías",
            17 * u, {0.82f, 0.85f, 0.95f, 1});
    // A win shows its counter even at zero. A loss needs at least 1, which keeps the counters
    // clear of the tip that fills the same box.
    if (won || rewardCoins >= 1) {
        glm::vec2 a = RewardCoinPos();
        // From launch on, the flyers start at this very point and stand in for the icon; the
        // number stays.
        if (!launched) CoinIcon(a, 22 * u);
        std::snprintf(value, sizeof value, "+%d", int(std::nearbyint(double(s * float(rewardCoins)))));
        DrawLabel({a.x + 30 * u, a.y - 20 * u, 150 * u, 40 * u}, value, 32 * u, {1, 0.85f, 0.3f, 1},
            TextAnchor2D::MiddleLeft);
    }
    if (won || rewardXp >= 1) {
        glm::vec2 a = RewardXpPos();
        if (!launched) StarIcon(a, 52 * u, {0.62f, 0.5f, 1, 1});
        std::snprintf(value, sizeof value, "+%d XP", int(std::nearbyint(double(s * float(rewardXp)))));
        DrawLabel({a.x + 30 * u, a.y - 20 * u, 170 * u, 40 * u}, value, 32 * u, {0.78f, 0.7f, 1, 1},
            TextAnchor2D::MiddleLeft);
    }

    float bx = x + 30 * u, bw = w - 60 * u, by = y + h - 78 * u;
    Rect wide{bx, y + h - 162 * u, bw, 68 * u};
    // Taken and cleared before any button is tested, so one key press lasts a single pass even if
    // nothing uses it.
    bool enter = resultEnter;
    resultEnter = false;
    const glm::vec4 grey(0.3f, 0.34f, 0.45f, 1), blue(0.22f, 0.5f, 0.8f, 1);
    // Each action builds another level: nothing of this card is drawn after it.
    auto done = [&](auto action) {
        // The early returns skip the restore at the end of the method. Without this one, whatever
        // the pass draws next would keep the card's scale.
        g.SetMatrix(saved);
        action();
    };
    if (won) {
        // Button comes first in the condition because it also draws; with enter in front, the
        // short circuit would skip it.
        if (Button(wide, daily ? "VOLVER AL MENÚ" : "SIGUIENTE NIVEL", {0.2f, 0.72f, 0.38f, 1}, 26) || enter)
            return done([&] { NextLevel(); });
        float third = (bw - 20 * u) / 3;
        if (Button({bx, by, third, 56 * u}, "REPETIR", grey, 17)) return done([&] { Retry(); });
        if (Button({bx + third + 10 * u, by, third, 56 * u}, "MAPA", blue, 17))
            return done([&] { GoMenu(true); });
        if (Button({bx + 2 * (third + 10 * u), by, third, 56 * u}, "MENÚ", grey, 17))
            return done([&] { GoMenu(false); });
    } else {
        // Read once before the buttons, so Enter has one meaning per pass: the extra bay while one
        // is locked, otherwise a retry.
        bool bayLeft = board.unlocked < int(bays.size());
        if (bayLeft && (Button(wide, "+1 BAHÍA (ANUNCIO)", {0.88f, 0.55f, 0.12f, 1}, 22) || enter)) {
            // This action does not return, so the buttons below are still drawn and tested in the
            // same pass.
            enter = false;
            ContinueWithExtraBay();
        }
        // With bw at 600 units, half is 295 and quarter 142.5; adding the two gaps of 10 fills the
        // row exactly.
        float half = (bw - 10 * u) / 2, quarter = half / 2 - 5 * u;
        if (Button({bx, by, half, 56 * u}, "REINTENTAR", {0.2f, 0.62f, 0.34f, 1}, 18) || (enter && !bayLeft))
            return done([&] { Retry(); });
        if (Button({bx + half + 10 * u, by, quarter, 56 * u}, "MAPA", blue, 15))
            return done([&] { GoMenu(true); });
        if (Button({bx + half + 10 * u + quarter + 10 * u, by, quarter, 56 * u}, "MENÚ", grey, 15))
            return done([&] { GoMenu(false); });
    }
    g.SetMatrix(saved);
}

}  // namespace tarvane
