// PassPanel: the season-pass window with its two tracks of reward cards, the claims, the premium
// purchase simulation, and the reward icon, chest and ribbon painters.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/ColorMath.h"
#include "ui/TextCase.h"

namespace tarvane {

namespace {
constexpr std::array<const char*, 12> MonthName{"Enero",      "Febrero", "Marzo",     "Abril",
                                                "Mayo",       "Junio",   "Julio",     "Agosto",
                                                "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// DrawPassPanel also has 3080 units written out, which is 28 rows of this height, so the two
// change together.
constexpr float RowH = 110;  // units per tier row
}  // namespace

// Kinds 1 to 4 have their own colours and any other, 0 included, takes the blue. DrawRewardIcon
// repeats these four colours in its own cases, so a change here needs the same one there.
glm::vec4 TarvaneGame::RewardAccent(int kind) {
    switch (kind) {
        case 1:
            return {1, 0.88f, 0.3f, 1};
        case 2:
            return {1, 0.62f, 0.22f, 1};
        case 3:
            return {0.88f, 0.48f, 1, 1};
        case 4:
            return {1, 0.78f, 0.2f, 1};
        default:
            return {0.45f, 0.65f, 1, 1};
    }
}

// Drawn about c in hundredths of s, with open running from 0 (shut) to 1. The glow goes first, so
// it lies behind the chest. The image version needs both textures; if either is missing, the chest
// is built from shapes.
void TarvaneGame::DrawChest(glm::vec2 c, float s, float open, float glow) {
    float b = s / 100;
    float t = float(platform.GetClock().UnscaledTime());
    LoadUiTex();
    if (glow > 0.01f) DrawGlow({c.x, c.y - 10 * b}, 70 * b * (0.8f + 0.4f * glow), {1, 0.85f, 0.35f, glow});
    if (chestClosedTex && chestOpenTex) {
        FillRound({c.x - 50 * b, c.y + 34 * b, 100 * b, 18 * b}, {0, 0, 0, 0.28f}, 9 * b);
        // The two images are swapped at 0.35, and the size swells by up to 4% halfway through the
        // opening, which softens the change.
        const TextureRef& tex = open > 0.35f ? chestOpenTex : chestClosedTex;
        float side = 1.3f * s * (1 + 0.04f * Sin(Pi * open));
        float ta = float(std::max(1, tex->width)) / float(std::max(1, tex->height));
        // Fits the image into a square of the given side and keeps its proportions: a 200 by 100
        // texture has ta = 2 and is drawn side wide and side / 2 high.
        float w = ta >= 1 ? side : side * ta, h = ta >= 1 ? side / ta : side;
        Interface().DrawImage(tex, {c.x - w / 2, c.y - h / 2, w, h}, White);
        return;
    }
    // The drawn chest: shadow, inside and coins, body with bands, lid and lock.
    FillRound({c.x - 50 * b, c.y + 18 * b, 100 * b, 14 * b}, {0, 0, 0, 0.28f}, 7 * b);
    Rect body{c.x - 46 * b, c.y - 18 * b, 92 * b, 46 * b};
    if (open > 0.05f)
        FillRound({body.x + 4 * b, body.y - 10 * b, body.w - 8 * b, 16 * b}, {0.12f, 0.06f, 0.03f, 1}, 4 * b);
    if (open > 0.1f) {
        for (int i = 0; i < 5; ++i) {
            // Coins climb 14, 23 or 32 hundredths by turns, and reach full height when open is
            // about 0.83. The body painted afterwards hides their lower parts.
            float rise = (14 + 9 * float(i % 3)) * b * std::min(1.0f, 1.2f * open);
            float bobY = 3 * b * Sin(1.3f * float(i) + 3 * t);
            CoinIcon({body.x + 16 * b + 15 * b * float(i), body.y - 4 * b - rise + bobY}, 8 * b);
        }
    }
    GradientRound(body, {0.69f, 0.48f, 0.32f, 1}, {0.4f, 0.22f, 0.1f, 1}, 8 * b);
    Interface().FillRect({body.x, body.y + 14 * b, body.w, 3 * b}, {0.25f, 0.12f, 0.05f, 1});
    for (float f : {0.16f, 0.78f})
        Interface().FillRect({body.x + f * body.w - 4 * b, body.y, 8 * b, body.h}, {1, 0.8f, 0.25f, 1});
    float lidH = (34 - 14 * open) * b;
    // Shut, the lid overlaps the body by 2 hundredths, so no gap shows. Fully open, it has shrunk
    // from 34 to 20 high and its lower edge hangs 24 above the body, leaving the inside and the
    // coins in view.
    Rect lid{body.x - 2 * b, body.y - lidH - 26 * b * open + 2 * b, body.w + 4 * b, lidH};
    GradientRoundCorners(lid, {0.78f, 0.55f, 0.36f, 1}, {0.5f, 0.3f, 0.14f, 1}, {14 * b, 14 * b, 3 * b, 3 * b});
    for (float f : {0.16f, 0.78f})
        Interface().FillRect({lid.x + f * lid.w - 4 * b, lid.y, 8 * b, lid.h}, {1, 0.8f, 0.25f, 1});
    if (open < 0.6f) {
        Rect plate{c.x - 9 * b, body.y - 6 * b, 18 * b, 20 * b};
        FillRound(plate, {1, 0.84f, 0.3f, 1}, 4 * b);
        Disc({c.x, plate.y + 8 * b}, 3 * b, {0.2f, 0.1f, 0.05f, 1});
        Interface().FillRect({c.x - 1.2f * b, plate.y + 9 * b, 2.4f * b, 7 * b}, {0.2f, 0.1f, 0.05f, 1});
    }
    if (glow > 0.2f) {
        DrawSparkle({body.x - 4 * b, body.y - 30 * b}, 22 * b, {1, 0.95f, 0.6f, 1}, 0);
        DrawSparkle({body.x + body.w + 2 * b, body.y - 12 * b}, 16 * b, {1, 0.95f, 0.6f, 1}, 2);
    }
}

// Hangs the ribbon from topCenter and returns the part of it meant for text, not its full bounds.
// The height is a quarter of the width: 420 gives 105, with a text area about 260 by 58. The area
// is returned even when the image is absent.
Rect TarvaneGame::DrawPassRibbon(glm::vec2 topCenter, float width) {
    LoadUiTex();
    float height = width * 248 / 992;
    Rect r{topCenter.x - width / 2, topCenter.y, width, height};
    if (passRibbonTex) Interface().DrawImage(passRibbonTex, r, White, {0.19f, 0.17f, 0.62f, 0.62f});
    return {r.x + 0.19f * width, r.y + 0.1f * height, 0.62f * width, 0.55f * height};
}

// t matters for kind 3 alone, where the tier decides the skin. A muted icon gets no glow and ends
// under a dark veil, painted last so that it dims the whole drawing.
void TarvaneGame::DrawRewardIcon(glm::vec2 c, float size, const PassReward& rw, int t, bool muted) {
    float u = Ui();
    float now = float(platform.GetClock().UnscaledTime());
    float side = 0.9f * size;
    Rect sq{c.x - side / 2, c.y - side / 2, side, side};
    switch (rw.kind) {
        case 0:
            CoinIcon({c.x - 0.18f * size, c.y + 0.12f * size}, 0.26f * size);
            CoinIcon({c.x + 0.2f * size, c.y + 0.12f * size}, 0.26f * size);
            CoinIcon({c.x, c.y - 0.12f * size}, 0.3f * size);
            break;
        case 1:
            DrawIcon(Icon::Hint, sq, {1, 0.88f, 0.3f, 1});
            break;
        case 2:
            DrawIcon(Icon::Bay, sq, {1, 0.62f, 0.22f, 1});
            break;
        case 3: {
            if (!muted) DrawGlow(c, 0.75f * size, {0.88f, 0.48f, 1, 0.55f});
            FillRound(sq.Grown(3 * u), {0.88f, 0.48f, 1, 1}, 10 * u);
            // With no skin found for the tier, the coloured tile stays empty.
            if (const Skin* skin = FindSkin(PassSkinForTier(t))) DrawSkinIcon(sq, *skin);
            break;
        }
        case 4:
            if (!muted) DrawGlow(c, 0.75f * size, {1, 0.78f, 0.2f, 0.55f});
            DrawChest({c.x, c.y + 0.05f * size}, 0.85f * size, 0, muted ? 0 : 0.5f + 0.4f * Sin(3 * now));
            break;
        default:
            break;
    }
    if (muted) FillRound({c.x - size / 2, c.y - size / 2, size, size}, {0.1f, 0.12f, 0.18f, 0.45f}, 8 * u);
}

// Paints one reward of one track and handles its claim. r is in the coordinates of the list's
// group, while the burst is placed on screen, so origin carries the group's corner to add to it.
void TarvaneGame::PassCard(const Rect& r, bool premium, int t, glm::vec2 origin) {
    Gui& g = Interface();
    float u = Ui();
    float now = float(platform.GetClock().UnscaledTime());
    PassReward rw = premium ? PremiumReward(t) : FreeReward(t);
    bool claimed = PassClaimed(premium, t), claimable = PassClaimable(premium, t);
    bool locked = premium && !Premium();
    bool special = rw.kind == int(RewardKind::Cosmetic) || rw.kind == int(RewardKind::Chest);
    glm::vec4 accent = RewardAccent(rw.kind);
    if (claimable) {
        float k = 0.5f + 0.5f * Sin(5 * now);
        FillRound(r.Grown((3 + 3 * k) * u), {0.4f, 1, 0.6f, 0.35f + 0.2f * k}, 16 * u);
    } else if (!claimed && special) {
        FillRound(r.Grown(2 * u), {accent.r, accent.g, accent.b, 0.75f}, 14 * u);
    }
    // The order of the tests sets the look: claimable first, then claimed, then locked. A reward
    // already claimed therefore keeps its claimed colour even while premium is off.
    glm::vec4 body = claimable ? glm::vec4(0.18f, 0.42f, 0.3f, 1)
                     : claimed ? glm::vec4(0.15f, 0.2f, 0.2f, 1)
                     : locked  ? glm::vec4(0.25f, 0.2f, 0.35f, 1)
                               : glm::vec4(0.21f, 0.23f, 0.31f, 1);
    GradientRound(r, Lerp(body, White, 0.16f), body, 12 * u);
    Rect icon{r.x + 5 * u, r.y + 5 * u, r.h - 10 * u, r.h - 10 * u};
    GradientRound(icon, ScaledRgb(accent, 0.55f), ScaledRgb(accent, 0.28f), 10 * u);
    glm::vec2 ic = icon.Center();
    if (!claimed) {
        // A locked reward is dimmed only beyond the tier reached. Those already earned on the
        // premium track stay bright behind their padlock.
        DrawRewardIcon(ic, 0.82f * icon.w, rw, t, locked && t > TierReached());
        if (locked) {
            glm::vec2 lp(icon.x + icon.w - 9 * u, icon.y + icon.h - 9 * u);
            FillRoundCorners({lp.x - 5 * u, lp.y - 12 * u, 10 * u, 8 * u}, {0.85f, 0.85f, 0.9f, 1},
                   {5 * u, 5 * u, 0, 0});
            FillRoundCorners({lp.x - 3 * u, lp.y - 10 * u, 6 * u, 6 * u}, {0.25f, 0.2f, 0.35f, 1},
                   {3 * u, 3 * u, 0, 0});
            FillRound({lp.x - 8 * u, lp.y - 5 * u, 16 * u, 13 * u}, {0.95f, 0.8f, 0.3f, 1}, 3 * u);
        }
        if (special) DrawSparkle({icon.x + 6 * u, icon.y + 6 * u}, 16 * u, {1, 1, 0.85f, 1}, float(t));
    } else {
        DrawRewardIcon(ic, 0.82f * icon.w, rw, t, true);
        Disc(ic, 18 * u, {0.15f, 0.65f, 0.35f, 1});
        DrawLabel({ic.x - 18 * u, ic.y - 18 * u, 36 * u, 36 * u}, "OK", 15 * u);
    }
    Rect text{icon.x + icon.w + 8 * u, r.y, r.x + r.w - icon.x - icon.w - 12 * u, 0.55f * r.h};
    // Labels of 13 characters or more drop from 18 to 15 units to fit beside the icon; characters
    // are counted, not bytes.
    DrawLabel({text.x, text.y + 4 * u, text.w, text.h}, rw.label, (Utf8Length(rw.label) < 13 ? 18 : 15) * u,
        claimed ? glm::vec4(0.6f, 0.68f, 0.65f, 1) : White, TextAnchor2D::LowerLeft);
    // Same order as the card colours, with one more case: a free reward past the tier reached
    // shows as blocked. A tier that fits none of the cases shows no status.
    const char* status = claimed             ? "RECLAMADA"
                         : claimable         ? "\xC2\xA1RECLAMAR!"
                         : locked            ? "SOLO PREMIUM"
                         : t > TierReached() ? "BLOQUEADA"
                                             : "";
    DrawLabel({text.x, r.y + 0.55f * r.h + 2 * u, text.w, 0.3f * r.h}, status, 12 * u,
        claimable ? glm::vec4(0.9f, 1, 0.9f, 1) : glm::vec4(0.65f, 0.7f, 0.8f, 1), TextAnchor2D::UpperLeft);
    if (claimable) {
        AddUiRect(r);
        if (g.Clicked(r)) {
            // The claim happens while the list is being drawn, so cards drawn later in the frame
            // already see its result.
            ShowToast(ClaimPass(premium, t));
            passBurstPos = origin + r.Center();
            passBurstT = now;
            // A new seed goes to the confetti with each claim.
            ++passBurstSeed;
        }
    }
}

// Tries each tier up to the one reached, the free reward before the premium one, and leaves it to
// ClaimPass to say what could be claimed: an empty message counts as nothing. Only the last
// message is shown, so a large batch ends in one toast.
void TarvaneGame::ClaimAllPass() {
    // One flush for the whole batch: the store commits once, whatever the number of rewards.
    ++flushHold;
    std::string last;
    int reached = TierReached();
    for (int i = 1; i <= reached; ++i) {
        for (bool premium : {false, true}) {
            std::string msg = ClaimPass(premium, i);
            if (!msg.empty()) last = msg;
        }
    }
    // The hold has to be released before FlushProfile, so that the flush for the batch runs
    // without it. An early return added between the two would leave the counter raised.
    --flushHold;
    FlushProfile();
    ShowToast(last);
}

// Lays the window out from top to bottom, with cy moving down after each block: ribbon, season
// header, buttons, next prize, column heads and tier list. The two big buttons are only noted
// while drawing and acted on after the list.
void TarvaneGame::DrawPassPanel() {
    Gui& g = Interface();
    float u = Ui();
    float now = float(platform.GetClock().UnscaledTime());
    Rect card = Modal("PASE DE TEMPORADA", 940, {0.45f, 0.3f, 0.8f, 1});
    float x = card.x, y = card.y, w = card.w, h = card.h;
    int reached = TierReached();
    int points = SeasonPoints();
    // Opening: the current tier is the first row shown (the clamp below keeps it in range).
    if (now - passLastDraw > 0.5f)
        passScroll = reached < 29 ? std::max(0.0f, float(points / SpPerTier - 1) * RowH * u) : 3080 * u;
    passLastDraw = now;
    // Months count from 1 and the table from 0; the clamp keeps a month outside 1 to 12 from
    // indexing past it.
    std::string month = Upper(MonthName[size_t(std::clamp(platform.GetClock().LocalNow().month, 1, 12) - 1)]);

    float cy = y + 72 * u;
    LoadUiTex();
    if (passRibbonTex) {
        float rw = std::min(0.7f * w, 420 * u);
        Rect text = DrawPassRibbon({x + w / 2, y + 62 * u}, rw);
        DrawLabel(text, month, 24 * u);
        // The rest of the window moves down by the ribbon's height, by the same ratio
        // DrawPassRibbon uses: 105 units for a ribbon of 420.
        cy += rw * 248 / 992;
    }
    // The season header: tier badge, month, days left and the tier's progress.
    Rect head{x + 16 * u, cy, w - 32 * u, 108 * u};
    GradientRound(head, {0.5f, 0.34f, 0.92f, 1}, {0.22f, 0.14f, 0.5f, 1}, 18 * u);
    // Inside the group, coordinates start at the header's corner, so (54, 54) is the centre of the
    // badge below, and the long rays are cut at the header's edges.
    g.BeginGroup(head);
    DrawRays({54 * u, 54 * u}, 1.2f * head.w, 8 * now, {1, 1, 1, 0.08f}, 10);
    g.EndGroup();
    DrawSparkle({head.x + head.w - 30 * u, head.y + 20 * u}, 18 * u, {1, 0.95f, 0.7f, 1}, 0);
    DrawSparkle({head.x + 0.55f * head.w, head.y + 14 * u}, 12 * u, {1, 0.95f, 0.7f, 1}, 2);
    glm::vec2 badge(head.x + 54 * u, head.y + 54 * u);
    Disc(badge, 40 * u, {1, 0.84f, 0.3f, 1});
    Disc(badge, 34 * u, {0.36f, 0.22f, 0.7f, 1});
    DrawLabel({badge.x - 34 * u, badge.y - 30 * u, 68 * u, 40 * u}, std::to_string(reached), 32 * u);
    DrawLabel({badge.x - 34 * u, badge.y + 6 * u, 68 * u, 20 * u}, "NIVEL", 12 * u, {0.9f, 0.85f, 1, 1});
    float tx = head.x + 110 * u, tw = head.w - 126 * u;
    if (!passRibbonTex)
        DrawLabel({tx, head.y + 8 * u, tw, 30 * u}, "TEMPORADA DE " + month, 22 * u, White,
            TextAnchor2D::MiddleLeft);
    DrawLabel({tx, head.y + 38 * u, tw, 22 * u}, "Quedan " + std::to_string(DaysLeftInSeason()) + " días", 15 * u,
        {0.85f, 0.88f, 1, 1}, TextAnchor2D::MiddleLeft);
    Rect bar{tx, head.y + 68 * u, tw, 28 * u};
    FillRound(bar, {0.12f, 0.08f, 0.26f, 1}, 14 * u);
    bool complete = reached >= PassTiers;
    // A finished pass shows a full bar; the remainder alone would read as empty whenever the
    // points are an exact multiple of SpPerTier.
    float frac = complete ? 1.0f : float(points % SpPerTier) / float(SpPerTier);
    if (frac > 0.01f) {
        // At least as wide as the bar is high, so the round ends keep their shape; at 1% or less
        // no fill is drawn at all.
        Rect fill{bar.x, bar.y, std::max(28 * u, bar.w * frac), bar.h};
        GradientRound(fill, {1, 0.9f, 0.45f, 1}, {0.95f, 0.62f, 0.12f, 1}, 14 * u);
        g.BeginGroup(fill);
        // The glint runs from 60 units before the fill to 60 past it, then wraps. Being 18 wide,
        // it is outside the group at both ends, so the jump doesn't show.
        float gx = std::fmod(110 * u * now, fill.w + 120 * u) - 60 * u;
        g.FillRect({gx, 0, 18 * u, fill.h}, {1, 1, 1, 0.35f});
        g.EndGroup();
    }
    DrawLabel(bar, complete ? std::string("PASE COMPLETADO") : std::to_string(points % SpPerTier) + " / 100 PT",
        15 * u);
    cy = head.y + head.h + 12 * u;

    // Premium switch and the claim of everything.
    float cw = (w - 52 * u) / 2;
    // Two buttons with margins of 20 and a gap of 12 make up the 52 units taken off the width: a
    // card of 660 gives 304 each.
    Rect left{x + 20 * u, cy, cw, 52 * u}, right{x + 20 * u + cw + 12 * u, cy, cw, 52 * u};
    bool buyPremium = false, claimAll = false;
    if (Premium()) {
        GradientRound(left, {0.45f, 0.35f, 0.7f, 1}, {0.3f, 0.22f, 0.5f, 1}, 14 * u);
        DrawLabel(left, "PREMIUM ACTIVO", 17 * u, {1, 0.88f, 0.4f, 1});
        DrawSparkle({left.x + 18 * u, left.y + 14 * u}, 14 * u, {1, 0.95f, 0.6f, 1}, 1);
    } else {
        buyPremium = Button(left, "PREMIUM (SIMULADO)", {0.85f, 0.55f, 0.12f, 1}, 17);
    }
    if (AnyPassClaimable()) {
        claimAll = Button(right, "RECLAMAR TODO", {0.2f, 0.7f, 0.38f, 1}, 17);
    } else {
        FillRound(right, {0.3f, 0.33f, 0.4f, 1}, 14 * u);
        DrawLabel(right, "NADA QUE RECLAMAR", 15 * u, {0.7f, 0.74f, 0.82f, 1});
    }
    cy += 52 * u + 8 * u;

    // The next big prize.
    Rect next{x + 16 * u, cy, w - 32 * u, 64 * u};
    FillRound(next, {0.1f, 0.08f, 0.22f, 0.6f}, 14 * u);
    int big = NextBigTier();
    // Tier 0 stands for no big prize left, as the rows count from 1.
    if (big == 0) {
        DrawLabel(next, "Has desbloqueado todos los premios gordos", 17 * u, {0.8f, 0.85f, 1, 1});
    } else {
        PassReward prize = PremiumReward(big);
        DrawRewardIcon({next.x + 40 * u, next.y + 32 * u}, 46 * u, prize, big, false);
        DrawLabel({next.x + 76 * u, next.y + 6 * u, next.w - 90 * u, 24 * u}, "PRÓXIMO PREMIO PREMIUM", 13 * u,
            {1, 0.85f, 0.4f, 1}, TextAnchor2D::MiddleLeft);
        DrawLabel({next.x + 76 * u, next.y + 30 * u, next.w - 90 * u, 28 * u},
            prize.label + "  -  nivel " + std::to_string(big), 18 * u, White, TextAnchor2D::MiddleLeft);
    }
    cy += 64 * u + 10 * u;

    // Column heads.
    float lx = x + 16 * u, lw = w - 32 * u;
    // The 70 units on the left are kept for the track and its tier numbers, and 10 separate the
    // columns. The cards in the list use the same offsets, so they line up under these heads.
    float colW = (lw - 70 * u - 10 * u) / 2;
    Rect freeHead{lx + 70 * u, cy, colW, 26 * u}, premHead{lx + 70 * u + colW + 10 * u, cy, colW, 26 * u};
    GradientRound(freeHead, {0.4f, 0.82f, 0.5f, 1}, {0.2f, 0.55f, 0.32f, 1}, 10 * u);
    GradientRound(premHead, {1, 0.84f, 0.35f, 1}, {0.85f, 0.55f, 0.12f, 1}, 10 * u);
    DrawLabel(freeHead, "GRATIS", 15 * u);
    DrawLabel(premHead, "PREMIUM", 15 * u);
    cy += 26 * u + 6 * u;

    // The tier list.
    Rect list{lx, cy, lw, std::max(0.0f, y + h - 84 * u - cy)};
    // Runs before the rows are placed, since they read passScroll. The content is PassTiers rows
    // high, which sets how far the list can go.
    ScrollArea(list, passScroll, PassTiers * RowH * u);
    g.BeginGroup(list);
    // Taken inside the group, where (0, 0) is the list's corner, so it is that corner's place on
    // screen. PassCard adds it to a card's centre to place the burst.
    glm::vec2 origin(g.ToScreen({0, 0, 0, 0}).x, g.ToScreen({0, 0, 0, 0}).y);
    float row = RowH * u;
    float trackX = 35 * u;
    FillRound({trackX - 4 * u, -passScroll, 8 * u, PassTiers * row}, {0.2f, 0.16f, 0.32f, 1}, 4 * u);
    float nextFrac = complete ? 1.0f : float(points % SpPerTier) / float(SpPerTier);
    // The fill is measured in rows: four tiers and a half give 4.5 * 110 = 495 units, which is the
    // centre of row 5, where its disc sits.
    float filled = (float(reached) + nextFrac) * row;
    if (reached > 0 || nextFrac > 0)
        FillRound({trackX - 4 * u, -passScroll, 8 * u, filled}, {0.75f, 0.58f, 1, 1}, 4 * u);
    for (int t = 1; t <= PassTiers; ++t) {
        float top = row * float(t - 1) - passScroll;
        // Rows wholly above or below the list are skipped, so they neither draw nor take clicks.
        if (top + row < 0 || top > list.h) continue;
        // The tier being worked on gets a pulsing band, laid before the disc and cards so that it
        // stays behind them. With every tier reached no row matches.
        if (t == reached + 1)
            FillRound({0, top + 2 * u, lw, row - 4 * u}, {1, 0.84f, 0.3f, 0.25f + 0.15f * Sin(4 * now)}, 14 * u);
        glm::vec2 dc(trackX, top + row / 2);
        bool got = t <= reached;
        Disc(dc, 24 * u, got ? glm::vec4(1, 0.78f, 0.2f, 1) : glm::vec4(0.35f, 0.38f, 0.5f, 1));
        Disc(dc, 19 * u, got ? glm::vec4(0.85f, 0.5f, 0.1f, 1) : glm::vec4(0.22f, 0.25f, 0.35f, 1));
        DrawLabel({dc.x - 20 * u, dc.y - 14 * u, 40 * u, 28 * u}, std::to_string(t), 18 * u);
        PassCard({70 * u, top + 6 * u, colW, row - 12 * u}, false, t, origin);
        PassCard({70 * u + colW + 10 * u, top + 6 * u, colW, row - 12 * u}, true, t, origin);
    }
    g.EndGroup();
    Interface().FillRect({list.x, list.y, list.w, 10 * u}, {0.1f, 0.08f, 0.2f, 0.5f});

    // Acted on after the list, so all cards of the frame were drawn with the same premium state.
    if (buyPremium) SetPremium(true);
    if (claimAll) {
        ClaimAllPass();
        // The group is closed by now and the button lies in the window's coordinates, so ToScreen
        // converts it, with no origin to add.
        passBurstPos = g.ToScreen(right).Center();
        passBurstT = now;
        ++passBurstSeed;
    }
    if (Button({x + w / 2 - 130 * u, y + h - 76 * u, 260 * u, 56 * u}, "CERRAR", {0.3f, 0.34f, 0.45f, 1}, 22))
        panel = Panel::None;
    // The confetti lives 1.9 from the claim, for a single card and for the whole batch alike; a
    // new claim restarts it at its own place.
    if (now - passBurstT < 1.9f) {
        // The burst is placed on screen, whatever the window's scale.
        glm::mat3 saved = g.Matrix();
        // modalOldMatrix is the one Modal saved before its pop scale. The window's matrix goes
        // back right after, so what follows is still drawn in the window's scale until EndModal.
        g.SetMatrix(modalOldMatrix);
        DrawConfettiBurst(passBurstPos, now - passBurstT, 44, 300 * u, passBurstSeed + 41);
        g.SetMatrix(saved);
    }
}

}  // namespace tarvane
