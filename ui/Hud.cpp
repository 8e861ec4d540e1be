// Hud: the pills, the wallet with coins and player level, the next passengers, the zoom and
// development buttons, the scene badges, the tip box and the level banner.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/TarvaneGame.h"
#include "onboarding/MechNames.h"
#include "platform/ColorMath.h"

namespace tarvane {

namespace {

// Paints the in-play overlay afresh on each call from the game's current state, and its buttons
// act inside the call that draws them. Rectangles such as hLevel and hCoin, and the band edge
// hudTopPx, are only read here, so they must be laid out first. Lengths are mostly written in
// interface units and multiplied by Ui() to give pixels. Pulses and banner clocks are likewise
// read but not advanced. Pills, wallet, tip and level banner are placed in screen pixels, while
// the badges are given world positions taken from bays, queue and board cells.
Rect ScaledAbout(const Rect& r, float p) {
    glm::vec2 c = r.Center();
    return {c.x - r.w * p / 2, c.y - r.h * p / 2, r.w * p, r.h * p};
}
// The coin counter's text: Spanish groups thousands with a dot.
std::string FormatThousands(int n) {
    // Room for the ten digits of a 32-bit int and the terminator; the sign is kept apart so that
    // the grouping counts digits alone.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n < 0 ? -n : n);
    std::string out = n < 0 ? "-" : "";
    int len = int(std::char_traits<char>::length(digits));
    for (int i = 0; i < len; ++i) {
        // A dot goes in when the digits still to come are a multiple of three: 1234567 has 6 left
        // at i = 1 and 3 left at i = 4, giving 1.234.567. The i > 0 test keeps 123456 from
        // starting with a dot.
        if (i > 0 && (len - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out;
}
}  // namespace

// All the pills share one text buffer, so each snprintf has to stay directly before the PillAt
// that shows it.
void TarvaneGame::DrawHudPills() {
    char value[32];
    if (daily) {
        PillAt(hLevel, "RETO", "DIARIO", Icon::Flag);
    } else {
        std::snprintf(value, sizeof value, "%d", level);
        PillAt(hLevel, PlayedCfg().boss ? "JEFE" : "NIVEL", value, Icon::Flag);
    }
    // The first number is who still waits, not who has boarded, so it falls towards 0 as the level
    // is played.
    std::snprintf(value, sizeof value, "%d / %d", int(queue.size()), totalPassengers);
    PillAt(hQueue, "EN COLA", value, Icon::People);
    std::snprintf(value, sizeof value, "%d", moves);
    PillAt(hMoves, "MOVS", value);
    std::snprintf(value, sizeof value, "%d / %d", board.unlocked, int(bays.size()));
    PillAt(hBays, "BAHÍAS", value, Icon::Bay);
}

// Shows shownCoins and shownXp as they stand, each in a pill that swells while its pulse runs.
void TarvaneGame::DrawWallet() {
    float u = Ui();
    const glm::vec4 top(0.18f, 0.21f, 0.31f, 0.94f), bottom(0.07f, 0.08f, 0.12f, 0.94f);
    // Coins.
    float p = 1 + 0.18f * float(std::sin(double(Pi * std::clamp(coinPulse / 0.28f, 0.0f, 1.0f))));
    // The scale follows half a sine wave, so it leaves and returns to 1 without a jump: a
    // coinPulse of 0.28 gives 1, 0.14 gives 1.18 and 0 gives 1 again.
    Rect c = ScaledAbout(hCoin, p);
    // A rectangle without width means the pill is not shown; walletText then keeps its last value.
    if (c.w > 0) {
        GradientRound(c, top, bottom, 0.35f * c.h);
        CoinIcon({c.x + c.h / 2, c.y + c.h / 2}, 0.36f * c.h);
        walletText = FormatThousands(shownCoins);
        // The text starts one pill height in, to the right of the coin, and grows with the pill
        // because its size also carries p.
        DrawLabel({c.x + c.h, c.y, c.w - c.h, c.h}, walletText, 20 * u * p);
    }
    // Experience and player level.
    int playerLevel = 0, into = 0, need = 0;
    // Fills the three outputs used below: the level for the disc, into and need for the bar and
    // its caption.
    XpToLevel(shownXp, playerLevel, into, need);
    p = 1 + 0.12f * float(std::sin(double(Pi * std::clamp(xpPulse / 0.28f, 0.0f, 1.0f))));
    Rect x = ScaledAbout(hXp, p);
    if (x.w > 0) {
        GradientRound(x, top, bottom, 0.35f * x.h);
        glm::vec2 mid(x.x + x.h / 2, x.y + x.h / 2);
        Disc(mid, 0.42f * x.h, {0.45f, 0.35f, 0.95f, 1});
        char text[32];
        std::snprintf(text, sizeof text, "%d", playerLevel);
        DrawLabel({x.x, x.y, x.h, x.h}, text, 18 * u);
        // Starts 4 units after the disc's square and ends 14 units before the pill's right edge.
        Rect track{x.x + x.h + 4 * u, mid.y - 8 * u, x.w - x.h - 18 * u, 16 * u};
        Fill(track, {0.2f, 0.22f, 0.3f, 1});
        // A need of 0 gives an empty bar instead of a division by zero, and the clamp keeps the
        // fill inside the track.
        float frac = need > 0 ? std::clamp(float(into) / float(need), 0.0f, 1.0f) : 0.0f;
        // Nothing is filled up to one percent. Above that the fill is at least 16 units wide, as
        // wide as it is high, so a small share still shows as a block.
        if (frac > 0.01f)
            Fill({track.x, track.y, std::max(16 * u, frac * track.w), track.h}, {0.62f, 0.5f, 1, 1});
        std::snprintf(text, sizeof text, "%d / %d XP", into, need);
        DrawLabel(track, text, 12 * u);
    }
    // The level-up banner pops in, holds and shrinks away.
    if (lvlBanner > 0) {
        // lvlBanner is the time left, from 2.2 down. The first factor grows over the first 0.4
        // seconds; the second falls over the last 0.4, so that 0.2 left gives half size.
        float k = EaseOutBack((2.2f - lvlBanner) / 0.4f) * (lvlBanner < 0.4f ? lvlBanner / 0.4f : 1.0f);
        float W = float(Interface().Width());
        // Width, height and font all follow k while the top edge stays put, so the banner opens
        // downwards and to both sides.
        Rect b{W / 2 - 230 * k * u, hudTopPx + 6 * u, 460 * k * u, 54 * k * u};
        Fill(b, {0.45f, 0.35f, 0.95f, 0.96f});
        char text[48];
        std::snprintf(text, sizeof text, "\xC2\xA1SUBES A NIVEL %d!", bannerLevel);
        DrawLabel(b, text, 26 * k * u);
    }
}

// Shows the front of the queue from left to right, index 0 first and larger, above a thin bar of
// how much of the queue has gone.
void TarvaneGame::DrawNextUp() {
    if (inMenu || queue.empty() || state != State::Playing) return;
    float u = Ui();
    Rect r = hNext;
    GradientRound(r, {0.15f, 0.18f, 0.27f, 0.9f}, {0.06f, 0.07f, 0.11f, 0.9f}, 0.3f * r.h);
    int waiting = int(queue.size());
    // The share that has left the queue: 30 waiting out of 40 gives 0.25. A level without
    // passengers gives 0 rather than dividing by zero.
    float a = totalPassengers < 1 ? 0.0f : 1.0f - float(waiting) / float(totalPassengers);
    Rect track{r.x + 10 * u, r.y + r.h - 8 * u, r.w - 20 * u, 5 * u};
    FillRound(track, {1, 1, 1, 0.12f}, 3 * u);
    if (a > 0.01f)
        FillRound({track.x, track.y, std::max(5 * u, a * track.w), track.h}, {0.35f, 0.9f, 0.5f, 1}, 3 * u);
    DrawLabel({r.x + 8 * u, r.y, 70 * u, r.h}, "SIGUE", 15 * u, {0.65f, 0.7f, 0.82f, 1});
    float x0 = r.x + 84 * u;
    // Counts places of 28 units, a small disc of 23 and its gap of 5: with 210 units of room, 7
    // fit. The result is held between 1 and 14, then cut to the passengers waiting.
    int n = std::clamp(int(std::floor((r.x + r.w - x0 - 6 * u) / (28 * u))), 1, 14);
    n = std::min(n, waiting);
    float cursor = x0, cy = r.y + r.h / 2;
    for (int i = 0; i < n; ++i) {
        const Passenger& p = *queue[size_t(i)];
        float rad = (i == 0 ? 17.0f : 11.5f) * u;
        glm::vec2 c(cursor + rad, cy);
        // Drawn before the passenger's own disc, so only a 3-unit rim stays visible. A VIP at the
        // front gets the gold rim, not the white one.
        if (p.vip)
            Disc(c, rad + 3 * u, {1, 0.82f, 0.2f, 1});
        else if (i == 0)
            Disc(c, rad + 3 * u, White);
        // The clamp keeps an index outside the palette from reading past it; such a colour shows
        // as the nearest end entry.
        Disc(c, rad, Palette[size_t(std::clamp(p.color, 0, int(Palette.size()) - 1))]);
        if (symbolsOn) {
            DrawSymbol(p.color, c, 1.25f * rad, {1, 1, 1, 0.96f});
            // The VIP's two seats move to a small gold badge beside the symbol.
            if (p.vip) {
                glm::vec2 b(c.x + 0.72f * rad, c.y - 0.72f * rad);
                Disc(b, 0.5f * rad, {1, 0.82f, 0.2f, 1});
                DrawLabel({b.x - 0.5f * rad, b.y - 0.5f * rad, rad, rad}, "2", 0.75f * rad, {0.25f, 0.18f, 0.05f, 1});
            }
        } else if (p.vip) {
            DrawLabel({c.x - rad, c.y - rad, 2 * rad, 2 * rad}, "2", 1.3f * rad);
        }
        cursor += 2 * rad + (i == 0 ? 10 : 5) * u;
    }
}

void TarvaneGame::DrawZoomButtons() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    float x = W - SafeRight() - 48 * u - 10 * u;
    // The top of the lowest button, FIT; the others sit 54 and 108 units above it. In portrait
    // that puts "+" 6 units under the HUD's top band, in landscape 60 units above the middle of
    // the screen.
    float bottomTop = W < H ? hudTopPx + 2 * (48 + 6) * u + 6 * u : H / 2 + 48 * u;
    const glm::vec4 col(0.25f, 0.3f, 0.4f, 1);
    // A smaller zoom value is a closer view, so "+" multiplies by 0.8 and "-" by 1.25. The two
    // cancel out, 1 to 0.8 and back to 1, unless a limit cut one of them short.
    if (Button({x, bottomTop - 108 * u, 48 * u, 48 * u}, "+", col, 26))
        zoom = std::clamp(zoom * 0.8f, MinZoom, 1.0f);
    if (Button({x, bottomTop - 54 * u, 48 * u, 48 * u}, "-", col, 26))
        zoom = std::clamp(zoom * 1.25f, MinZoom, 1.0f);
    // Resets the pan as well, which the other two buttons leave alone.
    if (Button({x, bottomTop, 48 * u, 48 * u}, "FIT", col, 13)) {
        zoom = 1;
        pan = glm::vec2(0.0f);
    }
}

void TarvaneGame::DrawDevButtons() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    const glm::vec4 col(0.25f, 0.3f, 0.4f, 1);
    // The fold button sits in the zoom buttons' column, one place under "FIT".
    const float zx = W - SafeRight() - 48 * u - 10 * u;
    // The same formula as bottomTop in DrawZoomButtons; change both together, or the fold button
    // no longer sits under FIT.
    const float fitTop = W < H ? hudTopPx + 2 * (48 + 6) * u + 6 * u : H / 2 + 48 * u;
    if (Button({zx, fitTop + 54 * u, 48 * u, 36 * u}, devButtonsOpen ? "x" : "DEV", {0.3f, 0.22f, 0.3f, 1}, 13))
        devButtonsOpen = !devButtonsOpen;
    // Tested after the fold button, so a click opens or folds the column in the same frame.
    if (!devButtonsOpen) return;
    // Open, the column stands left of the zoom buttons, its lowest row level with the fold button.
    float w = 210 * u, h = 30 * u, x = zx - 6 * u - w;
    float y = fitTop + 54 * u + 6 * u;
    float step = h + 6;
    if (Button({x, y, w, h}, "Reset perfil (debug)", {0.35f, 0.2f, 0.2f, 1}, 14)) {
        // The cloud link goes too, so a blank profile never overwrites the account.
        DebugReset();
        NewLevel(EffLevel());
        // NewLevel has just replaced the level, so the rows below wait for the next frame.
        return;
    }
    y -= step;
    // The state is tested before Button, so the row is not drawn at all when no bay is left to
    // unlock or the level is not being played.
    if (state == State::Playing && board.unlocked < int(bays.size()) &&
        Button({x, y, w, h}, "Desbloquear bahía (debug)", col, 14))
        UnlockBay();
    // The step up is taken whether or not the unlock row was drawn, so the rows above it keep
    // their places.
    y -= step;
    if (Button({x, y, w, h}, autoPlay ? "Auto-jugar: ON (debug)" : "Auto-jugar: OFF (debug)", col, 14))
        autoPlay = !autoPlay;
    y -= step;
    // Two halves of 102 units and a gap of 6 fill the column's 210.
    float half = (210 - 6) / 2.0f * u;
    // Here Button comes first in the test, so both halves stay visible at the ends of the level
    // range and only their action is held back.
    if (Button({x, y, half, h}, "Nivel -", col, 14) && level > 1) PlayLevel(level - 1, LevelChoice::Any);
    if (Button({x + half + 6 * u, y, half, h}, "Nivel +", col, 14) && level < MaxLevelNumber)
        PlayLevel(LevelAfter(level), LevelChoice::Any);
}

// Labels the bays, the group of locked bays and the queue's ends, with badges that shrink as the
// view takes in more of the lot.
void TarvaneGame::DrawSceneBadges() {
    if (inMenu || !scene.Alive(cam)) return;
    Gui& g = Interface();
    float u = Ui();
    float ortho = 1;
    if (const SceneNode* n = scene.Get(cam); n && n->camera) ortho = n->camera->orthographicSize;
    // The distance between bays on screen, in interface units. The orthographic size is half the
    // view's height in world units, so a gap of 1.5 at size 9 on 1080 pixels, with u = 1, gives
    // 90.
    float d = BayGap() * float(g.Height()) / (2 * std::max(0.01f, ortho)) / u;
    // A distance of 60 gives 0.75; the scale stops at 0.9 from 72 upwards and at 0.5 from 40
    // downwards.
    float s = std::clamp(d / 80, 0.5f, 0.9f);
    char text[32];
    int nb = int(bays.size());
    for (int j = 0; j < std::min(board.unlocked, nb); ++j) {
        glm::vec3 at = BayPos(j) + glm::vec3(0, 0.05f, 1.15f);
        const VehicleRef& v = bays[size_t(j)];
        // Bays past the end of bayFixed count as not reserved, the same as a stored negative
        // value.
        int fixed = j < int(board.bayFixed.size()) ? board.bayFixed[size_t(j)] : -1;
        // A vehicle that is leaving counts as gone, so a reserved bay shows its colour again at
        // once and an unreserved one shows no badge.
        if ((!v || v->leaving) && fixed >= 0) {
            Badge(at, "SOLO", Palette[size_t(std::clamp(fixed, 0, int(Palette.size()) - 1))], s, std::nullopt,
                  true, symbolsOn ? fixed : -1);
        } else if (v && !v->leaving) {
            std::snprintf(text, sizeof text, "%d/%d", v->filled, v->cap);
            // Stays empty when the bays are closer than 80 units and symbols are off, leaving only
            // the seat count on a small badge.
            std::optional<glm::vec4> chip;
            // With symbols on, the chip carries the symbol at every size.
            if (d >= 80 || symbolsOn) chip = Palette[size_t(std::clamp(v->color, 0, int(Palette.size()) - 1))];
            Badge(at, text, chip, s, std::nullopt, true, symbolsOn ? v->color : -1);
        }
    }
    // The locked bays share one badge at the average of their positions; k > 0 also guards the
    // division.
    int k = nb - board.unlocked;
    if (k > 0) {
        glm::vec3 mean(0);
        for (int j = board.unlocked; j < nb; ++j) mean += BayPos(j);
        mean /= float(k);
        if (k == 1)
            std::snprintf(text, sizeof text, "BLOQ.");
        else
            std::snprintf(text, sizeof text, "BLOQ. x%d", k);
        Badge(mean + glm::vec3(0, 0.1f, 0), text, std::nullopt, std::min(s, 0.75f),
              glm::vec4(0.45f, 0.14f, 0.14f, 0.92f), true);
    }
    if (!queue.empty()) {
        Badge(QueuePos(0) + glm::vec3(-2.5f, 1.75f, -0.5f), "INICIO", glm::vec4(0.25f, 0.85f, 0.4f, 1), 0.9f,
              std::nullopt, false);
        int shown = QueueVisible();
        // With 30 waiting and 12 places visible, the badge reads +18 and stands by the last
        // visible place, index 11.
        if (int(queue.size()) > shown) {
            std::snprintf(text, sizeof text, "+%d más", int(queue.size()) - shown);
            Badge(QueuePos(shown - 1) + glm::vec3(1.4f, 0.1f, -0.95f), text, std::nullopt, 0.9f, std::nullopt,
                  false);
        }
    }
}

void TarvaneGame::DrawGarageBadges() {
    if (inMenu) return;
    char text[16];
    for (const auto& gp : board.garages) {
        const Garage& gr = *gp;
        // Counts the items after the current one: 4 items at idx 1 leave 2. At the last item the
        // result is 0 and the badge goes away.
        int r = int(gr.items.size()) - gr.idx - 1;
        if (r <= 0) continue;
        Int2 dir = Dirs[size_t(std::clamp(gr.dir, 0, 3))];
        std::snprintf(text, sizeof text, "+%d", r);
        // Cell coordinates become world ones through Cell and LotZ0, then move 0.42 against the
        // garage's direction.
        Badge({float(gr.cell.x) * Cell - float(dir.x) * 0.42f, 0.95f,
               LotZ0 + float(gr.cell.y) * Cell - float(dir.y) * 0.42f},
              text, glm::vec4(1, 0.82f, 0.2f, 1), 0.8f, std::nullopt, false);
    }
}

void TarvaneGame::DrawBarrierBadges() {
    if (inMenu) return;
    char text[16];
    for (const auto& bp : board.barriers) {
        const Barrier& b = *bp;
        // The badge counts down the moves still needed: need 10 after 7 moves shows 3. It
        // disappears once moves reaches need.
        if (b.need <= 0 || moves >= b.need) continue;
        std::snprintf(text, sizeof text, "%d", b.need - moves);
        Badge({float(b.cell.x) * Cell, 0.55f, LotZ0 + float(b.cell.y) * Cell}, text,
              glm::vec4(1, 0.62f, 0.2f, 1), 0.9f, std::nullopt, false);
    }
}

Rect TarvaneGame::TipFrame() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    // The portrait limit below comes from centring: a box whose right edge stops at L is 2L - W
    // wide. With W = 400, u = 1 and no right inset, L is 334 and the width 268, from 66 to 334.
    float w = std::min(W - 40 * u, 640 * u);
    // In portrait the zoom buttons stand at the box's height on the right: the box, still centred,
    // stops short of their column so it never covers "+".
    if (W < H) w = std::min(w, 2 * (W - SafeRight() - 48 * u - 10 * u - 8 * u) - W);
    // The height is left at 0 because it depends on the wrapped text; DrawTip fills it in.
    return {(W - w) / 2, hudTopPx + 12 * u, w, 0};
}

void TarvaneGame::DrawTip() {
    // tipUntil is compared with unscaled time, so whatever sets it must use the same clock.
    double now = platform.GetClock().UnscaledTime();
    if (inMenu || tipMsg.empty() || now >= tipUntil || state != State::Playing) return;
    Gui& g = Interface();
    float u = Ui();
    msgStyle = wrapStyle;
    msgStyle.anchor = TextAnchor2D::MiddleCenter;
    msgStyle.size = LabelFontSize(19 * u);
    Rect box = TipFrame();
    // Measured at the width the text is drawn with below; if the two differed, the lines could
    // wrap differently and miss the box.
    box.h = g.MeasureText(tipMsg, msgStyle, box.w - 36 * u).y + 22 * u;
    // Full strength until half a second is left, then a straight fade: 0.25 seconds left gives
    // 0.5.
    float a = std::clamp(float(tipUntil - now) * 2, 0.0f, 1.0f);
    Fill(box, {0.1f, 0.12f, 0.17f, 0.94f * a});
    Fill({box.x, box.y, 8 * u, box.h}, {1, 0.82f, 0.2f, a});
    // The text fades through the shared tint, which must be put back afterwards or later drawing
    // would fade too.
    glm::vec4 tint = g.Tint();
    g.SetTint({tint.r, tint.g, tint.b, a});
    g.DrawText({box.x + 18 * u, box.y, box.w - 36 * u, box.h}, tipMsg, msgStyle);
    g.SetTint(tint);
}

// Slides a card in from the left, holds it, and from 2.1 seconds on sends it out to the right.
// Past 2.6 seconds nothing is drawn.
void TarvaneGame::DrawLevelBanner() {
    // A window opened in the banner's first seconds is not hidden behind it.
    if (inMenu || state != State::Playing || levelBannerClock > 2.6f || settingsOpen || adActive) return;
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    float c = levelBannerClock;
    float in = EaseOutCubic(c / 0.45f), out = EaseOutCubic((c - 2.1f) / 0.45f);
    float w = std::min(W - 28 * u, 640 * u), h = 188 * u;
    // With in at 0 the card is one screen width left of centre; with out at 1 it is one screen
    // width to the right.
    float x = -W * (1 - in) + W * out + (W - w) / 2;
    float top = hudTopPx + (H - hudTopPx - hudBottomPx) * 0.12f;
    const LevelCfg& cfg = PlayedCfg();
    // A daily challenge keeps its own colour and title even when its recipe is a boss level.
    bool boss = cfg.boss && !daily;
    glm::vec4 base = boss    ? glm::vec4(0.92f, 0.3f, 0.28f, 1)
                     : daily ? glm::vec4(0.95f, 0.55f, 0.15f, 1)
                             : glm::vec4(0.25f, 0.55f, 0.95f, 1);
    FillRound({x + 4 * u, top + 10 * u, w, h}, {0, 0, 0, 0.4f}, 26 * u);
    FillRound(Rect{x, top, w, h}.Grown(3 * u), {1, 1, 1, 0.55f}, 28 * u);
    glm::vec4 gt = Lerp(base, White, 0.25f), gb = Lerp(base, {0, 0, 0, 1}, 0.35f);
    gt.a = gb.a = 1;
    GradientRound({x, top, w, h}, gt, gb, 26 * u);
    // Inside the group, positions count from the card's corner, so the stripes travel with it.
    g.BeginGroup({x, top, w, h});
    glm::mat3 saved = g.Matrix();
    for (float sx = -h; sx < w + h; sx += 60 * u) {
        // Each stripe turns from the saved matrix; otherwise the rotations would add up from
        // stripe to stripe.
        g.SetMatrix(saved);
        g.RotateAround({sx + 11 * u, h / 2}, -35.0f);
        g.FillRect({sx, -h, 22 * u, 3 * h}, {1, 1, 1, 0.08f});
    }
    g.SetMatrix(saved);
    g.EndGroup();

    char title[48];
    if (daily)
        std::snprintf(title, sizeof title, "RETO DIARIO");
    else
        std::snprintf(title, sizeof title, boss ? "NIVEL JEFE %d" : "NIVEL %d", level);
    DrawLabel({x + 3 * u, top + 12 * u, w, 70 * u}, title, 56 * u, {0, 0, 0, 0.3f});
    DrawLabel({x, top + 8 * u, w, 70 * u}, title, 56 * u);
    // The two text lines are built again only when helpBuild changes, not on every frame of the
    // banner.
    if (bannerInfoBuild != helpBuild || bannerInfo.empty()) {
        bannerInfoBuild = helpBuild;
        // The count of the level as built, not the recipe's target, which the plan seldom hits.
        char sub[160];
        std::snprintf(sub, sizeof sub, "%s  -  %d pasajeros  -  %d colores", ShapeTitleOf(board.shapeId),
                      totalPassengers, cfg.colors);
        bannerInfo = sub;
        bannerMechs.clear();
        for (const std::string& m : MechNames(cfg)) bannerMechs += (bannerMechs.empty() ? "" : "  -  ") + m;
        if (bannerMechs.empty()) bannerMechs = "Sin mecánicas especiales";
    }
    DrawLabel({x, top + 78 * u, w, 28 * u}, bannerInfo, 18 * u, {1, 1, 1, 0.92f});
    DrawLabel({x + 18 * u, top + 112 * u, 120 * u, 26 * u}, "Dificultad", 15 * u, {1, 1, 1, 0.85f},
        TextAnchor2D::MiddleLeft);
    float d = DifficultyOf(cfg);
    // Each threshold reached adds one to a start of 1, so between 1 and 5 discs light up: a
    // difficulty of 10 passes 4.5 and 9 and lights 3.
    int lit = 1 + (d >= 4.5f) + (d >= 9) + (d >= 15) + (d >= 22);
    for (int i = 0; i < 5; ++i) {
        // Runs from 0 to 1 in quarters, taking the lit discs from green to red.
        float a = 0.25f * float(i);
        glm::vec4 col = i < lit ? glm::vec4(0.5f + 0.5f * a, 1 - 0.7f * a, 0.5f - 0.25f * a, 1)
                                : glm::vec4(1, 1, 1, 0.25f);
        Disc({x + 150 * u + 22 * u * float(i), top + 125 * u}, 8 * u, col);
    }
    // A negative arch means the level has no theme, and the label is left out.
    if (cfg.arch >= 0) {
        archText.assign("Tema: ").append(ArchNameOf(cfg.arch));
        DrawLabel({x + w - 270 * u, top + 112 * u, 252 * u, 26 * u}, archText, 16 * u, {1, 0.95f, 0.6f, 1},
            TextAnchor2D::MiddleRight);
    }
    DrawLabel({x + 10 * u, top + 146 * u, w - 20 * u, 30 * u}, bannerMechs, 15 * u, {1, 0.95f, 0.7f, 1});
}

}  // namespace tarvane
