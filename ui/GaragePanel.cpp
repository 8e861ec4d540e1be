// GaragePanel: the shop and wardrobe of cosmetics, with tabs, try-on, buying and equipping, and
// the small picture of every cosmetic.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "ui/ThemeSwatches.h"

namespace tarvane {

namespace {
// Draws the cosmetics window: category tabs, a stage for the current look, and a scrolling list
// whose rows offer to try on, buy or equip an item. DrawGaragePanel records the presses while it
// draws and carries them out at the end. Items being tried on live in skinPreview, one for each
// category, apart from what is really equipped; opening and closing the window both empty it. The
// list pictures come from DrawSkinIcon, which composes them from simple shapes chosen by the
// item's id.
constexpr float RowStep = 118, RowHeight = 110;
// The turning stage between the tabs and the list.
constexpr float StageHeight = 216;
}  // namespace

// The tab and the scroll position are kept from the last visit; only the previews start afresh.
void TarvaneGame::OpenGarage() {
    panel = Panel::Garage;
    garageOpen = true;
    skinPreview.clear();
}

void TarvaneGame::CloseGarage() {
    // The level behind was never dressed in the previews: dropping them is all there is to undo.
    panel = Panel::None;
    garageOpen = false;
    skinPreview.clear();
    ClearGarageStage();
}

// Paints from back to front inside a margin of 8% on each side: sky over the top 35%, grass below
// it, then asphalt, then the tile on the asphalt. The order matters, as each layer covers part of
// the one before.
void TarvaneGame::ThemeSwatch(const Rect& r, const glm::vec3& grass, const glm::vec3& asphalt,
                              const glm::vec3& tile, const glm::vec3& sky) {
    Gui& g = Interface();
    Rect in{r.x + 0.08f * r.w, r.y + 0.08f * r.h, 0.84f * r.w, 0.84f * r.h};
    g.FillRect({in.x, in.y, in.w, 0.35f * in.h}, Rgba(sky));
    g.FillRect({in.x, in.y + 0.35f * in.h, in.w, 0.65f * in.h}, Rgba(grass));
    g.FillRect({in.x + 0.15f * in.w, in.y + 0.45f * in.h, 0.7f * in.w, 0.45f * in.h}, Rgba(asphalt));
    g.FillRect({in.x + 0.3f * in.w, in.y + 0.52f * in.h, 0.4f * in.w, 0.3f * in.h}, Rgba(tile));
}

// Shapes are given on a grid 100 units wide, k being the size of one unit. A list picture 90 * u
// wide has k = 0.9 * u, so the 68-unit bar comes out 61.2 * u wide. An id that matches no branch
// and has no theme swatch shows just the dark tile.
void TarvaneGame::DrawSkinIcon(const Rect& r, const Skin& s) {
    Gui& g = Interface();
    FillRound(r, {0.17f, 0.19f, 0.26f, 1}, 0.12f * r.w);
    float k = r.w / 100;
    glm::vec2 c = r.Center();
    Rect bar{c.x - 34 * k, c.y - 16 * k, 68 * k, 32 * k};
    const glm::vec4 red(0.9f, 0.25f, 0.25f, 1);
    // The plain face is slightly larger and has no eyes; it stands for wearing nothing, while the
    // others serve as a base for an accessory.
    auto face = [&](bool plain) {
        Disc(c + glm::vec2(0, 6 * k), plain ? 26 * k : 24 * k, {0.95f, 0.78f, 0.62f, 1});
        if (!plain) {
            Disc(c + glm::vec2(-8 * k, 6 * k), 3 * k, {0.12f, 0.1f, 0.1f, 1});
            Disc(c + glm::vec2(8 * k, 6 * k), 3 * k, {0.12f, 0.1f, 0.1f, 1});
        }
    };
    // Draws a row of discs that grow from left to right. With n = 5, f takes 0, 0.25, 0.5, 0.75
    // and 1, which puts the centres at 18, 34, 50, 66 and 82 units with radii from 5 to 12. n must
    // be at least 2, or f would divide by zero.
    auto discs = [&](int n, auto colour) {
        for (int i = 0; i < n; ++i) {
            float f = float(i) / float(n - 1);
            Disc({r.x + (18 + 64 * f) * k, c.y}, (5 + 7 * f) * k, colour(i, f));
        }
    };
    const std::string& id = s.id;
    if (id == "paint_classic")
        FillRound(bar, red, 8 * k);
    else if (id == "paint_gloss") {
        FillRound(bar, red, 8 * k);
        FillRound({bar.x + 6 * k, bar.y + 4 * k, bar.w - 12 * k, 8 * k}, {1, 1, 1, 0.75f}, 4 * k);
    } else if (id == "paint_two") {
        FillRound(bar, red, 8 * k);
        // The dark half starts 18 units down and is 14 high, which ends it exactly at the foot of
        // the 32-unit bar; only its lower corners are rounded, to match.
        FillRoundCorners({bar.x, bar.y + 18 * k, bar.w, 14 * k}, {0.12f, 0.13f, 0.16f, 1}, {0, 0, 8 * k, 8 * k});
    } else if (id == "paint_neon") {
        FillRound(bar.Grown(10 * k), {1, 0.3f, 0.3f, 0.3f}, 16 * k);
        FillRound(bar, {1, 0.45f, 0.45f, 1}, 8 * k);
    } else if (id == "paint_ice") {
        FillRound(bar, {0.78f, 0.9f, 1, 1}, 8 * k);
        StarIcon({bar.x + 16 * k, bar.y + 10 * k}, 14 * k, White);
        StarIcon({bar.x + bar.w - 14 * k, bar.y + bar.h - 10 * k}, 11 * k, White);
    } else if (id == "acc_none") {
        face(true);
    } else if (id == "acc_cap") {
        face(false);
        FillRoundCorners({c.x - 24 * k, c.y - 22 * k, 48 * k, 16 * k}, {0.85f, 0.2f, 0.2f, 1}, {16 * k, 16 * k, 0, 0});
        FillRound({c.x, c.y - 10 * k, 30 * k, 6 * k}, {0.7f, 0.12f, 0.12f, 1}, 3 * k);
    } else if (id == "acc_shades") {
        face(false);
        FillRound({c.x - 20 * k, c.y + 1 * k, 17 * k, 11 * k}, {0.05f, 0.05f, 0.08f, 1}, 4 * k);
        FillRound({c.x + 3 * k, c.y + 1 * k, 17 * k, 11 * k}, {0.05f, 0.05f, 0.08f, 1}, 4 * k);
        g.FillRect({c.x - 4 * k, c.y + 3 * k, 8 * k, 3 * k}, {0.05f, 0.05f, 0.08f, 1});
    } else if (id == "acc_party") {
        face(false);
        glm::mat3 saved = g.Matrix();
        // The pivot is the centre of the picture drawn below, which spans 46 to 14 units above c,
        // so the triangle turns in place.
        g.RotateAround({c.x, c.y - 30 * k}, -90);
        // Baked on first use and kept in triTex for later frames.
        if (!triTex) triTex = BakeUiShape("tri");
        g.DrawImage(triTex, {c.x - 16 * k, c.y - 46 * k, 32 * k, 32 * k}, {0.6f, 0.3f, 0.9f, 1});
        g.SetMatrix(saved);
        Disc({c.x, c.y - 44 * k}, 5 * k, {1, 0.88f, 0.2f, 1});
    } else if (id == "acc_crown") {
        face(false);
        FillRound({c.x - 20 * k, c.y - 24 * k, 40 * k, 12 * k}, {1, 0.8f, 0.2f, 1}, 2 * k);
        for (float dx : {-16.0f, 0.0f, 16.0f}) Disc({c.x + dx * k, c.y - 27 * k}, 5 * k, {1, 0.8f, 0.2f, 1});
        Disc({c.x, c.y - 18 * k}, 3.5f * k, {0.9f, 0.15f, 0.2f, 1});
    } else if (id == "acc_santa") {
        face(false);
        FillRoundCorners({c.x - 22 * k, c.y - 36 * k, 44 * k, 22 * k}, {0.85f, 0.15f, 0.15f, 1},
               {22 * k, 22 * k, 0, 0});
        FillRound({c.x - 25 * k, c.y - 17 * k, 50 * k, 8 * k}, White, 4 * k);
        Disc({c.x + 20 * k, c.y - 34 * k}, 6 * k, White);
    } else if (id == "trail_none") {
        DrawLabel(r, "-", 40 * k, {0.6f, 0.65f, 0.75f, 1});
    } else if (id == "trail_team") {
        discs(5, [](int, float f) { return glm::vec4(0.9f, 0.25f, 0.25f, 0.25f + 0.72f * f); });
    } else if (id == "trail_gold") {
        discs(5, [](int, float f) {
            return glm::vec4(1 - 0.1f * f, 0.8f - 0.12f * f, 0.2f - 0.05f * f, 0.25f + 0.72f * f);
        });
    } else if (id == "trail_rainbow") {
        static constexpr glm::vec4 Bow[7] = {
            {0.95f, 0.25f, 0.25f, 1}, {1, 0.55f, 0.15f, 1},    {1, 0.88f, 0.2f, 1},    {0.35f, 0.8f, 0.4f, 1},
            {0.2f, 0.82f, 0.82f, 1},  {0.25f, 0.5f, 0.95f, 1}, {0.65f, 0.35f, 0.9f, 1}};
        // The count must match the length of Bow, since i indexes it directly.
        discs(7, [](int i, float) { return Bow[i]; });
    } else if (const ThemeSwatchColors* t = FindThemeSwatch(id)) {
        ThemeSwatch(r, t->grass, t->asphalt, t->tile, t->sky);
        // The night disc lies within the sky band, which runs from 0.08 to about 0.37 of the
        // height.
        if (t->night) Disc({r.x + 0.74f * r.w, r.y + 0.2f * r.h}, 7 * k, {1, 0.95f, 0.7f, 1});
    }
}

// Runs once for each drawn frame. Presses are noted in pickTab, tryOn, equip, buy and close, which
// start out as no action.
void TarvaneGame::DrawGaragePanel() {
    Gui& g = Interface();
    float u = Ui();
    // Derived from textStyle once only; the rows set size and colour on their own copies, as the
    // size follows the window scale.
    if (!descStyleMade) {
        descStyleMade = true;
        descStyle = textStyle;
        descStyle.wrap = true;
        descStyle.bold = false;
        descStyle.anchor = TextAnchor2D::UpperLeft;
    }
    Rect card = Modal("GARAJE", 940, {0.85f, 0.5f, 0.15f, 1});
    float x = card.x, y = card.y, w = card.w, h = card.h;
    // Tabs.
    float tabW = (w - 36 * u - 18 * u) / 4, tabY = y + 74 * u;
    int pickTab = -1;
    for (int i = 0; i < SkinCatCount; ++i) {
        bool on = int(garageTab) == i;
        // The tab width allows for 18 * u at each side and three gaps of 6 * u, so the row fits
        // four tabs. Pressing the tab already open is ignored, which keeps its scroll position.
        if (Button({x + 18 * u + (tabW + 6 * u) * float(i), tabY, tabW, 46 * u}, CatName[size_t(i)],
                on ? glm::vec4(0.85f, 0.5f, 0.15f, 1) : glm::vec4(0.28f, 0.31f, 0.4f, 1), 13) &&
            !on)
            pickTab = i;
    }
    // The stage under the tabs turns what is tried on, else what is worn; a short card (a
    // landscape window) gives it less of its height, to keep rows for the list.
    Rect stage{x + 18 * u, tabY + 58 * u, w - 36 * u, std::min(StageHeight * u, 0.23f * h)};
    // On a card 940 * u high the 0.23 share is 216.2 * u, so the full StageHeight applies; below
    // about 939 * u the share becomes the limit.
    DrawGarageStage(stage);
    // What is really worn, tried-on cosmetics aside: the line under the stage and the EQUIPADA
    // row both name it, whatever is being tried on.
    std::string wearing = Equipped(garageTab);
    // The lookup can come back null, in which case the line names nothing.
    const Skin* worn = FindSkin(wearing);
    float below = stage.y + stage.h;
    DrawLabel({x, below + 4 * u, w, 26 * u}, "Equipada: " + (worn ? worn->name : std::string()), 16 * u,
        {0.7f, 0.9f, 0.75f, 1});
    // The list of this category.
    std::vector<const Skin*> rows;
    // The rows point into the catalogue instead of copying it, so its entries must stay where they
    // are until the actions at the end have used them.
    for (const Skin& s : Catalog())
        if (s.cat == garageTab) rows.push_back(&s);
    // The 84 * u kept free at the foot hold the close button. On a card too short for the list the
    // height stops at 0 instead of going negative.
    Rect area{x + 14 * u, below + 36 * u, w - 28 * u, std::max(0.0f, y + h - 84 * u - (below + 36 * u))};
    ScrollArea(area, garageScroll, float(rows.size()) * RowStep * u);
    const Skin* equip = nullptr;
    const Skin* buy = nullptr;
    const Skin* tryOn = nullptr;
    // Inside the group positions count from the corner of the area, which is why rows start at x =
    // 0. The close button uses window positions, so it has to come after EndGroup.
    g.BeginGroup(area);
    // Keyed by category, so trying on a cap replaces another accessory but leaves a tried paint in
    // place.
    auto previewOf = [&](const Skin& s) {
        auto it = skinPreview.find(int(s.cat));
        return it != skinPreview.end() && it->second == s.id;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Skin& s = *rows[i];
        float top = RowStep * u * float(i) - garageScroll;
        float rh = RowHeight * u;
        // Rows wholly outside the area are skipped along with their buttons; partly visible ones
        // are still drawn.
        if (top + rh < 0 || top > area.h) continue;
        bool trying = previewOf(s);
        Rect row{0, top, area.w, rh};
        FillRound(row, {1, 1, 1, trying ? 0.14f : 0.07f}, 16 * u);
        float side = rh - 20 * u;
        DrawSkinIcon({12 * u, top + 10 * u, side, side}, s);
        float tx = 12 * u + side + 14 * u;
        float tw = area.w - tx - 178 * u - 20 * u;
        DrawLabel({tx, top + 8 * u, tw + 90 * u, 28 * u}, s.name, 21 * u, White, TextAnchor2D::MiddleLeft);
        TextStyle ds = descStyle;
        ds.size = LabelFontSize(14 * u);
        ds.color = {0.65f, 0.7f, 0.8f, 1};
        g.DrawText({tx, top + 40 * u, tw, rh - 44 * u}, s.desc, ds);
        // Sits below the try-on button, which ends 48 * u down the row while this one starts at 54
        // * u.
        Rect act{area.w - 10 * u - 178 * u, top + 54 * u, 178 * u, 44 * u};
        bool owned = Owns(s.id);
        bool isEquipped = owned && s.id == wearing;
        if (owned && isEquipped) {
            FillRound(act, {0.2f, 0.4f, 0.3f, 1}, 12 * u);
            DrawLabel(act, "EQUIPADA", 17 * u, {0.7f, 1, 0.8f, 1});
        } else if (owned) {
            if (Button(act, "EQUIPAR", {0.2f, 0.7f, 0.38f, 1}, 18)) equip = &s;
        } else {
            Rect probe{act.x, top + 10 * u, act.w, 38 * u};
            if (Button(probe, trying ? "VIENDO..." : "PROBAR", {0.35f, 0.4f, 0.55f, 1}, 15) && !trying)
                tryOn = &s;
            // Tested before the coins: an item priced 0 would otherwise pass as affordable and get
            // a buy button.
            if (s.price <= 0) {
                FillRound(act, {0.34f, 0.28f, 0.5f, 1}, 12 * u);
                DrawLabel(act, "SOLO EN EL PASE", 14 * u, {0.9f, 0.85f, 1, 1});
            } else if (coins < s.price) {
                FillRound(act, {0.3f, 0.2f, 0.2f, 1}, 12 * u);
                // With a price of 500 and 320 coins this reads "500 (faltan 180)".
                DrawLabel(act, std::to_string(s.price) + " (faltan " + std::to_string(s.price - coins) + ")",
                    14 * u, {1, 0.6f, 0.6f, 1});
            } else if (Button(act, "COMPRAR " + std::to_string(s.price), {0.85f, 0.55f, 0.12f, 1}, 17)) {
                buy = &s;
            }
        }
    }
    g.EndGroup();
    bool close =
        Button({x + w / 2 - 130 * u, y + h - 76 * u, 260 * u, 56 * u}, "CERRAR", {0.3f, 0.34f, 0.45f, 1}, 22);
    // The actions after drawing, so that a rebuilt list never draws half old, half new.
    if (pickTab >= 0) {
        // The other category may have fewer rows, so its list starts from the top.
        garageTab = SkinCat(pickTab);
        garageScroll = 0;
    }
    // Trying on replaces the previous item of that category and changes neither the coins nor what
    // is equipped.
    if (tryOn) skinPreview[int(tryOn->cat)] = tryOn->id;
    // The comma keeps both calls under the one condition, so the profile is saved after the change
    // and not in every frame.
    if (equip) EquipSkin(*equip), SaveProfile();
    if (buy) BuySkin(*buy);
    if (close) CloseGarage();
}

}  // namespace tarvane
