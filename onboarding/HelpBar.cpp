// The in-level help bar: the hint and extra-bay buttons with their glows, and the badge over the
// hinted vehicle.
#include <cmath>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

void TarvaneGame::DrawHelpBar() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    const double now = platform.GetClock().UnscaledTime();
    if (Portrait()) {
        float w = (W - SafeLeft() - SafeRight() - 36 * u) / 2;
        float y = H - SafeBottom() - 76 * u;
        helpBayRect = {SafeLeft() + 12 * u, y, w, 64 * u};
        helpHintRect = {helpBayRect.x + w + 12 * u, y, w, 64 * u};
    } else {
        helpHintRect = {SafeLeft() + 12 * u, H - SafeBottom() - 68 * u, 170 * u, 56 * u};
        helpBayRect = {helpHintRect.x, helpHintRect.y - 64 * u, 170 * u, 56 * u};
    }

    // Glows that call the eye to a button: the tutorial's, or the extra bay when every open bay
    // is taken.
    float glow = 0.25f + 0.25f * float(std::sin(6.0 * now));
    if (tutHighlight == HelpButton::Hint) FillRound(helpHintRect.Grown(6 * u), {0.35f, 1, 0.5f, glow + 0.35f}, 22 * u);
    if (tutHighlight == HelpButton::ExtraBay || FreeBay() == -1)
        FillRound(helpBayRect.Grown(6 * u), {1, 0.75f, 0.2f, glow + 0.3f}, 22 * u);

    const PrefStore& prefs = platform.Prefs();
    int hints = hintsLeft + prefs.GetInt(std::string(KeyHintsBank), 0);
    helpLabel = hints > 0 ? "PISTA  x" + std::to_string(hints) : "PISTA (ANUNCIO)";
    if (IconButton(helpHintRect, Icon::Hint, helpLabel, {0.2f, 0.6f, 0.38f, 1}, 22)) UseHint();

    if (board.unlocked >= int(bays.size())) {
        // Every extra bay is open: the button stays, grey and deaf.
        bool input = g.InputEnabled();
        g.SetInputEnabled(false);
        IconButton(helpBayRect, Icon::Bay, "SIN EXTRA", {0.3f, 0.32f, 0.38f, 1}, 20);
        g.SetInputEnabled(input);
    } else {
        int tokens = prefs.GetInt(std::string(KeyBayTokens), 0);
        helpLabel = tokens > 0 ? "BAHÍA  x" + std::to_string(tokens) : "BAHÍA (ANUNCIO)";
        if (IconButton(helpBayRect, Icon::Bay, helpLabel, {0.88f, 0.55f, 0.12f, 1}, 20)) UseExtraBay();
    }

    if (HintShowing()) {
        VehicleRef v = HintVehicle();
        glm::vec3 at = scene.WorldPosition(v->root);
        at.y += v->roofY + 1 + 0.15f * std::abs(float(std::sin(5.0 * now)));
        RecordPiece(LayoutPiece::HintBadge,
                    Badge(at, HintBadgeText, glm::vec4(0.3f, 1, 0.5f, 1), 1,
                          glm::vec4(0.08f, 0.35f, 0.18f, 0.95f), false, -1, HintBadgeShift(*v, at)));
    }
}

Rect TarvaneGame::StickerBox(const Vehicle& v) const {
    glm::vec3 c = scene.WorldPosition(v.num);
    float r = 0.5f * (v.len == 1 ? OneCellStickerD : 0.78f);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec3 d : {glm::vec3(-r, 0, -r), glm::vec3(r, 0, -r), glm::vec3(-r, 0, r), glm::vec3(r, 0, r)}) {
        glm::vec3 s = guiView.WorldToScreen(c + d);
        lo = glm::min(lo, glm::vec2(s.x, s.y));
        hi = glm::max(hi, glm::vec2(s.x, s.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 TarvaneGame::HintBadgeShift(const Vehicle& hinted, glm::vec3 at) {
    // Above the vehicle the badge may land on the stickers of the row behind it, which the player
    // reads to choose: it slides aside, or drops below the vehicle (not while the tutorial's hand
    // comes from there), to the first place that covers none, else to the one that covers least.
    glm::vec3 a = guiView.WorldToScreen(at), c = guiView.WorldToScreen(scene.WorldPosition(hinted.root));
    glm::vec2 size = BadgeSize(HintBadgeText, true, 1, false);
    glm::vec2 down(0, 2 * std::max(0.0f, c.y - a.y));
    std::vector<glm::vec2> shifts;
    const float sides[] = {0.0f, -0.6f, 0.6f, -1.2f, 1.2f};
    for (float y : {0.0f, -1.3f * size.y})
        for (float x : sides) shifts.push_back({x * size.x, y});
    if (tutSpot != TutorialSpot::Vehicle)
        for (float x : sides) shifts.push_back(down + glm::vec2(x * size.x, 0));
    std::vector<Rect> stickers;
    for (const VehicleRef& u : board.vehicles)
        if (u.get() != &hinted && !u->hidden && u->bay < 0 && scene.Alive(u->num))
            stickers.push_back(StickerBox(*u));
    glm::vec2 best(0.0f);
    float least = 1e30f;
    for (glm::vec2 s : shifts) {
        Rect box{a.x + s.x - size.x / 2, a.y + s.y - size.y / 2, size.x, size.y};
        float covered = 0;
        for (const Rect& r : stickers) {
            float w = std::min(box.x + box.w, r.x + r.w) - std::max(box.x, r.x);
            float h = std::min(box.y + box.h, r.y + r.h) - std::max(box.y, r.y);
            if (w > 0 && h > 0) covered += w * h;
        }
        if (covered <= 0) return s;
        if (covered < least) least = covered, best = s;
    }
    return best;
}

}  // namespace tarvane
