// IntroArt: the animated pictures of the four intro pages, drawn with the interface's painters:
// the bus stop, leaving the lot, boarding by colour, and the rewards.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"

namespace tarvane {

namespace {
// Quadratic curve from a to b bending towards c.
glm::vec2 Curve(glm::vec2 a, glm::vec2 c, glm::vec2 b, float t) {
    // Blending the two blends gives a quadratic Bézier: at t = 0.5 the point is a/4 + c/2 + b/4,
    // so the path is pulled towards c without touching it.
    return Lerp(Lerp(a, c, t), Lerp(c, b, t), t);
}
const glm::vec4 ChipGreen{0.2f, 0.68f, 0.35f, 1}, ChipRed{0.88f, 0.26f, 0.26f, 1},
    ChipBlue{0.22f, 0.5f, 0.9f, 1}, ChipViolet{0.56f, 0.33f, 0.88f, 1};
// How far a chip shown from a to b has popped: in over 0.25 s, out over the last 0.2 s.
float ChipPop(float a, float b, float t) {
    // The smaller of the two ramps wins. For a = 1.25 and b = 2.1 the chip is full size from 1.65
    // to 1.9; a window shorter than 0.6 s never reaches full size.
    if (t < a || t > b) return 0;
    return std::min(Clamp01((t - a) / 0.4f), Clamp01((b - t) / 0.2f));
}
}  // namespace

// Draws one page into a w by h picture whose corner is the origin, because DrawIntro opens a group
// on the picture first. t is the page clock, which restarts at 0 on each page change. The pages
// store nothing between frames: every position follows from t, so a picture can restart at any
// moment. Page 3 and any unexpected number take the default branch.
void TarvaneGame::IntroArt(int page, float w, float h, float t) {
    switch (page) {
        case 0:
            IntroStop(w, h, t);
            break;
        case 1:
            IntroLot(w, h, t);
            break;
        case 2:
            IntroBoarding(w, h, t);
            break;
        default:
            IntroRewards(w, h, t);
            break;
    }
}

// Paints from back to front, so the order of the blocks decides what covers what. Unlike the other
// pages this one does not wrap t: the bus arrives once and stays, while the sun, clouds and road
// keep moving.
void TarvaneGame::IntroStop(float w, float h, float t) {
    Gui& g = Interface();
    float u = Ui();
    // Sunny sky, the turning sun and drifting clouds.
    GradientRound({0, 0, w, h}, {0.36f, 0.66f, 0.98f, 1}, {0.82f, 0.94f, 1, 1}, 0);
    glm::vec2 sun(0.84f * w, 0.16f * h);
    DrawRays(sun, 0.5f * w, 7 * t, {1, 1, 0.85f, 0.22f}, 12);
    DrawGlow(sun, 70 * u, {1, 0.95f, 0.6f, 1});
    Disc(sun, 34 * u, {1, 0.9f, 0.45f, 1});
    Disc(sun, 26 * u, {1, 0.97f, 0.75f, 1});
    DrawCloudsAnim(w, h, t, 0.92f);
    // Two skylines: a pale far one and a nearer lit one scrolling by.
    float horizon = 0.56f * h;
    // The far skyline scrolls at 4 units a second and the near one at 12, which gives the street
    // depth.
    DrawSkyline(w, horizon, 31, {0.74f, 0.82f, 0.95f, 1}, 70 * u, 150 * u, false, 4 * u * t);
    DrawSkyline(w, horizon, 8, {0.55f, 0.6f, 0.82f, 1}, 40 * u, 105 * u, true, 12 * u * t);
    // The street and the pavement in front of it.
    g.FillRect({0, horizon, w, 10 * u}, {0.8f, 0.8f, 0.84f, 1});
    float roadTop = horizon + 10 * u, roadH = 0.2f * h;
    g.FillRect({0, roadTop, w, roadH}, {0.3f, 0.33f, 0.4f, 1});
    g.FillRect({0, roadTop, w, 4 * u}, {0.55f, 0.58f, 0.66f, 1});
    // Starting between 0 and one spacing left of the edge lets dashes slide in without a gap; the
    // pattern repeats every 90 / 80 = 1.125 s.
    for (float x = -Mod(80 * u * t, 90 * u); x < w; x += 90 * u)
        FillRound({x, roadTop + roadH / 2 - 3 * u, 46 * u, 6 * u}, {1, 0.92f, 0.45f, 1}, 3 * u);
    float walkTop = roadTop + roadH;
    GradientRound({0, walkTop, w, h - walkTop}, {0.86f, 0.84f, 0.8f, 1}, {0.72f, 0.7f, 0.68f, 1}, 0);
    g.FillRect({0, walkTop, w, 5 * u}, {0.6f, 0.6f, 0.64f, 1});

    // The bus drives in from beyond the right edge and stops.
    float startX = w + 140 * u, stopX = 0.8f * w;
    // The clock runs on past 2.6 s, so the bus stays parked only as long as EaseOutCubic holds 1
    // for larger input.
    float busX = startX + (stopX - startX) * EaseOutCubic(t / 2.6f);
    DrawCoachIllus(busX, roadTop + 0.8f * roadH, 1.35f * u, Palette[1], -1);

    // The shelter on the left: canopy, posts, glass with a sweeping reflection, bench, sign.
    float sx = 0.05f * w, sw = 0.34f * w, sTop = horizon - 0.12f * h, sBase = walkTop + 0.1f * h;
    Rect glass{sx + 10 * u, sTop + 24 * u, sw - 20 * u, sBase - sTop - 60 * u};
    FillRound(glass, {0.75f, 0.9f, 1, 0.35f}, 6 * u);
    g.BeginGroup(glass);
    {
        glm::mat3 saved = g.Matrix();
        // The reflection crosses the pane while q goes from 0 to 1, about 2.9 s, and the rest of
        // the range up to 1.6 is a pause of about 1.7 s.
        float q = Mod(0.35f * t, 1.6f);
        float rx = -40 * u + q * (glass.w + 80 * u);
        g.RotateAround({rx, glass.h / 2}, -25);
        // Three times as tall as the pane, so the ends of the tilted strip lie beyond its top and
        // bottom.
        g.FillRect({rx, -glass.h, 18 * u, 3 * glass.h}, {1, 1, 1, 0.45f});
        // Undoes the tilt before the group closes, so that nothing drawn later leans with the
        // reflection.
        g.SetMatrix(saved);
    }
    g.EndGroup();
    for (float px : {sx + 4 * u, sx + sw - 12 * u})
        FillRound({px, sTop + 10 * u, 8 * u, sBase - sTop - 10 * u}, {0.35f, 0.4f, 0.5f, 1}, 3 * u);
    FillRound({sx - 8 * u, sTop, sw + 16 * u, 26 * u}, {0.18f, 0.45f, 0.85f, 1}, 8 * u);
    // Inside this group x and y count from the canopy's corner, so the stripes need no offset of
    // their own.
    g.BeginGroup({sx - 8 * u, sTop, sw + 16 * u, 26 * u});
    for (float x = 6 * u; x < sw + 16 * u; x += 28 * u) g.FillRect({x, 0, 12 * u, 26 * u}, {1, 1, 1, 0.35f});
    g.EndGroup();
    // Drawn after the stripes so that the dark lip covers their lowest 6 units.
    FillRound({sx - 8 * u, sTop + 20 * u, sw + 16 * u, 6 * u}, {0.1f, 0.28f, 0.6f, 1}, 3 * u);
    FillRound({sx + 24 * u, sBase - 44 * u, sw - 48 * u, 10 * u}, {0.62f, 0.4f, 0.22f, 1}, 4 * u);
    FillRound({sx + 30 * u, sBase - 34 * u, 6 * u, 22 * u}, {0.4f, 0.26f, 0.16f, 1}, 2 * u);
    FillRound({sx + sw - 36 * u, sBase - 34 * u, 6 * u, 22 * u}, {0.4f, 0.26f, 0.16f, 1}, 2 * u);
    // The sign and the lamp beside the shelter.
    float signX = sx + sw + 22 * u;
    FillRound({signX - 3 * u, sTop - 10 * u, 6 * u, sBase - sTop + 10 * u}, {0.45f, 0.48f, 0.56f, 1}, 3 * u);
    Rect sign{signX - 30 * u, sTop - 40 * u, 60 * u, 34 * u};
    FillRound(sign.Grown(3 * u), White, 9 * u);
    FillRound(sign, {0.15f, 0.42f, 0.88f, 1}, 7 * u);
    DrawLabel(sign, "BUS", 20 * u);
    float lampX = signX + 0.11f * w;
    FillRound({lampX - 3 * u, sTop - 30 * u, 6 * u, sBase - sTop + 30 * u}, {0.3f, 0.32f, 0.38f, 1}, 3 * u);
    FillRound({lampX - 16 * u, sTop - 40 * u, 32 * u, 12 * u}, {0.3f, 0.32f, 0.38f, 1}, 6 * u);
    DrawGlow({lampX, sTop - 24 * u}, 34 * u * (0.9f + 0.1f * Sin(3 * t)), {1, 0.9f, 0.5f, 1});
    Disc({lampX, sTop - 26 * u}, 8 * u, {1, 0.95f, 0.7f, 1});

    // Seven passengers waiting in a row, each with its gem; the first one says hello.
    float s = std::clamp(0.0024f * h / u, 0.8f, 1.35f) * u;
    // Seven equal slots from 0.06 to 0.72 of the width; the last passenger stands at about 0.67,
    // left of where the bus stops at 0.8.
    float gap = 0.66f * w / 7;
    for (int i = 0; i < 7; ++i) {
        glm::vec2 foot(0.06f * w + gap * (float(i) + 0.5f), h - 14 * u);
        // The offset of 0.9 per passenger keeps the row from bobbing in step, and the absolute
        // value keeps the bob from changing sign.
        float bob = 3 * u * std::abs(Sin(3.2f * t + 0.9f * float(i)));
        // Five colours for seven passengers, so the last two repeat the first two.
        DrawPassengerIllus(foot, s, Palette[size_t(i % 5)], bob, i, true, i == 0 ? 1.0f : 0.0f);
        if (i % 2 == 1)
            DrawSparkle({foot.x + 22 * s, foot.y - 106 * s}, 14 * s, {1, 1, 0.8f, 0.9f}, float(i));
    }
    // Repeats the foot position of passenger 0 from the loop above, raised by 124 * s; move both
    // together or the greeting leaves its speaker.
    glm::vec2 first(0.06f * w + gap * 0.5f, h - 14 * u - 124 * s);
    // Only the rise is wanted here, done by 1.2 s: the greeting stays up, which ChipPop would not
    // allow.
    DrawChip(first, "¡Hola!", ChipBlue, Clamp01((t - 0.8f) / 0.4f));
}

// A ten-second loop told by the hand: it taps the blocked "8", frees the way by sending the "4",
// then sends the "8". Taps, shake, drives, chips and hand keys are separate times on the same
// clock lt, so moving one tap means moving everything that answers it.
void TarvaneGame::IntroLot(float w, float h, float t) {
    Gui& g = Interface();
    float u = Ui();
    float lt = Mod(t, 10);
    // A small lot of 4 x 3 tiles with three bays below it.
    float ts = std::min(0.17f * w, 0.165f * h);
    // The tile size limits the lot to 0.68 of the width and 0.495 of the height, so at least 0.3
    // of the height is left for the bays.
    Rect lot{(w - 4 * ts) / 2, 0.07f * h, 4 * ts, 3 * ts};
    GradientRound({0, 0, w, h}, {0.52f, 0.78f, 0.55f, 1}, {0.36f, 0.64f, 0.42f, 1}, 0);
    FillRound({lot.x - 12 * u + 4 * u, lot.y - 12 * u + 8 * u, lot.w + 24 * u, lot.h + 24 * u}, {0, 0, 0, 0.25f},
          18 * u);
    FillRound(lot.Grown(12 * u), {0.2f, 0.22f, 0.3f, 1}, 18 * u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            FillRound(
                {lot.x + float(x) * ts + 1.5f * u, lot.y + float(y) * ts + 1.5f * u, ts - 3 * u, ts - 3 * u},
                (x + y) % 2 ? glm::vec4(0.52f, 0.55f, 0.63f, 1) : glm::vec4(0.58f, 0.61f, 0.69f, 1), 6 * u);
    float bayW = 1.15f * ts, bayY = lot.y + lot.h + 0.12f * h;
    // On a low picture the bays get shorter, ending 12 units above its lower edge.
    float bayH = std::min(1.5f * ts, h - bayY - 12 * u);
    std::array<Rect, 3> bay;
    for (int i = 0; i < 3; ++i) {
        // The offsets centre the three bays: for i = 1 the sum comes to w / 2 - bayW / 2, so the
        // middle bay sits exactly in the middle.
        bay[size_t(i)] = {w / 2 + (float(i) - 1.5f) * (bayW + 16 * u) + 8 * u, bayY, bayW, bayH};
        const Rect& b = bay[size_t(i)];
        FillRound(b, {0.3f, 0.33f, 0.4f, 1}, 8 * u);
        for (float ex : {b.x, b.x + b.w - 6 * u}) {
            g.BeginGroup({ex, b.y, 6 * u, b.h});
            for (float y = 0; y < b.h; y += 16 * u) {
                g.FillRect({0, y, 6 * u, 8 * u}, {1, 0.85f, 0.2f, 1});
                g.FillRect({0, y + 8 * u, 6 * u, 8 * u}, White);
            }
            g.EndGroup();
        }
        DrawLabel({b.x, b.y + b.h - 30 * u, b.w, 26 * u}, "BAHÍA", 13 * u, {1, 1, 1, 0.8f});
    }
    // The lot's vehicles: cells as (column, row, length down), arrow angle, number, colour.
    auto cellRect = [&](float cx, float cy, float cellsW, float cellsH) {
        // Leaves a tenth of a tile free on every side, so a vehicle of 1 x 2 cells measures 0.8 x
        // 1.8 tiles and neighbours do not touch.
        return Rect{lot.x + cx * ts + 0.1f * ts, lot.y + cy * ts + 0.1f * ts, cellsW * ts - 0.2f * ts,
                    cellsH * ts - 0.2f * ts};
    };
    // The hand's story: tap the blocked "8", then the free "4" below it, then "8" again.
    const float tap1 = 1.05f, tap2 = 3.0f, tap3 = 5.4f;
    // Starts 0.15 s after the first tap and fades evenly to zero at 1.9, so the vehicle settles in
    // its cell without a jump.
    float shake = lt > 1.2f && lt < 1.9f ? 5 * u * Sin(45 * lt) * (1.9f - lt) / 0.7f : 0;
    // Static vehicles.
    DrawVehicleTop(cellRect(0, 0, 1, 2), Palette[0], 0, -90, "4");
    DrawVehicleTop(cellRect(2, 0, 2, 1), Palette[3], 0, 0, "6");
    DrawVehicleTop(cellRect(3, 1, 1, 2), Palette[2], 0, -90, "4");
    // The free "4" leaves for the first bay with a trail of ghosts.
    Rect four0 = cellRect(1, 2, 1, 1);
    // Keeps the vehicle's own size, since the move changes only its place.
    Rect fourBay{bay[0].x + (bay[0].w - four0.w) / 2, bay[0].y + 0.12f * bayH, four0.w, four0.h};
    auto along = [&](const Rect& a, const Rect& b, float k) {
        // The bend point has the start's x and the bay's y, so a vehicle first heads straight down
        // out of the lot and then swings sideways into its bay.
        glm::vec2 p = Curve(a.Center(), {a.Center().x, b.Center().y}, b.Center(), k);
        return Rect{p.x - a.w / 2, p.y - a.h / 2, a.w, a.h};
    };
    // The drive begins 0.1 s after the second tap and is over at 4.3, well before the "8" sets off
    // at 5.5 through the cell this vehicle leaves.
    float k4 = Smooth(3.1f, 4.3f, lt);
    // The farthest ghost goes first, so the nearer and stronger ones lie on top; their strength
    // rises from about 0.07 to 0.22. None show before the start or after arrival.
    for (int ghost = 3; ghost >= 1 && k4 > 0 && k4 < 1; --ghost)
        DrawVehicleTop(along(four0, fourBay, std::max(0.0f, k4 - 0.07f * float(ghost))),
                       Faded(Palette[1], 0.22f * float(4 - ghost) / 3), 0, 90, "");
    DrawVehicleTop(along(four0, fourBay, k4), Palette[1], 0, 90, "4");
    // The "8" shakes when blocked, then drives to the second bay.
    Rect eight0 = cellRect(1, 0, 1, 2);
    // The shake is back to zero long before the drive starts, so it never bends the path to the
    // bay.
    eight0.x += shake;
    Rect eightBay{bay[1].x + (bay[1].w - eight0.w) / 2, bay[1].y + 0.06f * bayH, eight0.w, eight0.h};
    float k8 = Smooth(5.5f, 7.0f, lt);
    DrawVehicleTop(along(eight0, eightBay, k8), Palette[4], 0, 90, "8");
    // Rings where the hand taps, and the chips that tell what happened.
    glm::vec2 at8 = cellRect(1, 0, 1, 2).Center(), at4 = four0.Center();
    for (auto [tap, where] : {std::pair{tap1, at8}, std::pair{tap2, at4}, std::pair{tap3, at8}}) {
        float k = (lt - tap) / 0.6f;
        if (k > 0 && k < 1) DrawRingOnce(where, 60 * u, k, White);
    }
    DrawChip({at8.x, lot.y - 4 * u}, "¡Bloqueado!", ChipRed, ChipPop(1.25f, 2.1f, lt));
    // Follows the vehicle by asking for the same point on its path, so the chip rides along 20
    // units above it.
    DrawChip({along(four0, fourBay, k4).Center().x, along(four0, fourBay, k4).y - 20 * u}, "¡Sale!",
             ChipGreen, ChipPop(3.3f, 4.4f, lt));
    Rect e = along(eight0, eightBay, k8);
    DrawChip({e.Center().x, e.y - 20 * u}, "¡Libre!", ChipGreen, ChipPop(5.7f, 7.0f, lt));
    // The hand glides between its taps, then leaves.
    glm::vec2 away(w + 60 * u, h + 60 * u);
    glm::vec2 p8 = at8 + glm::vec2(0.18f * ts, 0.3f * ts), p4 = at4 + glm::vec2(0.18f * ts, 0.12f * ts);
    struct Key {
        float at;
        glm::vec2 pos;
    };
    // Times must rise. Two keys in a row with the same place hold the hand still, and each hold
    // covers a tap with its 0.15 s either side: 0.9 to 1.9 holds the first tap at 1.05.
    const Key keys[] = {{0, away},  {0.9f, p8},  {1.9f, p8}, {2.85f, p4},
                        {3.3f, p4}, {5.25f, p8}, {7.0f, p8}, {8.0f, away}};
    glm::vec2 hand = away;
    for (size_t i = 0; i + 1 < std::size(keys); ++i)
        if (lt >= keys[i].at && lt < keys[i + 1].at)
            hand = Lerp(keys[i].pos, keys[i + 1].pos, Smooth(keys[i].at, keys[i + 1].at, lt));
    float press = 0;
    for (float tap : {tap1, tap2, tap3})
        if (lt > tap - 0.15f && lt < tap + 0.15f) press = Sin(Pi * (lt - tap + 0.15f) / 0.3f);
    // From 8 s to the end of the loop there is no hand, which leaves a rest before the story
    // starts over.
    if (lt < 8.0f) DrawHand(hand, 0.9f * u, press);
}

// A loop of 9.5 s. Six blue passengers hop in from 0.6 s on, one every 0.9 s, and the last is
// seated at 5.65; the full chip comes at 6.2 and the bus drives off at 7.3. The seats, the queue
// and the red chip all derive from the same hop times, so they stay in step.
void TarvaneGame::IntroBoarding(float w, float h, float t) {
    Gui& g = Interface();
    float u = Ui();
    float lt = Mod(t, 9.5f);
    // A warm evening: sun, clouds, skyline and the street.
    GradientRound({0, 0, w, h}, {0.98f, 0.58f, 0.45f, 1}, {1, 0.86f, 0.62f, 1}, 0);
    glm::vec2 sun(0.22f * w, 0.3f * h);
    DrawGlow(sun, 90 * u, {1, 0.75f, 0.4f, 1});
    Disc(sun, 40 * u, {1, 0.82f, 0.45f, 1});
    DrawCloudsAnim(w, h, t, 0.6f);
    float horizon = 0.55f * h;
    DrawSkyline(w, horizon, 17, {0.62f, 0.42f, 0.58f, 1}, 50 * u, 130 * u, true, 10 * u * t);
    g.FillRect({0, horizon, w, 10 * u}, {0.82f, 0.76f, 0.74f, 1});
    float roadTop = horizon + 10 * u, roadH = 0.22f * h;
    g.FillRect({0, roadTop, w, roadH}, {0.32f, 0.3f, 0.38f, 1});
    for (float x = 10 * u; x < w; x += 90 * u)
        FillRound({x, roadTop + roadH * 0.82f, 46 * u, 5 * u}, {1, 0.9f, 0.5f, 0.8f}, 2.5f * u);
    float walkTop = roadTop + roadH;
    GradientRound({0, walkTop, w, h - walkTop}, {0.86f, 0.8f, 0.74f, 1}, {0.72f, 0.66f, 0.62f, 1}, 0);

    // The blue bus on the right; it leaves once full.
    float s = 1.25f * u;
    float busBase = roadTop + 0.66f * roadH;
    float leave = Smooth(7.3f, 9.2f, lt);
    // Squaring makes the start gentler. The end point is 1.24 of the width plus 200 * s, past the
    // right edge; the door, seats, glow and chip are placed from busX and leave with the bus.
    float busX = 0.74f * w + leave * leave * (0.5f * w + 200 * s);
    glm::vec2 busC(busX, busBase - 50 * s);
    DrawGlow(busC, 130 * s * (0.95f + 0.05f * Sin(4 * t)), {0.55f, 0.8f, 1, 0.3f});
    for (int i = 0; i < 5 && leave > 0; ++i) {
        // Five puffs a fifth of a cycle apart, each living about 0.45 s while it drifts back,
        // grows and fades.
        float k = Mod(lt * 2.2f + 0.2f * float(i), 1.0f);
        glm::vec2 puff(busX - 95 * s - 40 * s * k, busBase - 20 * s - 14 * s * k);
        Disc(puff, (6 + 14 * k) * s, {0.9f, 0.9f, 0.92f, 0.55f * (1 - k)});
    }
    DrawCoachIllus(busX, busBase, s, Palette[1], 1);
    glm::vec2 door(busX - 40 * s, busBase - 40 * s);
    // Six seats over the bus fill as the passengers get in.
    const float firstHop = 0.6f, hopEvery = 0.9f, hopTime = 0.55f;
    int seated = 0;
    // Counted afresh from the clock: at 2.5 s the hops that ended at 1.15 and 2.05 are in, so two
    // seats are lit.
    for (int k = 0; k < 6; ++k)
        if (lt >= firstHop + hopEvery * float(k) + hopTime) ++seated;
    for (int k = 0; k < 6; ++k) {
        glm::vec2 d(busX + (float(k) - 2.5f) * 24 * s, busBase - 118 * s);
        Disc(d, 9 * s, {0.1f, 0.14f, 0.3f, 0.6f});
        if (k < seated) {
            Disc(d, 7 * s, {1, 0.82f, 0.25f, 1});
            Disc(d - glm::vec2(2 * s), 2.5f * s, {1, 1, 0.85f, 1});
        } else {
            Disc(d, 6 * s, {1, 1, 1, 0.35f});
        }
    }
    // The queue on the left: six blue passengers, then two red ones who wait for another colour.
    float ps = std::clamp(0.0022f * h / u, 0.8f, 1.25f) * u;
    float gapX = 0.085f * w, frontX = 0.5f * w, footY = h - 14 * u;
    // Goes from the back of the queue to the front, so that those ahead are drawn over those
    // behind.
    for (int k = 7; k >= 0; --k) {
        bool blue = k < 6;
        float start = firstHop + hopEvery * float(k);
        // This passenger is already inside, shown by a lit seat instead.
        if (blue && lt >= start + hopTime) continue;
        // Everyone steps up as the ones ahead get in.
        float ahead = 0;
        // Only the blue ones ever leave, so a red passenger counts at most six ahead. Each step
        // takes 0.4 s and hops come every 0.9 s, so whoever hops next has already reached the
        // front.
        for (int j = 0; j < std::min(k, 6); ++j)
            ahead += Smooth(firstHop + hopEvery * float(j), firstHop + hopEvery * float(j) + 0.4f, lt);
        glm::vec2 spot(frontX - gapX * (float(k) - ahead), footY);
        glm::vec4 col = Palette[blue ? 1 : 0];
        if (blue && lt >= start) {
            float q = (lt - start) / hopTime;
            auto arc = [&](float x) {
                glm::vec2 p = Lerp(spot, door, x);
                // Lifts the straight line from queue to door by up to 0.3 of the height halfway;
                // the lift is zero at both ends, so the hop starts at the feet and ends at the
                // door.
                p.y -= Sin(Pi * x) * 0.3f * h;
                return p;
            };
            for (int d = 1; d <= 3; ++d)
                if (q - 0.1f * float(d) > 0)
                    Disc(arc(q - 0.1f * float(d)), (6 - float(d)) * ps, Faded(col, 0.7f - 0.18f * float(d)));
            glm::vec2 p = arc(q);
            // Shrinks to 0.65 of full size on the way in, so the passenger seems to move off
            // towards the bus.
            DrawPassengerIllus(p, ps * (1 - 0.35f * q), col, 0, k, false, 0);
            continue;
        }
        float bob = 2.5f * u * std::abs(Sin(3 * t + float(k)));
        DrawPassengerIllus(spot, ps, col, bob, k, false, 0);
    }
    for (int k = 0; k < 6; ++k) {
        // Time since this passenger got in; the sparkle at the door shrinks away within 0.4 s.
        float landed = lt - (firstHop + hopEvery * float(k) + hopTime);
        if (landed > 0 && landed < 0.4f)
            DrawSparkle(door + glm::vec2(0, -10 * s), 26 * s * (1 - landed / 0.4f), {1, 1, 0.7f, 1}, 0);
    }
    glm::vec2 reds(frontX - gapX * 6.5f + gapX * 0, footY - 130 * ps);
    float aheadAll = 0;
    for (int j = 0; j < 6; ++j)
        aheadAll += Smooth(firstHop + hopEvery * float(j), firstHop + hopEvery * float(j) + 0.4f, lt);
    // Place 6.5 is midway between the two red passengers. The sum repeats the steps of the queue
    // above, so the chip moves as they do, from beyond the left edge to about 0.46 of the width.
    reds.x = frontX - gapX * (6.5f - aheadAll);
    // The chip follows the red passengers but never leaves the picture.
    const char* other = "otro color";
    float half = ChipWidth(other) / 2 + 8 * u;
    // The upper limit is kept from falling below the lower one, which std::clamp requires, when
    // the chip is wider than the picture.
    reds.x = std::clamp(reds.x, half, std::max(half, w - half));
    DrawChip(reds, other, ChipRed, ChipPop(1.0f, 6.5f, lt));
    DrawChip({busX, busBase - 150 * s}, "¡LLENO!", ChipGreen, ChipPop(6.2f, 7.4f, lt));
    // Shares its start of 6.2 s with the chip above, so both mark the full bus together.
    DrawConfettiBurst({busX, busBase - 100 * s}, lt - 6.2f, 28, 150 * u, 5);
}

// An 8.5 s loop of rewards that overlap slightly: stars from 0.3 s, the chest from 2.2, coins from
// 2.8, the experience bar from 3.2 and the new level at 6.4.
void TarvaneGame::IntroRewards(float w, float h, float t) {
    Gui& g = Interface();
    float u = Ui();
    float lt = Mod(t, 8.5f);
    // Dusk with twinkling sparkles and slow rays behind the stars.
    GradientRound({0, 0, w, h}, {0.22f, 0.18f, 0.48f, 1}, {0.86f, 0.5f, 0.62f, 1}, 0);
    for (int i = 0; i < 22; ++i) {
        // Seeding by index gives each sparkle the same place, size and phase on every frame; a
        // generator that ran on between frames would make them jump about.
        Rng r(404 + 31 * i);
        float x = float(r.NextDouble()) * w, y = float(r.NextDouble()) * 0.7f * h;
        DrawSparkle({x, y}, (8 + 10 * float(r.NextDouble())) * u, {1, 1, 0.85f, 0.8f},
                    6.28f * float(r.NextDouble()));
    }
    glm::vec2 starC(0.5f * w, 0.2f * h);
    DrawRays(starC, 0.62f * w, 10 * t, {1, 0.92f, 0.6f, 0.16f}, 12);
    // Three stars pop in one after another.
    float starSize = std::min(0.2f * w, 0.22f * h);
    for (int i = 0; i < 3; ++i) {
        float start = 0.3f + 0.45f * float(i);
        float k = (lt - start) / 0.4f;
        // The stars stand at 0.28, 0.50 and 0.72 of the width, with the middle one higher and
        // larger.
        glm::vec2 c(w * (0.28f + 0.22f * float(i)), starC.y + (i == 1 ? -0.03f * h : 0.02f * h));
        float size = starSize * (i == 1 ? 1.15f : 0.9f);
        // The dark star is drawn before the time check, so an empty slot shows where each star
        // will land.
        StarIcon(c, size, {0.1f, 0.08f, 0.25f, 0.35f});
        if (k <= 0) continue;
        // Never negative, since it scales the sizes of the glow and of the star's layers.
        float pop = std::max(0.0f, EaseOutBack(k));
        DrawGlow(c, 0.75f * size * pop, {1, 0.85f, 0.3f, 1});
        // k counts in units of 0.4 s, so the ring lives 0.6 s, a little longer than the pop.
        if (k < 1.5f) DrawRingOnce(c, 0.8f * size, Clamp01(k / 1.5f), {1, 0.95f, 0.6f, 1});
        StarIcon(c + glm::vec2(0, 4 * u), size * pop, {0.75f, 0.45f, 0.05f, 1});
        StarIcon(c, size * pop, {1, 0.82f, 0.2f, 1});
        StarIcon(c - glm::vec2(0, 0.04f * size), 0.55f * size * pop, {1, 0.93f, 0.55f, 1});
    }
    DrawConfettiBurst(starC, lt - 1.5f, 30, 170 * u, 12);
    // The chest opens and coins fly into the counter.
    glm::vec2 chest(0.27f * w, 0.56f * h);
    float open = Smooth(2.2f, 2.6f, lt);
    // Multiplying the glow by the opening keeps a shut chest dark; once open it wavers between 0.4
    // and 1.
    DrawChest(chest, std::min(1.3f * u * 100, 0.3f * h), open, open * (0.7f + 0.3f * Sin(5 * t)));
    Rect counter{0.54f * w, 0.5f * h, 0.36f * w, 54 * u};
    FillRound({counter.x + 3 * u, counter.y + 6 * u, counter.w, counter.h}, {0, 0, 0, 0.3f}, counter.h / 2);
    GradientRound(counter, {0.2f, 0.2f, 0.38f, 1}, {0.1f, 0.1f, 0.22f, 1}, counter.h / 2);
    int landed = 0;
    for (int i = 0; i < 9; ++i) {
        // Coins leave 0.22 s apart and fly for 0.55 s: the first lands at 3.35 s and the ninth at
        // 5.11.
        float start = 2.8f + 0.22f * float(i), k = (lt - start) / 0.55f;
        if (k >= 1) {
            ++landed;
            continue;
        }
        if (k <= 0) continue;
        glm::vec2 from = chest - glm::vec2(0, 30 * u), to(counter.x + counter.h / 2, counter.Center().y);
        // Three different sideways bends spread the coins out, and the height above the higher end
        // makes them fly in an arc.
        glm::vec2 bend((from.x + to.x) / 2 + 30 * u * float(i % 3 - 1), std::min(from.y, to.y) - 0.22f * h);
        CoinIcon(Curve(from, bend, to, EaseOutCubic(k)), 14 * u);
    }
    // Painted after the flying coins, so each one disappears behind the counter's own coin as it
    // arrives.
    CoinIcon({counter.x + counter.h / 2, counter.Center().y}, 19 * u);
    DrawLabel({counter.x + counter.h, counter.y, counter.w - counter.h - 10 * u, counter.h},
        std::to_string(15 * landed), 26 * u, {1, 0.9f, 0.4f, 1});
    // The experience bar fills and the level badge goes from 1 to 2.
    Rect bar{0.2f * w, 0.82f * h, 0.7f * w, 30 * u};
    // Full at 6.2 s, held until the level changes at 6.4, then empty again and up to 0.12 as the
    // first progress of the next level.
    float fill = lt < 6.4f ? Smooth(3.2f, 6.2f, lt) : 0.12f * Smooth(6.4f, 7.0f, lt);
    DrawLabel({bar.x, bar.y - 30 * u, bar.w, 26 * u}, "EXPERIENCIA", 16 * u, {1, 1, 1, 0.9f});
    FillRound(bar.Grown(3 * u), {0.08f, 0.06f, 0.2f, 0.85f}, bar.h / 2 + 3 * u);
    if (fill > 0.01f) {
        // Never narrower than it is high, because the rounded ends have a radius of half the
        // height.
        Rect f{bar.x, bar.y, std::max(bar.h, bar.w * fill), bar.h};
        GradientRound(f, {0.72f, 0.5f, 1, 1}, {0.5f, 0.28f, 0.88f, 1}, bar.h / 2);
        DrawShine(f);
    }
    glm::vec2 badge(bar.x - 6 * u, bar.y + bar.h / 2);
    bool up = lt >= 6.4f;
    // Jumps to 1.25 when the number changes and is back to 1 after 0.4 s; disc and digit grow
    // together.
    float pulse = up ? 1 + 0.25f * std::max(0.0f, 1 - (lt - 6.4f) / 0.4f) : 1;
    Disc(badge, 30 * u * pulse, {1, 1, 1, 1});
    Disc(badge, 26 * u * pulse, ChipViolet);
    DrawLabel({badge.x - 26 * u, badge.y - 26 * u, 52 * u, 52 * u}, up ? "2" : "1", 28 * u * pulse);
    DrawConfettiBurst(badge, lt - 6.4f, 24, 130 * u, 21);
    // Appears 0.2 s before the badge changes and is gone by 8.2 s, so the loop does not cut it
    // off.
    DrawChip({0.55f * w, bar.y - 70 * u}, "¡SUBES DE NIVEL!", ChipViolet, ChipPop(6.2f, 8.2f, lt));
    (void)g;
}

}  // namespace tarvane
