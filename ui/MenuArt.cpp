// MenuArt: the small illustrations of the menu and the intro pages: clouds, a side-view coach and
// car, a cartoon passenger, a gem and a vehicle seen from above.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"

namespace tarvane {

// x, y is the centre of the left puff, not of the cloud: the shape runs from 26 s left of it to 92
// s right, and its top is 46 s above. Callers that place or wrap clouds must allow for this
// lopsided reach.
void TarvaneGame::DrawCloud(float x, float y, float s, const glm::vec4& c) {
    Disc({x, y}, 26 * s, c);
    Disc({x + 30 * s, y - 12 * s}, 34 * s, c);
    Disc({x + 66 * s, y - 2 * s}, 26 * s, c);
    FillRound({x - 20 * s, y, 112 * s, 24 * s}, c, 12 * s);
}

// Each cloud starts 0.37 of a span after the one before and has its own speed, 8, 13, 18 and 23 u
// per second, so the pattern keeps shifting. The fourth starts at 1.11 spans, which wraps to 0.11.
void TarvaneGame::DrawCloudsAnim(float w, float h, float t, float alpha) {
    float u = Ui();
    float span = w + 320 * u;
    for (int i = 0; i < 4; ++i) {
        // x wraps between -160 u and w + 160 u. At the largest scale a cloud reaches 92 u right
        // and 26 u left of x, so the jump happens out of sight. fmod keeps the sign of its first
        // argument, so this needs t at zero or above.
        float x = std::fmod(span * float(i) * 0.37f + t * float(8 + 5 * i) * u, span) - 160 * u;
        float y = (0.1f + 0.09f * float(i % 3)) * h;
        DrawCloud(x, y, (0.8f + 0.2f * float(i % 2)) * u, {1, 1, 1, alpha});
    }
}

// cx is the middle of the coach and baseY the road line: the body ends 14 s above it and the tyres
// reach 2 s below. Just the sign of dir counts here; it picks the end for the headlight and the
// windows' starting end.
void TarvaneGame::DrawCoachIllus(float cx, float baseY, float s, const glm::vec4& body, int dir) {
    float w = 170 * s, h = 70 * s;
    Rect r{cx - w / 2, baseY - 14 * s - h, w, h};
    FillRound({r.x + 4 * s, r.y + 8 * s, w, h}, {0, 0, 0, 0.18f}, 16 * s);
    GradientRound(r, Lerp(body, White, 0.25f), body, 16 * s);
    FillRoundCorners({r.x, r.y + h - 18 * s, w, 18 * s}, Lerp(body, Black, 0.25f), {0, 0, 16 * s, 16 * s});
    for (int k = 0; k < 5; ++k) {
        // Windows are laid from the rear at a pitch of 28 s. The fifth ends 148 s along the 170 s
        // body, leaving 22 s at the front against 14 s at the back, so the coach reads as facing
        // dir.
        float wx = dir > 0 ? r.x + 14 * s + 28 * s * float(k) : r.x + w - 14 * s - 28 * s * float(k) - 22 * s;
        FillRound({wx, r.y + 10 * s, 22 * s, 24 * s}, {0.72f, 0.88f, 1, 1}, 5 * s);
    }
    float front = dir > 0 ? r.x + w - 8 * s : r.x + 8 * s;
    Disc({front, r.y + h - 28 * s}, 5 * s, {1, 0.93f, 0.55f, 1});
    // Wheels come after the body because their upper 12 s overlap it.
    for (float wx : {cx - 51 * s, cx + 51 * s}) {
        Disc({wx, baseY - 12 * s}, 14 * s, {0.1f, 0.1f, 0.12f, 1});
        Disc({wx, baseY - 12 * s}, 6 * s, {0.65f, 0.68f, 0.75f, 1});
    }
}

void TarvaneGame::DrawCarIllus(float cx, float baseY, float s, const glm::vec4& body, int dir) {
    float w = 100 * s, h = 34 * s;
    Rect r{cx - w / 2, baseY - 12 * s - h, w, h};
    // dir is a factor here, so it must be 1 or -1: the cab sits 6 s towards the front. Its bottom
    // lies 4 s below the body's top and is hidden because the body is painted later.
    Rect cab{cx - 28 * s + 6 * s * float(dir), r.y - 28 * s + 2 * s, 56 * s, 30 * s};
    glm::vec4 top = Lerp(body, White, 0.2f);
    FillRound({r.x + 3 * s, r.y + 6 * s, w, h}, {0, 0, 0, 0.18f}, 10 * s);
    GradientRound(cab, top, body, 10 * s);
    FillRound({cab.x + 6 * s, cab.y + 5 * s, 44 * s, 20 * s}, {0.72f, 0.88f, 1, 1}, 6 * s);
    GradientRound(r, top, body, 10 * s);
    float front = dir > 0 ? r.x + w - 5 * s : r.x + 5 * s;
    Disc({front, r.y + 12 * s}, 4 * s, {1, 0.93f, 0.55f, 1});
    for (float wx : {cx - 30 * s, cx + 30 * s}) {
        Disc({wx, baseY - 11 * s}, 11 * s, {0.1f, 0.1f, 0.12f, 1});
        Disc({wx, baseY - 11 * s}, 4.5f * s, {0.65f, 0.68f, 0.75f, 1});
    }
}

// Painted from the ground up, with foot as the point on the ground. s scales the figure, while bob
// is a lift in unscaled units. A wave of zero or less leaves the right arm hanging.
void TarvaneGame::DrawPassengerIllus(glm::vec2 foot, float s, const glm::vec4& team, float bob, int variant,
                                     bool gem, float wave) {
    static constexpr glm::vec4 Skins[4] = {
        {1, 0.85f, 0.7f, 1}, {0.85f, 0.62f, 0.45f, 1}, {0.6f, 0.42f, 0.3f, 1}, {0.98f, 0.8f, 0.62f, 1}};
    static constexpr glm::vec4 Hair[4] = {
        {0.25f, 0.16f, 0.1f, 1}, {0.9f, 0.7f, 0.25f, 1}, {0.12f, 0.1f, 0.1f, 1}, {0.6f, 0.25f, 0.12f, 1}};
    Gui& g = Interface();
    float t = float(platform.GetClock().UnscaledTime());
    // The remainder of a negative number is negative in C++, so it is shifted before indexing: -1
    // gives 3, and 5 gives 1.
    int v = ((variant % 4) + 4) % 4;
    float x = foot.x, y = foot.y;
    // Ground shadow and the base in the team colour.
    FillRound({x - 17 * s, y - 4.5f * s, 34 * s, 9 * s}, {0, 0, 0, 0.25f}, 4.5f * s);
    glm::vec4 dark(team.r * 0.5f, team.g * 0.5f, team.b * 0.5f, team.a);
    FillRound({x - 17 * s, y - 7 * s, 34 * s, 11 * s}, dark, 5.5f * s);
    FillRound({x - 15 * s, y - 8 * s, 30 * s, 9 * s}, team, 4.5f * s);
    // Legs, body and head are measured from fy, so bob lifts them together while the shadow and
    // base stay on the ground.
    float fy = y - 8 * s - bob;
    // Legs and shoes.
    const glm::vec4 legs(0.2f, 0.22f, 0.32f, 1), shoes(0.12f, 0.12f, 0.16f, 1);
    FillRound({x - 9 * s, fy - 16 * s, 7 * s, 16 * s}, legs, 3 * s);
    FillRound({x + 2 * s, fy - 16 * s, 7 * s, 16 * s}, legs, 3 * s);
    FillRound({x - 11 * s, fy - 4 * s, 10 * s, 5 * s}, shoes, 2.5f * s);
    FillRound({x + 1 * s, fy - 4 * s, 10 * s, 5 * s}, shoes, 2.5f * s);
    // Body and arms.
    glm::vec4 lifted = Lerp(team, White, 0.12f);
    Rect body{x - 13 * s, fy - 16 * s - 31 * s, 26 * s, 31 * s};
    glm::vec4 arm(team.r * 0.85f, team.g * 0.85f, team.b * 0.85f, team.a);
    FillRound({body.x - 6 * s, body.y + 3 * s, 7 * s, 22 * s}, arm, 3.5f * s);
    glm::vec2 shoulder(body.x + body.w + 2 * s, body.y + 6 * s);
    if (wave > 0) {
        glm::mat3 saved = g.Matrix();
        // The arm is drawn hanging down and turned about the shoulder. A turn of -150 leaves it 30
        // degrees short of straight up; with wave at 1 it swings between -175 and -125. wave
        // scales the swing alone, so even a small value raises the arm.
        g.RotateAround(shoulder, 25 * wave * Sin(9 * t) - 150);
        FillRound({shoulder.x - 3.5f * s, shoulder.y, 7 * s, 20 * s}, arm, 3.5f * s);
        Disc({shoulder.x, shoulder.y + 21 * s}, 4.5f * s, Skins[v]);
        g.SetMatrix(saved);
    } else {
        FillRound({body.x + body.w - 1 * s, body.y + 3 * s, 7 * s, 22 * s}, arm, 3.5f * s);
    }
    // Painted over the arms, whose inner edges reach 1 s under the body and so show no gap.
    GradientRound(body, Lerp(lifted, White, 0.22f), lifted, 9 * s);
    // Head, hair and face.
    glm::vec2 head(x, body.y - 10 * s);
    Disc(head, 11.5f * s, Skins[v]);
    FillRoundCorners({head.x - 11.5f * s, head.y - 12.5f * s, 23 * s, 9 * s}, Hair[v], {10 * s, 10 * s, 2 * s, 2 * s});
    Disc({head.x - 4 * s, head.y + 1 * s}, 1.7f * s, {0.1f, 0.1f, 0.14f, 1});
    Disc({head.x + 4 * s, head.y + 1 * s}, 1.7f * s, {0.1f, 0.1f, 0.14f, 1});
    FillRound({head.x - 3 * s, head.y + 5.5f * s, 6 * s, 2 * s}, {0.55f, 0.2f, 0.2f, 1}, 1 * s);
    if (gem) {
        // Measured from the foot without bob, so the gem hovers on its own. The unwrapped variant
        // shifts the phase, keeping neighbours with different variants out of step.
        glm::vec2 c(x, y - 92 * s + 2.5f * s * Sin(3 * t + float(variant)));
        DrawGlow(c, 16 * s, {team.r, team.g, team.b, 0.8f});
        DrawGemIllus(c, 8.5f * s, team);
    }
}

void TarvaneGame::DrawGemIllus(glm::vec2 c, float size, const glm::vec4& col) {
    Gui& g = Interface();
    // The caller's matrix is kept and put back at the end, so the gem can be drawn inside another
    // transform and the 45 degree turn does not leak into later drawing.
    glm::mat3 saved = g.Matrix();
    g.RotateAround(c, 45);
    float a = 1.24f * size, b = 0.94f * size, h = 0.3f * size;
    // The white square shows round the smaller coloured one as a rim 0.15 of size wide.
    FillRound({c.x - a / 2, c.y - a / 2, a, a}, White, 0.22f * size);
    FillRound({c.x - b / 2, c.y - b / 2, b, b}, col, 0.16f * size);
    // Rotated 45 degrees, the upper left of the diamond lies along -y of the square.
    FillRound({c.x - h / 2 - 0.18f * size, c.y - h / 2 - 0.18f * size, h, h}, {1, 1, 1, 0.45f}, 0.08f * size);
    g.SetMatrix(saved);
}

// r is not turned to match arrowDeg: the caller passes it already lying along the arrow, with 0
// facing right and 90 facing down.
void TarvaneGame::DrawVehicleTop(const Rect& r, const glm::vec4& body, float /*deg*/, float arrowDeg,
                                 std::string_view num) {
    float u = Ui();
    // A threshold well away from zero absorbs rounding, as the cosine of 90 degrees in floats is
    // not exactly 0.
    bool horizontal = std::abs(Cos(arrowDeg * Deg)) > 0.5f;
    float shortSide = std::min(r.w, r.h);
    float len = horizontal ? r.w : r.h;
    float rad = 0.3f * shortSide;
    FillRound({r.x + 3 * u, r.y + 7 * u, r.w, r.h}, {0, 0, 0, 0.3f}, rad);
    // Wheels along the long sides.
    const glm::vec4 wheel(0.08f, 0.09f, 0.12f, 1);
    // Drawn before the body, so that just the outer part of each wheel shows; the extra 4 u is
    // tucked underneath.
    for (float f : {0.2f, 0.78f}) {
        float along = f * len, ww = 0.18f * len, wt = 0.14f * shortSide;
        if (horizontal) {
            FillRound({r.x + along - ww / 2, r.y - wt / 2, ww, wt + 4 * u}, wheel, 3 * u);
            FillRound({r.x + along - ww / 2, r.y + r.h - wt / 2 - 4 * u, ww, wt + 4 * u}, wheel, 3 * u);
        } else {
            FillRound({r.x - wt / 2, r.y + along - ww / 2, wt + 4 * u, ww}, wheel, 3 * u);
            FillRound({r.x + r.w - wt / 2 - 4 * u, r.y + along - ww / 2, wt + 4 * u, ww}, wheel, 3 * u);
        }
    }
    FillRound(r.Grown(2.2f * u), Lerp(body, Black, 0.55f), rad + 2.2f * u);
    GradientRound(r, Lerp(body, White, 0.34f), Lerp(body, Black, 0.08f), rad);
    // Gloss, windows and headlights, by where the front is.
    glm::vec2 c = r.Center();
    // Snapped to an exact unit axis below, because box() builds upright rectangles and a slanted
    // direction would distort their sizes.
    glm::vec2 fwd(Cos(arrowDeg * Deg), Sin(arrowDeg * Deg));
    if (horizontal)
        fwd = {fwd.x > 0 ? 1.0f : -1.0f, 0};
    else
        fwd = {0, fwd.y > 0 ? 1.0f : -1.0f};
    glm::vec2 side(-fwd.y, fwd.x);
    auto box = [&](float a0, float a1, float s0, float s1) {
        // a along the arrow from the centre (fractions of the length), s across (of the short side).
        glm::vec2 p0 = c + fwd * (a0 * len) + side * (s0 * shortSide);
        glm::vec2 p1 = c + fwd * (a1 * len) + side * (s1 * shortSide);
        // Facing left or up, the first corner can lie beyond the second, hence min and abs. With
        // the centre at x 100, a length of 200 and facing left, 0.16 to 0.32 gives 68 and 36: a
        // box at 36, 32 wide.
        return Rect{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
    };
    FillRound(box(-0.42f, 0.42f, -0.36f, -0.22f), {1, 1, 1, 0.38f}, 0.06f * shortSide);
    FillRound(box(0.16f, 0.32f, -0.34f, 0.34f), {0.74f, 0.9f, 1, 0.95f}, 0.08f * shortSide);
    FillRound(box(-0.4f, -0.3f, -0.3f, 0.3f), {0.6f, 0.78f, 0.92f, 0.95f}, 0.06f * shortSide);
    for (float sgn : {-1.0f, 1.0f})
        Disc(c + fwd * (0.46f * len) + side * (sgn * 0.3f * shortSide), 2.8f * u, {1, 0.95f, 0.6f, 1});
    if (!num.empty()) {
        float nr = 0.26f * shortSide;
        Disc(c, nr + 1.5f * u, {0.1f, 0.12f, 0.2f, 0.8f});
        Disc(c, nr, White);
        DrawLabel({c.x - nr, c.y - nr, 2 * nr, 2 * nr}, num, 1.15f * nr, {0.1f, 0.12f, 0.2f, 1});
    }
    // Placed along the snapped direction but turned by arrowDeg itself. It comes last because it
    // overlaps the windscreen.
    DrawArrowTri(c + fwd * (0.28f * len), 0.3f * shortSide, arrowDeg, {1, 1, 1, 0.85f});
}

}  // namespace tarvane
