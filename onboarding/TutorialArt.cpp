// TutorialArt: the tutorial's overlay: the spotlight with its breathing brackets, the tapping
// hand, Quibo the mascot and the speech bubble with its typewriter and buttons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"

namespace tarvane {

namespace {
glm::vec2 ScreenPoint(const CameraView& v, glm::vec3 world) {
    glm::vec3 s = v.WorldToScreen(world);
    return {s.x, s.y};
}
// The smallest rectangle holding both points.
Rect Span(glm::vec2 a, glm::vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}
const glm::vec4 BubbleInk{0.12f, 0.15f, 0.26f, 1};
const glm::vec4 BubbleBorder{0.18f, 0.22f, 0.4f, 1};
const glm::vec4 BubbleTopCol{1, 0.99f, 0.94f, 1};
const glm::vec4 BubbleBottomCol{0.95f, 0.93f, 0.86f, 1};
}  // namespace

std::optional<Rect> TarvaneGame::BaysHole() const {
    if (bays.empty() || board.unlocked <= 0) return std::nullopt;
    int last = std::min(board.unlocked, int(bays.size())) - 1;
    glm::vec3 half(BayGap() / 2, 0, 1.6f);
    return Span(ScreenPoint(guiView, BayPos(0) - half), ScreenPoint(guiView, BayPos(last) + half)).Grown(8 * Ui());
}

std::optional<Rect> TarvaneGame::TutorialHole(const Rect& rHint, const Rect& rBay) const {
    float u = Ui();
    const CameraView& v = guiView;
    switch (tutSpot) {
        case TutorialSpot::Queue: {
            int n = std::min(int(queue.size()), QueueVisible());
            if (n <= 0) return std::nullopt;
            glm::vec2 lo = ScreenPoint(v, QueuePos(0)), hi = lo;
            for (int i = 1; i < n; ++i) {
                glm::vec2 p = ScreenPoint(v, QueuePos(i));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            float c = 0.55f * CellPixels();
            return Rect{lo.x - c, lo.y - 1.6f * c, hi.x - lo.x + 2 * c, hi.y - lo.y + 2.3f * c};
        }
        case TutorialSpot::OpenBays:
            return BaysHole();
        case TutorialSpot::HintButton:
            return rHint.Grown(4 * u);
        case TutorialSpot::BayButton:
            return rBay.Grown(4 * u);
        case TutorialSpot::Vehicle: {
            if (!tutVehicle || tutVehicle->cells.empty()) return std::nullopt;
            glm::vec3 lift(0, 0.3f, 0);
            Rect r = Span(ScreenPoint(v, CellPos(tutVehicle->cells.front()) + lift),
                          ScreenPoint(v, CellPos(tutVehicle->cells.back()) + lift));
            return r.Grown(0.62f * CellPixels());
        }
        default:
            return std::nullopt;
    }
}

void TarvaneGame::DrawTutorialOverlay(const Rect& rHint, const Rect& rBay) {
    if (tutText.empty()) return;
    Gui& g = Interface();
    EnsureRampTextures();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    double nowD = platform.GetClock().UnscaledTime();
    float now = float(nowD);

    // 1. The spotlight on what the message is about.
    std::optional<Rect> hole = TutorialHole(rHint, rBay);
    if (hole) DrawSpotlight(*hole, 0.58f);

    // 2. The hand taps at buttons and at the vehicle to send.
    if (hole && (tutSpot == TutorialSpot::HintButton || tutSpot == TutorialSpot::BayButton || tutSpot == TutorialSpot::Vehicle)) {
        glm::vec2 c = hole->Center();
        float bob = std::abs(Sin(4 * now)) * 8 * u;
        float d = std::fmod(now, 1.3f) / 1.3f;
        float press = d > 0.55f && d < 0.9f ? Sin(Pi * (d - 0.55f) / 0.35f) : 0.0f;
        if (tutSpot == TutorialSpot::Vehicle) {
            // From below the vehicle, so the hand never covers the badge above it.
            RecordPiece(LayoutPiece::TutorialHand,
                        DrawHand({c.x + 0.18f * hole->w, c.y + 0.3f * hole->h - bob}, u, press));
        } else if (Portrait()) {
            // A button of the bottom bar: the hand reaches down onto its top edge from above, off
            // its label.
            RecordPiece(LayoutPiece::TutorialHand,
                        DrawHand({c.x + 20 * u, hole->y + 6 * u + bob}, u, press, 164));
        } else {
            // The buttons stack at the left in landscape: the hand comes in from the right.
            // The buttons stack at the left in landscape: the hand comes in from the right, its
            // fingertip just off the button's edge, clear of its label.
            RecordPiece(LayoutPiece::TutorialHand,
                        DrawHand({hole->x + hole->w + 2 * u + bob, c.y}, u, press, -74));
        }
    }

    // 3. The bubble's layout: Quibo on the left, the bubble beside it, just below the lot.
    float pw = std::min(W - 24 * u, 720 * u);
    float px = (W - pw) / 2;
    float bx = px + 92 * u + 18 * u, bw = pw - 92 * u - 18 * u;
    float tw = bw - 40 * u;
    msgStyle = wrapStyle;
    msgStyle.size = LabelFontSize(20 * u);
    msgStyle.color = BubbleInk;
    msgStyle.anchor = TextAnchor2D::MiddleLeft;
    float th = g.MeasureText(tutText, msgStyle, tw).y;
    float bh = th + 28 * u + (tutButton ? 72 * u : 0);
    float cy = guiView.WorldToScreen({float(board.cols - 1) * 0.6f, 0, 5.45f}).y;
    float by = BubbleTop(cy, bh, hudTopPx + 10 * u, H - hudBottomPx - bh - 10 * u);
    by = ClearBubbleTop(by, {bx, 0, bw, bh + SkipBelow * u}, hole);
    Rect bubble{bx, by, bw, bh};
    float bcy = by + bh / 2;

    // 4. Quibo looks at the spotlight, or at its own words when there is none.
    DrawMascot({px, bcy - 46 * u, 92 * u, 80 * u}, hole ? hole->Center() : bubble.Center());

    // 5. The bubble: shadow, border, tail towards Quibo, body.
    FillRound({bx + 3 * u, by + 6 * u, bw, bh}, {0, 0, 0, 0.3f}, 20 * u);
    FillRound(bubble.Grown(3 * u), BubbleBorder, 22 * u);
    glm::mat3 saved = g.Matrix();
    glm::vec2 tail(bx, bcy);
    g.RotateAround(tail, 45);
    FillRound({tail.x - 11 * u, tail.y - 11 * u, 22 * u, 22 * u}, BubbleBorder, 3 * u);
    g.SetMatrix(saved);
    GradientRound(bubble, BubbleTopCol, BubbleBottomCol, 20 * u);
    g.RotateAround(tail, 45);
    FillRound({tail.x - 8 * u, tail.y - 8 * u, 16 * u, 16 * u}, BubbleTopCol, 2 * u);
    g.SetMatrix(saved);
    AddUiRect(bubble);
    // With the skip button under it.
    RecordPiece(LayoutPiece::TutorialBubble, {bx, by, bw, bh + SkipBelow * u});

    // 6. The message types itself out at 60 letters a second.
    if (tutText != tutTypeFor) {
        tutTypeFor = tutText;
        tutTypeStart = nowD;
    }
    int visible = int(std::floor((nowD - tutTypeStart) * 60.0));
    Typewriter(tutText, std::max(0, visible), tutShown);
    g.DrawText({bx + 20 * u, by + 12 * u, tw, th}, tutShown, msgStyle);

    // 7. The confirmation button.
    if (tutButton && Button({bx + (bw - 240 * u) / 2, by + bh - 70 * u, 240 * u, 56 * u}, tutButtonLabel,
                         {0.2f, 0.7f, 0.38f, 1}, 20))
        tutNext = true;

    // 8. Skipping ends the tutorial of all three levels.
    if (Button({bx + bw - 210 * u, by + bh + 10 * u, 210 * u, (SkipBelow - 10) * u}, "OMITIR TUTORIAL",
               {0.35f, 0.38f, 0.5f, 1}, 15)) {
        for (int lvl = 1; lvl <= 3; ++lvl) CompleteTutorial(lvl);
    }

    // 9. The shared message style goes back to centred.
    msgStyle.anchor = TextAnchor2D::MiddleCenter;
}

float TarvaneGame::ClearBubbleTop(float top, Rect block, const std::optional<Rect>& hole) const {
    // The bubble with its skip button keeps off the bays and the spotlight. Between the lot and the
    // bays is its place; where it does not fit there it goes below the bays, over the plaza, so the
    // lot stays in view; only while nothing on the lot is to be tapped may it cover the lot's front
    // rows just above the bays; the top of the play area comes last.
    const float u = Ui(), H = float(guiView.height);
    const float lo = hudTopPx + 10 * u, hi = H - hudBottomPx - 10 * u;
    std::optional<Rect> bays = BaysHole();
    auto clear = [&](float y) {
        Rect r{block.x, y, block.w, block.h};
        auto meets = [&](const std::optional<Rect>& o) {
            return o && r.x < o->x + o->w && o->x < r.x + r.w && r.y < o->y + o->h && o->y < r.y + r.h;
        };
        return y >= lo - 0.5f && y + block.h <= hi + 0.5f && !meets(bays) && !meets(hole);
    };
    if (!bays || clear(top)) return top;
    std::vector<float> tries{bays->y + bays->h};
    if (tutSpot != TutorialSpot::Vehicle) tries.push_back(bays->y - block.h);
    tries.push_back(lo);
    for (float y : tries)
        if (clear(y)) return y;
    return top;
}

Rect TarvaneGame::DrawVeilAround(const Rect& hole, float alpha) {
    Gui& g = Interface();
    float W = float(g.Width()), H = float(g.Height());
    // The hole, kept on the screen and never of negative size.
    float x0 = std::clamp(hole.x, 0.0f, W), y0 = std::clamp(hole.y, 0.0f, H);
    float x1 = std::clamp(hole.x + std::max(0.0f, hole.w), x0, W);
    float y1 = std::clamp(hole.y + std::max(0.0f, hole.h), y0, H);
    glm::vec4 dark(0.02f, 0.04f, 0.1f, alpha);
    g.FillRect({0, 0, W, y0}, dark);
    g.FillRect({0, y1, W, H - y1}, dark);
    g.FillRect({0, y0, x0, y1 - y0}, dark);
    g.FillRect({x1, y0, W - x1, y1 - y0}, dark);
    return {x0, y0, x1 - x0, y1 - y0};
}

void TarvaneGame::DrawSpotlight(const Rect& hole, float alpha) {
    float u = Ui();
    float now = float(platform.GetClock().UnscaledTime());
    Rect h = DrawVeilAround(hole, alpha);
    if (h.w <= 0 || h.h <= 0) return;
    float p = 0.5f + 0.5f * Sin(5 * now);
    for (int i = 1; i <= 3; ++i) {
        float grow = float(20 - 5 * i) * u;
        FillRound(h.Grown(grow), {1, 0.9f, 0.3f, (0.035f + 0.02f * p) * float(i) / 3}, 14 * u + grow);
    }
    OutlineR(h.Grown(3 * u), {1, 0.92f, 0.35f, 0.6f + 0.4f * p}, 12 * u);
    DrawBrackets(h, {1, 1, 1, 0.95f});
    DrawRingPulses(h.Center(), 0.45f * std::min(h.w, h.h), {1, 0.95f, 0.5f, 0.6f}, 2);
}

void TarvaneGame::DrawBrackets(const Rect& r, const glm::vec4& col) {
    float u = Ui();
    float now = float(platform.GetClock().UnscaledTime());
    float push = (4 + 6 * (0.5f + 0.5f * Sin(5 * now))) * u;
    float len = 26 * u, bar = 5 * u;
    float left = r.x - push, right = r.x + r.w + push, top = r.y - push, bottom = r.y + r.h + push;
    for (int corner = 0; corner < 4; ++corner) {
        bool isRight = corner == 1 || corner == 2, isBottom = corner >= 2;
        float cx = isRight ? right : left, cy = isBottom ? bottom : top;
        float hx = isRight ? cx - len : cx, vy = isBottom ? cy - len : cy;
        float hy = isBottom ? cy - bar : cy, vx = isRight ? cx - bar : cx;
        FillRound({hx, hy, len, bar}, col, 2.5f * u);
        FillRound({vx, vy, bar, len}, col, 2.5f * u);
    }
}

Rect TarvaneGame::DrawHand(glm::vec2 tip, float s, float press, float angle) {
    Gui& g = Interface();
    s *= 1 - 0.08f * std::clamp(press, 0.0f, 1.0f);
    glm::mat3 saved = g.Matrix();
    g.RotateAround(tip, angle);
    const Rect box = g.ToScreen({tip.x - 21.5f * s, tip.y - 2.5f * s, 52.5f * s, 84 * s});
    FillRound({tip.x + 10 * s - 22 * s, tip.y + 74 * s - 5.5f * s, 44 * s, 11 * s}, {0, 0, 0, 0.22f}, 5.5f * s);
    // Finger, palm, folded fingers, thumb and cuff, relative to the fingertip.
    const Rect finger{tip.x - 7.5f * s, tip.y, 15 * s, 40 * s};
    const Rect palm{tip.x - 11 * s, tip.y + 30 * s, 42 * s, 36 * s};
    const Rect folded[3] = {{tip.x + 7.5f * s, tip.y + 24 * s, 7 * s, 16 * s},
                            {tip.x + 14.5f * s, tip.y + 26 * s, 7 * s, 16 * s},
                            {tip.x + 21.5f * s, tip.y + 29 * s, 7 * s, 16 * s}};
    const Rect thumb{tip.x - 19 * s, tip.y + 36 * s, 14 * s, 22 * s};
    const Rect cuff{palm.x, palm.y + palm.h - 4 * s, 42 * s, 12 * s};
    const glm::vec4 outline(0.3f, 0.2f, 0.16f, 1), skin(1, 0.89f, 0.76f, 1);
    auto part = [&](const Rect& r, const glm::vec4& c, float radius, bool withOutline) {
        if (withOutline)
            FillRound(r.Grown(2.4f * s), outline, radius + 2.4f * s);
        else
            FillRound(r, c, radius);
    };
    for (int pass = 0; pass < 2; ++pass) {
        bool o = pass == 0;
        part(cuff, {0.93f, 0.76f, 0.62f, 1}, 4 * s, o);
        part(palm, skin, 13 * s, o);
        part(thumb, skin, 7 * s, o);
        for (const Rect& f : folded) part(f, skin, 3.5f * s, o);
        part(finger, skin, 7.5f * s, o);
    }
    // The folded fingers' knuckle lines, and the shine along the pointing finger.
    for (const Rect& f : folded)
        FillRound({f.x + 1.5f * s, f.y + f.h - 3 * s, f.w - 3 * s, 1.6f * s}, {0.85f, 0.66f, 0.55f, 1}, 0.8f * s);
    FillRound({finger.x + 3 * s, finger.y + 4 * s, 4 * s, 24 * s}, {1, 1, 1, 0.5f}, 2 * s);
    g.SetMatrix(saved);
    if (press > 0) {
        DrawRingOnce(tip, 46 * s, press, {1, 1, 1, 0.9f});
        DrawGlow(tip, (press + 0.5f) * 30 * s, {1, 0.95f, 0.5f, (1 - press) * 0.5f});
    }
    return box;
}

void TarvaneGame::DrawMascot(const Rect& r0, glm::vec2 lookAt) {
    float u = Ui();
    float now = float(platform.GetClock().UnscaledTime());
    Rect r = r0;
    r.y -= std::abs(Sin(3 * now)) * 5 * u;
    float x = r.x, y = r.y, w = r.w, h = r.h;
    FillRound({x + 3 * u, y + 8 * u, w, h}, {0, 0, 0, 0.3f}, 18 * u);
    // Wheels first, so the body sits on them.
    for (float f : {0.25f, 0.75f}) {
        glm::vec2 c(x + f * w, y + h + 2 * u - 6 * u);
        Disc(c, 11 * u, {0.12f, 0.12f, 0.16f, 1});
        Disc(c, 4.5f * u, {0.7f, 0.72f, 0.8f, 1});
    }
    GradientRound(r, {1, 0.92f, 0.45f, 1}, {0.98f, 0.72f, 0.12f, 1}, 18 * u);
    FillRound({x + 6 * u, y + 0.1f * h, w - 12 * u, 0.26f * h}, {0.72f, 0.9f, 1, 1}, 9 * u);
    FillRound({x + 12 * u, y + 0.12f * h, 0.3f * w, 0.06f * h}, {1, 1, 1, 0.55f}, 3 * u);
    for (float f : {0.32f, 0.68f}) {
        glm::vec2 eye(x + f * w, y + 0.23f * h);
        Disc(eye, 9.5f * u, {1, 1, 1, 1});
        glm::vec2 d = lookAt - eye;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        glm::vec2 pupil = len > 0.001f ? eye + d * (3.2f * u / len) : eye;
        Disc(pupil, 4.5f * u, {0.1f, 0.12f, 0.2f, 1});
        Disc(pupil - glm::vec2(1.5f * u), 1.4f * u, {1, 1, 1, 0.9f});
    }
    // Rosy cheeks and the smile.
    for (float f : {0.17f, 0.83f}) Disc({x + f * w, y + 0.5f * h}, 6 * u, {1, 0.5f, 0.4f, 0.45f});
    FillRoundCorners({x + w / 2 - 14 * u, y + 0.52f * h - 4 * u, 28 * u, 14 * u}, {0.35f, 0.15f, 0.1f, 1},
           {2 * u, 2 * u, 14 * u, 14 * u});
    FillRoundCorners({x + w / 2 - 7 * u, y + 0.52f * h + 4 * u, 14 * u, 6 * u}, {0.95f, 0.45f, 0.4f, 1},
           {3 * u, 3 * u, 3 * u, 3 * u});
    FillRound({x + 10 * u, y + 0.8f * h, w - 20 * u, 5 * u}, {0.85f, 0.5f, 0.1f, 1}, 2.5f * u);
    for (float f : {0.06f, 0.94f}) Disc({x + f * w, y + 0.7f * h}, 4 * u, {1, 0.97f, 0.75f, 1});
}

void TarvaneGame::OutlineR(const Rect& r, const glm::vec4& c, float radius) {
    if (r.w <= 0 || r.h <= 0) return;
    if (!outlineTex) outlineTex = BakeUiShape("outline");
    Gui& g = Interface();
    // Nine slices of the outline texture: its corners keep their size at any rectangle.
    float b = std::min({radius, r.w * 0.5f, r.h * 0.5f});
    const float t = 24.0f / 64.0f;
    const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
    const float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
    const float us[4] = {0, t, 1 - t, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;
            g.DrawImage(outlineTex, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c,
                        {us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]});
        }
}

}  // namespace tarvane
