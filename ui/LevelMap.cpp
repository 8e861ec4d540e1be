// LevelMap: the window of every level reached on a winding road through districts of ten, with
// their decorations, the level's information box, and play or replay.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "level/LotShapes.h"
#include "platform/ColorMath.h"
#include "ui/TextCase.h"

namespace tarvane {

// Draws the level map as a scrolling road with one node per level, and lets the player select a
// level and start it. OpenMap only resets the state; the first DrawMapPanel after it centres the
// scroll on the selected level, since that needs the window's size. Each frame then scrolls, finds
// the levels near the view and paints from back to front: ground, decorations, road, signs, nodes
// and tags. Level 1 lies at the bottom, so a higher level has a smaller y. Clicking a node changes
// mapSel, and the information box under the map describes and plays that level.
const std::array<const char*, 5> TarvaneGame::ZoneNames{"Pradera", "Desierto", "Nevada", "Ciudad", "Noche"};
// The colour at each band's upper end. District d takes entry d % 5 here, in ZoneNames and in
// ZoneBot, so the three arrays must keep the same order.
const std::array<glm::vec3, 5> TarvaneGame::ZoneTop{{{0.66f, 0.88f, 0.52f},
                                                     {0.97f, 0.86f, 0.58f},
                                                     {0.92f, 0.96f, 1},
                                                     {0.68f, 0.74f, 0.85f},
                                                     {0.24f, 0.21f, 0.48f}}};
// The colour at each band's lower end; the ground blends between the two.
const std::array<glm::vec3, 5> TarvaneGame::ZoneBot{{{0.4f, 0.72f, 0.4f},
                                                     {0.88f, 0.68f, 0.38f},
                                                     {0.7f, 0.83f, 0.96f},
                                                     {0.46f, 0.52f, 0.64f},
                                                     {0.1f, 0.09f, 0.26f}}};

namespace {
// The bare margin at both ends of the road and the height given to each level, before scaling by
// Ui().
constexpr double Pad = 90, Spacing = 128;  // units
constexpr int StarSlice = 1500;            // levels of the star total summed per frame
}  // namespace

// Selects the highest level reached; clearing mapInit makes the next draw recentre and count the
// stars again.
void TarvaneGame::OpenMap() {
    panel = Panel::Map;
    mapInit = false;
    mapSel = MaxLevel();
}

// The road swings a quarter of the width to each side of the middle, repeating about every seven
// levels.
float TarvaneGame::MapNodeX(int i, float w) {
    return w / 2 + Sin(0.9 * double(i)) * w / 4;
}

// Places two decorations by level i, one on each side of the road, in the style of its zone.
void TarvaneGame::MapDecor(int i, float W, float cy, float spacing, int zone) {
    float u = Ui();
    float t = float(platform.GetClock().UnscaledTime());
    // Seeded by the level number, so the scenery is the same in every frame instead of flickering.
    // The product is unsigned because it may wrap for high levels, which would be undefined for a
    // signed int.
    Rng rng(int32_t(uint32_t(i) * 7919u + 13u));
    // The side the road bends to at this level, from the same sine as MapNodeX; the two must
    // change together.
    float s = Sin(0.9 * double(i)) >= 0 ? 1.0f : -1.0f;
    for (int j = 0; j < 2; ++j) {
        float r1 = float(rng.NextDouble()), r2 = float(rng.NextDouble());
        int kind = rng.Next(3);
        // The order of these draws decides the scenery, so an extra one placed earlier would
        // change what stands by the levels. Only zone 3 takes this one, a height of 50 to 109
        // units.
        int block = zone == 3 ? 50 + rng.Next(60) : 0;
        // The first stands across from the node, the second beyond it on its own side. With W =
        // 400 a node is at most 100 from the middle and the second decoration 160 to 180, so it
        // clears the road.
        float x = j == 0 ? W / 2 - s * W * (0.31f + 0.08f * r1) : W / 2 + s * W * (0.4f + 0.05f * r1);
        float y = cy + (r2 - 0.5f) * 0.7f * spacing;
        glm::vec2 p(x, y);
        switch (zone) {
            case 0:
                if (kind == 0) {  // a leafy tree
                    FillRound({x - 5 * u, y - 6 * u, 10 * u, 26 * u}, {0.45f, 0.3f, 0.18f, 1}, 3 * u);
                    Disc({x, y - 14 * u}, 22 * u, {0.22f, 0.58f, 0.32f, 1});
                    Disc({x - 9 * u, y - 6 * u}, 15 * u, {0.26f, 0.66f, 0.36f, 1});
                } else if (kind == 1) {  // a bush
                    Disc({x - 9 * u, y + 8 * u}, 12 * u, {0.24f, 0.6f, 0.32f, 1});
                    Disc({x + 7 * u, y + 6 * u}, 14 * u, {0.3f, 0.7f, 0.38f, 1});
                } else {  // a small house with a red roof
                    FillRound({x - 20 * u, y - 8 * u, 40 * u, 30 * u}, {0.96f, 0.9f, 0.78f, 1}, 3 * u);
                    FillRoundCorners({x - 25 * u, y - 24 * u, 50 * u, 18 * u}, {0.85f, 0.28f, 0.24f, 1},
                           {14 * u, 14 * u, 2 * u, 2 * u});
                    FillRound({x - 5 * u, y + 6 * u, 10 * u, 16 * u}, {0.55f, 0.35f, 0.2f, 1}, 2 * u);
                }
                break;
            case 1:
                if (kind == 0) {  // a cactus
                    const glm::vec4 g(0.3f, 0.62f, 0.32f, 1);
                    FillRound({x - 6 * u, y - 30 * u, 12 * u, 46 * u}, g, 6 * u);
                    FillRound({x - 18 * u, y - 16 * u, 8 * u, 20 * u}, g, 4 * u);
                    FillRound({x + 10 * u, y - 22 * u, 8 * u, 18 * u}, g, 4 * u);
                } else if (kind == 1) {  // a sand mound
                    FillRound({x - 30 * u, y, 60 * u, 22 * u}, {0.93f, 0.76f, 0.48f, 1}, 11 * u);
                } else {  // rocks
                    Disc({x - 6 * u, y + 6 * u}, 12 * u, {0.62f, 0.52f, 0.44f, 1});
                    Disc({x + 9 * u, y + 9 * u}, 8 * u, {0.7f, 0.6f, 0.5f, 1});
                }
                break;
            case 2:
                if (kind == 0) {  // a snowy fir
                    if (!triTex) triTex = BakeUiShape("tri");
                    Gui& g = Interface();
                    // The quarter turn points the triangle upwards; the matrix is restored before
                    // the snow and trunk are drawn.
                    glm::mat3 saved = g.Matrix();
                    g.RotateAround(p, -90);
                    g.DrawImage(triTex, {x - 24 * u, y - 24 * u, 48 * u, 48 * u}, {0.2f, 0.5f, 0.42f, 1});
                    g.SetMatrix(saved);
                    Disc({x, y - 12 * u}, 7 * u, White);
                    FillRound({x - 4 * u, y + 18 * u, 8 * u, 10 * u}, {0.45f, 0.3f, 0.18f, 1}, 2 * u);
                } else if (kind == 1) {  // a snowman
                    Disc({x, y + 8 * u}, 14 * u, White);
                    Disc({x, y - 12 * u}, 10 * u, White);
                    Disc({x - 3 * u, y - 14 * u}, 1.6f * u, {0.1f, 0.1f, 0.14f, 1});
                    Disc({x + 3 * u, y - 14 * u}, 1.6f * u, {0.1f, 0.1f, 0.14f, 1});
                    FillRound({x, y - 12 * u, 8 * u, 3 * u}, {1, 0.55f, 0.15f, 1}, 1.5f * u);
                } else {  // an ice star
                    StarIcon(p, 30 * u, {0.75f, 0.9f, 1, 0.95f});
                }
                break;
            case 3: {  // a block of flats with lit windows
                float bh = float(block) * u, bw = 44 * u;
                // The height is measured up from a fixed base 20 units below y, so blocks of
                // different heights share a ground line.
                Rect b{x - bw / 2, y + 20 * u - bh, bw, bh};
                FillRound(b, kind == 0 ? glm::vec4(0.58f, 0.64f, 0.8f, 1) : glm::vec4(0.66f, 0.6f, 0.78f, 1),
                      4 * u);
                // The loop limits keep the windows inside the wall: across 44 units they start at
                // 7, 19 and 31, leaving 7 free on the right.
                for (float wy = b.y + 8 * u; wy < b.y + bh - 12 * u; wy += 14 * u)
                    for (float wx = b.x + 7 * u; wx < b.x + bw - 10 * u; wx += 12 * u)
                        FillRound({wx, wy, 6 * u, 8 * u},
                              Sin(0.3 * double(wy) + 0.7 * double(wx)) > 0 ? glm::vec4(1, 0.93f, 0.62f, 0.95f)
                                                                           : glm::vec4(0.85f, 0.9f, 1, 0.5f),
                              1.5f * u);
                break;
            }
            default: {  // a street lamp with its glow
                // The glow's alpha swings between 0.5 and 0.7; adding the level number shifts the
                // phase so that neighbouring lamps do not pulse together.
                DrawGlow({x, y - 30 * u}, 26 * u, {1, 0.9f, 0.5f, 0.6f + 0.1f * Sin(3 * double(t) + i)});
                FillRound({x - 2.5f * u, y - 30 * u, 5 * u, 50 * u}, {0.3f, 0.32f, 0.4f, 1}, 2 * u);
                Disc({x, y - 32 * u}, 6 * u, {1, 0.95f, 0.7f, 1});
                break;
            }
        }
    }
}

// Later layers cover earlier ones and the scroll must be settled before the visible range is
// worked out, so the order of the blocks matters.
void TarvaneGame::DrawMapPanel() {
    Gui& g = Interface();
    float u = Ui();
    float t = float(platform.GetClock().UnscaledTime());
    const int M = MaxLevel();
    Rect card = Modal("MAPA DE NIVELES", 1500, {0.22f, 0.5f, 0.8f, 1});
    float x = card.x, y = card.y, w = card.w, h = card.h;
    Rect info{x + 16 * u, y + h - 244 * u, w - 32 * u, 226 * u};
    // Takes what is left between the title and the information box; the max keeps a very low card
    // from giving a negative height.
    Rect view{x + 12 * u, y + 72 * u, w - 24 * u, std::max(0.0f, info.y - 8 * u - (y + 72 * u))};
    // Eight locked levels ahead, none past the last level.
    const int64_t n = std::min<int64_t>(int64_t(M) + 8, MaxLevelNumber);
    const double pad = Pad * u, spacing = Spacing * u;
    const double contentH = spacing * double(n) + 2 * pad;
    // Counts up from the lower end. With 10 levels, u = 1, a pad of 90 and a spacing of 128, the
    // content is 1460 high, level 1 lies at 1306 and level 10 at 154.
    auto nodeY = [&](int64_t i) { return contentH - pad - spacing * double(i - 1) - spacing / 2; };

    // Keeps the selection on a level already reached, so the play button cannot offer a locked
    // one.
    mapSel = std::clamp(mapSel, 1, M);
    if (!mapInit) {
        mapInit = true;
        // Puts the selected node in the middle of the view; the clamp below corrects this near
        // either end of the road.
        mapScroll = nodeY(mapSel) - view.h / 2;
        mapStarSum = 0;
        mapStarsUpTo = 0;
    }
    // The list's own scroll rules, the offset kept in double precision.
    mapScroll += double(ScrollInput(view, &mapScroll));
    // When the content is shorter than the view the upper limit is 0, which keeps the clamp's
    // range valid.
    mapScroll = std::clamp(mapScroll, 0.0, std::max(0.0, contentH - double(view.h)));
    // The star total, a slice of levels per frame (a stored level may lie very far up).
    int starTop = M - 1;
    // Resumes where the last frame stopped and ends below the current level: with 4000 passed
    // levels it takes three frames. The increment comes before the read, so counting starts at
    // level 1.
    for (int k = 0; k < StarSlice && mapStarsUpTo < starTop; ++k) mapStarSum += BestStars(++mapStarsUpTo);

    // Which nodes lie on screen (and 90 units around it).
    double margin = 90 * u + spacing;
    // The inverse of nodeY, so both must change together: in the example there, a y of 1306 gives
    // back level 1.
    auto nodeAt = [&](double cy) {
        return int64_t(std::floor((contentH - pad - spacing / 2 - cy) / spacing)) + 1;
    };
    // The view's upper edge gives the highest level and its lower edge the lowest, since levels
    // climb. One more is taken at each end, then both are held within 1 to n.
    int64_t iHi = std::clamp<int64_t>(nodeAt(mapScroll - margin) + 1, 1, n);
    int64_t iLo = std::clamp<int64_t>(nodeAt(mapScroll + view.h + margin) - 1, 1, n);
    // The subtraction is done in double and only the small difference becomes a float, so nodes
    // far up the road keep their exact place.
    auto sy = [&](int64_t i) { return float(nodeY(i) - mapScroll); };
    float vw = view.w;

    // From here to EndGroup, positions count from the view's corner.
    g.BeginGroup(view);
    // District bands, their moons and motes.
    int64_t dLo = (iLo - 1) / 10, dHi = (iHi - 1) / 10;
    // Districts count from 0: levels 1 to 10 are district 0 and level 11 starts district 1.
    for (int64_t d = dLo; d <= dHi; ++d) {
        int kind = int(d % 5);
        // The first district's ground runs on to the map's lower end, under level 1, and the last
        // one's up to its upper end, so no margin of the map is left bare.
        float top = 10 * d + 10 >= n ? float(-mapScroll) : sy(10 * d + 10) - float(spacing / 2);
        float bottom = d == 0 ? float(contentH - mapScroll) : sy(10 * d + 1) + float(spacing / 2);
        // Cuts the band to a little beyond the view, as a whole district is far taller than what
        // is seen of it.
        float ct = std::max(top, -10.0f), cb = std::min(bottom, view.h + 10);
        if (cb <= ct) continue;
        // The band's gradient, cut to what is on screen.
        float span = bottom - top;
        // The blend is measured over the whole band, so cutting it does not shift the colours: in
        // a band from -500 to 500, the cut at -10 takes 0.49 of the way.
        auto mix = [&](float yy) {
            float f = std::clamp((yy - top) / span, 0.0f, 1.0f);
            return Rgba(ZoneTop[size_t(kind)] + (ZoneBot[size_t(kind)] - ZoneTop[size_t(kind)]) * f);
        };
        GradientRound({0, ct, vw, cb - ct}, mix(ct), mix(cb), 0);
        if (kind == 4 && top + 70 * u > -60 * u && top < view.h) {
            // The second disc has the sky's upper colour and covers part of the first, leaving a
            // crescent.
            glm::vec2 moon(0.78f * vw, top + 70 * u);
            Disc(moon, 38 * u, {1, 0.97f, 0.8f, 1});
            Disc(moon + glm::vec2(14 * u, -8 * u), 38 * u, Rgba(ZoneTop[4]));
        }
        if (kind == 2 || kind == 4)
            DrawFloaters({0, ct, vw, cb - ct}, t, 10, {1, 1, 1, 0.55f}, int(d % 100000) + 20);
    }
    // Roadside decorations.
    for (int64_t i = iLo; i <= iHi; ++i) MapDecor(int(i), vw, sy(i), float(spacing), int(((i - 1) / 10) % 5));
    // The road between consecutive nodes.
    for (int64_t j = std::max<int64_t>(1, iLo - 1); j < std::min(n, iHi + 1); ++j) {
        glm::vec2 a(MapNodeX(int(j), vw), sy(j)), b(MapNodeX(int(j + 1), vw), sy(j + 1));
        float dist = glm::length(b - a);
        // Dots lie at most 7 units apart, closer than their radius, so they merge into a strip. A
        // stretch of 128 units takes 20 steps, and the added 1 keeps the division below from
        // meeting 0.
        int steps = int(std::ceil(dist / (7 * u))) + 1;
        // A stretch is gold when the level at its upper end has been reached.
        bool gold = j < M;
        // The dark edge is laid along the whole stretch before the surface; in a single pass each
        // edge disc would cover the surface dot before it.
        for (int k = 0; k <= steps; ++k) {
            glm::vec2 p = a + (b - a) * (float(k) / float(steps));
            if (p.y < -20 * u || p.y > view.h + 20 * u) continue;
            Disc(p, 14 * u, {0.1f, 0.11f, 0.16f, 0.55f});
        }
        for (int k = 0; k <= steps; ++k) {
            glm::vec2 p = a + (b - a) * (float(k) / float(steps));
            if (p.y < -20 * u || p.y > view.h + 20 * u) continue;
            Disc(p, 10.5f * u, gold ? glm::vec4(1, 0.84f, 0.38f, 1) : glm::vec4(0.4f, 0.43f, 0.52f, 1));
            // Every third dot carries a small light one, which makes the dashed centre line.
            if (k % 3 == 0)
                Disc(p, 2.2f * u, gold ? glm::vec4(1, 1, 0.9f, 1) : glm::vec4(0.75f, 0.78f, 0.86f, 1));
        }
    }
    // District signs at each band's lower edge, beside the district's first node, on the side
    // away from it, clear of the node, its halo and its stars. Where the node stands near the
    // middle the sign narrows to the room left, its words shrinking only if they do not fit.
    TextStyle signStyle = textStyle;
    for (int64_t d = dLo; d <= dHi; ++d) {
        float edge = sy(10 * d + 1) + float(spacing / 2) - 23 * u;
        if (edge < -40 * u || edge > view.h + 40 * u) continue;
        std::string name = "DISTRITO " + std::to_string(d + 1) + "  -  " + Upper(ZoneNames[size_t(d % 5)]);
        float first = MapNodeX(int(10 * d + 1), vw);
        const float tabOut = 12 * u, clear = 52 * u, side = 6 * u;
        bool left = first > vw / 2;
        // The free strip beside the node. In a view 400 wide with u = 1 and the node at 300, it
        // runs from 6 to 248.
        float lo = left ? side : first + clear, hi = left ? first - clear : vw - side;
        // Leaves room for a tab at each end: the strip of 242 above allows 218, below the usual
        // 270.
        float signW = std::min(270 * u, hi - lo - 2 * tabOut);
        if (signW < 60 * u) continue;  // a window too narrow for any sign
        float fs = 15 * u;
        signStyle.size = LabelFontSize(fs);
        float words = Interface().MeasureText(name, signStyle).x;
        // Shrinks the font by the ratio of room to words: 240 units of text on a sign of 218 has
        // 194 to use, so the size drops to about 0.81.
        if (words + 24 * u > signW) fs *= std::max(0.0f, signW - 24 * u) / words;
        float half = signW / 2 + tabOut;
        // Prefers 27 or 73 percent of the width. The clamp's limits cannot cross, because signW
        // was already cut to the strip less both tabs.
        float cx = std::clamp(left ? 0.27f * vw : 0.73f * vw, lo + half, hi - half);
        // The bouncing marker over the level below, when that is the current one.
        if (10 * d == M) {
            // The arrow over that node reaches up into this sign. The sign moves to the arrow's
            // left if the strip has room, else to its right, and otherwise stays.
            float mx = MapNodeX(int(10 * d), vw), keep = 20 * u;
            if (cx + half > mx - keep && cx - half < mx + keep) {
                if (mx - keep - half >= lo + half)
                    cx = std::min(cx, mx - keep - half);
                else if (mx + keep + half <= hi - half)
                    cx = std::max(cx, mx + keep + half);
            }
        }
        Rect sign{cx - signW / 2, edge - 18 * u, signW, 36 * u};
        // The tabs go first so that the sign covers their inner halves and they look like ribbon
        // ends.
        const glm::vec4 tab(0.6f, 0.14f, 0.18f, 1);
        FillRound({sign.x - tabOut, sign.y + 6 * u, 2 * tabOut, 30 * u}, tab, 5 * u);
        FillRound({sign.x + sign.w - tabOut, sign.y + 6 * u, 2 * tabOut, 30 * u}, tab, 5 * u);
        GradientRound(sign, {0.95f, 0.38f, 0.36f, 1}, {0.78f, 0.2f, 0.24f, 1}, 8 * u);
        DrawLabel(sign, name, fs);
    }
    // The nodes.
    int pick = 0;
    // Filled while the nodes are drawn and used after them; a boss node beyond the eighth would go
    // without a tag.
    std::array<glm::vec2, 8> bossTag{};  // the top of each boss node on screen
    int bossTags = 0;
    std::optional<glm::vec2> arrowAt;  // the top of the current level's node, when on screen
    for (int64_t i = iLo; i <= iHi; ++i) {
        glm::vec2 c(MapNodeX(int(i), vw), sy(i));
        // A node skipped here is not clickable either.
        if (c.y < -70 * u || c.y > view.h + 70 * u) continue;
        // Bosses start at level 20 and come every ten levels, so level 10 is an ordinary node.
        bool boss = i > 19 && i % 10 == 0;
        bool locked = i > M, current = i == M, passed = i < M;
        float r = (boss ? 43 : 32) * u;
        // The current node's radius beats by 6 percent, and its rim, stars' place and click area
        // follow it.
        if (current) r *= 1 + 0.06f * Sin(5 * double(t));
        // A passed level's stars lie on a dark plate tucked under the node, so that gold stars read
        // on the gold road as on the grass.
        if (passed) FillRound({c.x - 40 * u, c.y + r, 80 * u, 28 * u}, {0.08f, 0.09f, 0.14f, 0.72f}, 14 * u);
        // Goes under the node, so only a ring of it shows around the rim.
        if (i == mapSel) Disc(c, r + 11 * u, {1, 1, 1, 0.5f + 0.25f * Sin(6 * double(t))});
        Disc(c + glm::vec2(0, 5 * u), r + 4 * u, {0, 0, 0, 0.35f});
        glm::vec4 rim, face;
        if (locked)
            rim = {0.3f, 0.33f, 0.42f, 1}, face = {0.22f, 0.24f, 0.32f, 1};
        else if (boss)
            rim = {1, 0.82f, 0.2f, 1}, face = {0.82f, 0.22f, 0.24f, 1};
        else if (current)
            rim = {1, 0.66f, 0.15f, 1}, face = {0.96f, 0.52f, 0.12f, 1};
        else
            rim = {0.2f, 0.68f, 0.38f, 1}, face = {0.28f, 0.74f, 0.42f, 1};
        Disc(c, r + 4 * u, rim);
        Disc(c, r, face);
        Disc(c - glm::vec2(0.35f * r), 0.42f * r, {1, 1, 1, 0.22f});
        if (boss)
            for (int k = 0; k < 8; ++k) {
                // Eight dots an eighth of a turn apart, 0.785398 radians, circling at 0.8 radians
                // per second.
                double a = double(t) * 0.8 + k * 0.785398;
                Disc(c + glm::vec2(float(std::cos(a)), float(std::sin(a))) * (r + 10 * u), 3.5f * u,
                     {1, 0.84f, 0.3f, 1});
            }
        if (locked) {
            FillRoundCorners({c.x - 8 * u, c.y - 16 * u, 16 * u, 14 * u}, {0.55f, 0.58f, 0.66f, 1},
                   {8 * u, 8 * u, 0, 0});
            // In the face's colour, it cuts the opening out of the padlock's shackle.
            FillRoundCorners({c.x - 4.5f * u, c.y - 12 * u, 9 * u, 10 * u}, face, {4.5f * u, 4.5f * u, 0, 0});
            FillRound({c.x - 12 * u, c.y - 4 * u, 24 * u, 18 * u}, {0.6f, 0.63f, 0.72f, 1}, 4 * u);
        } else {
            std::string num = std::to_string(i);
            // Numbers of five digits or more are drawn at 70 percent so that they fit inside the
            // disc.
            float fs = (boss ? 30 : 26) * u * (num.size() > 4 ? 0.7f : 1.0f);
            Rect nr{c.x - r, c.y - r, 2 * r, 2 * r};
            DrawLabel({nr.x + 1.5f * u, nr.y + 2.5f * u, nr.w, nr.h}, num, fs, {0, 0, 0, 0.3f});
            DrawLabel(nr, num, fs);
            if (boss && bossTags < int(bossTag.size())) bossTag[size_t(bossTags++)] = {c.x, c.y - r};
        }
        if (passed) {
            int got = BestStars(int(i));
            for (int k = 0; k < 3; ++k)
                StarIcon({c.x + float(k - 1) * 21 * u, c.y + r + 14 * u}, 22 * u,
                         k < got ? glm::vec4(1, 0.84f, 0.2f, 1) : glm::vec4(0.45f, 0.48f, 0.56f, 1));
        }
        if (current) arrowAt = {c.x, c.y - r};
        if (!locked) {
            // Locked nodes get no click area, which keeps the selection at or below the current
            // level.
            Rect hit{c.x - r, c.y - r, 2 * r, 2 * r};
            AddUiRect(hit);
            if (g.Clicked(hit)) pick = int(i);
        }
    }
    // Tags over the nodes come last: the next node up, its stars and their plate would cover them.
    for (int k = 0; k < bossTags; ++k) {
        glm::vec2 at = bossTag[size_t(k)];
        Rect tag{at.x - 34 * u, at.y - 14 * u, 68 * u, 22 * u};
        FillRound(tag, {0.55f, 0.1f, 0.14f, 1}, 11 * u);
        FillRound({tag.x + 2 * u, tag.y + 2 * u, tag.w - 4 * u, tag.h - 4 * u}, {0.86f, 0.24f, 0.26f, 1}, 9 * u);
        DrawLabel(tag, "JEFE", 15 * u, {1, 0.9f, 0.4f, 1});
    }
    if (arrowAt) {
        // The absolute sine makes the arrow bounce off its lowest point instead of swinging evenly
        // through it.
        float bob = 10 * u * std::abs(Sin(4 * double(t)));
        DrawArrowTri({arrowAt->x, arrowAt->y - 30 * u - bob}, 30 * u, 90, {1, 0.95f, 0.3f, 1});
    }
    g.EndGroup();
    // Levels start at 1, so 0 means that no node was clicked. The selection changes before the box
    // is drawn, which therefore shows the new level in the same frame.
    if (pick > 0) {
        mapSel = pick;
        GameAudio::Play(Sfx::Click, 1.0f, 1.0f);
    }

    // The information box of the selected level.
    if (mapCfgLevel != mapSel) {
        // The recipe is fetched only when the selection changes, not on every frame.
        mapCfg = Cfg(mapSel);
        mapCfgLevel = mapSel;
    }
    const LevelCfg& c = mapCfg;
    // A level below the current one has been passed: the box then names the halved prize and the
    // button offers a replay.
    bool replay = mapSel < M;
    GradientRound(info, {0.28f, 0.34f, 0.5f, 1}, {0.16f, 0.19f, 0.3f, 1}, 18 * u);
    DrawLabel({info.x, info.y + 8 * u, info.w, 32 * u},
        std::string(c.boss ? "JEFE" : "NIVEL") + " " + std::to_string(mapSel) + "  -  " +
            ShapeTitleOf(c.shape),
        24 * u);
    DrawLabel({info.x, info.y + 38 * u, info.w, 22 * u},
        "~" + std::to_string(c.target) + " pasajeros  -  " + std::to_string(c.colors) + " colores" +
            (replay ? "  -  premio 50%" : ""),
        15 * u, {0.72f, 0.77f, 0.9f, 1});
    std::string mech;
    // Puts the separator before every part but the first, so an empty result still means that
    // nothing special applies.
    auto part = [&](const std::string& s) { mech += (mech.empty() ? "" : "  -  ") + s; };
    if (c.arch >= 0) part(std::string("Tema ") + ArchNameOf(c.arch));
    if (c.garages > 0) part(std::to_string(c.garages) + " garajes");
    if (c.belts > 0) part("cinta");
    if (c.ice > 0) part("hielo");
    if (c.locks > 0) part("candado");
    if (c.barriers > 0) part("semáforo");
    if (c.fixedBays > 0) part("bahía reservada");
    if (c.vip > 0) part("VIP");
    if (c.tolls > 0) part("peaje");
    if (c.fog > 0) part("niebla");
    DrawLabel({info.x + 10 * u, info.y + 60 * u, info.w - 20 * u, 22 * u},
        mech.empty() ? "Sin mecánicas especiales" : mech, 14 * u, {1, 0.86f, 0.5f, 1});
    int best = BestStars(mapSel);
    for (int k = 0; k < 3; ++k)
        StarIcon({info.x + info.w / 2 + float(k - 1) * 36 * u, info.y + 106 * u}, 32 * u,
                 k < best ? glm::vec4(1, 0.84f, 0.2f, 1) : glm::vec4(0.4f, 0.42f, 0.52f, 0.8f));
    // The first number may climb for some frames while the slices are summed. The maximum is three
    // for each level below the current one, so at level 1 the line reads 0 / 0.
    DrawLabel({info.x + 16 * u, info.y + 94 * u, 0.3f * info.w, 24 * u},
        "Estrellas " + std::to_string(mapStarSum) + " / " +
            std::to_string(3 * std::max<int64_t>(0, int64_t(M) - 1)),
        14 * u, {1, 0.86f, 0.4f, 1}, TextAnchor2D::MiddleLeft);
    DrawLabel({info.x + info.w - 16 * u - 110 * u, info.y + 84 * u, 110 * u, 20 * u}, "Dificultad", 13 * u, White);
    int rating = RatingOf(DifficultyOf(c));
    for (int k = 0; k < 5; ++k) {
        // Runs from 0 to 1 over the five discs, from green to red.
        float f = float(k) / 4;
        glm::vec4 on(0.4f + 0.6f * f, 0.9f - 0.6f * f, 0.4f - 0.15f * f, 1);
        Disc({info.x + info.w - 16 * u - 110 * u + 17 * u + 19 * u * float(k), info.y + 114 * u}, 7 * u,
             k < rating ? on : glm::vec4(0.3f, 0.33f, 0.42f, 1));
    }
    // The result is kept until CERRAR has been drawn too, so acting on a click does not leave that
    // button out of the frame.
    bool play = Button({info.x + info.w / 2 - 160 * u, info.y + 134 * u, 320 * u, 76 * u},
                    (replay ? "REJUGAR NIVEL " : "JUGAR NIVEL ") + std::to_string(mapSel),
                    {0.2f, 0.72f, 0.38f, 1}, 22);
    bool close = Button({x + w - 128 * u, y + 10 * u, 112 * u, 44 * u}, "CERRAR", {0.18f, 0.35f, 0.6f, 1}, 15);
    if (play)
        PlayLevel(mapSel);
    else if (close)
        panel = Panel::None;
}

}  // namespace tarvane
