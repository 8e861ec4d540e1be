// Painters: the panel frame, the modal with its backdrop, and the decorative painters that the
// backdrops, menus and panels share.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "platform/ImageFiles.h"
#include "platform/Resources.h"

namespace tarvane {

namespace {
float Now(Platform& p) { return float(p.GetClock().UnscaledTime()); }
}  // namespace

// Paints back to front: shadow, rim, body, pattern, header, bunting, medallion, title and corner
// studs. headerH is taken in pixels, already scaled by the caller, while titleSize is in units and
// scaled here; Modal passes 64 * u and a plain 30.
void TarvaneGame::PanelFrame(const Rect& pr, std::string_view title, const glm::vec4& header, Icon icon,
                             float headerH, float titleSize) {
    Gui& g = Interface();
    float u = Ui();
    float x = pr.x, y = pr.y, w = pr.w, h = pr.h, hh = headerH;
    EnsureRampTextures();
    FillRound({x + 2 * u, y + 12 * u, w, h}, {0, 0, 0, 0.45f}, 24 * u);
    // The rim is 3 units larger on each side, and its radius is 24 + 3, so its curve runs parallel
    // to the body's.
    FillRound(pr.Grown(3 * u), Lerp(header, White, 0.25f), 27 * u);
    GradientRound(pr, Lerp({0.27f, 0.33f, 0.68f, 1}, header, 0.18f), {0.13f, 0.15f, 0.42f, 1}, 24 * u);

    // A faint pattern of dots and stars on the body.
    Rect body{x + 8 * u, y + hh + 6 * u, w - 16 * u, h - hh - 14 * u};
    // A frame no taller than its header plus 14 units has no body left to decorate, so the pattern
    // is skipped.
    if (body.w > 0 && body.h > 0) {
        g.BeginGroup(body);
        int row = 0;
        for (float ry = 8 * u; ry < body.h; ry += 38 * u, ++row) {
            // Odd rows start half a step in, which staggers the marks. col counts half steps of 19
            // units: at u = 1, row 0 has stars at offsets 0, 190 and 380, with four dots between
            // two stars.
            for (float off = 19 * u * float(row % 2); off < body.w; off += 38 * u) {
                int col = int(off / (19 * u));
                glm::vec2 at(10 * u + off, ry);
                if ((row + col) % 5 == 0) StarIcon(at, 9 * u, {1, 1, 1, 0.07f});
                else Disc(at, 2.6f * u, {1, 1, 1, 0.09f});
            }
        }
        g.EndGroup();
    }

    Corners top{24 * u, 24 * u, 0, 0};
    FillRoundCorners({x, y, w, hh}, header, top);
    g.BeginGroup({x, y, w, hh});
    glm::mat3 saved = g.Matrix();
    // The stripes start one header height before the left edge and run as far past the right one,
    // because the tilt moves their ends sideways and would leave bare corners. The group cuts off
    // the excess.
    for (float sx = -hh; sx < w + hh; sx += 46 * u) {
        // RotateAround builds on the current matrix, so each stripe starts again from the saved
        // one; otherwise the tilts would add up.
        g.SetMatrix(saved);
        g.RotateAround({sx, hh / 2}, -35.0f);
        g.FillRect({sx, -hh, 18 * u, 3 * hh}, {1, 1, 1, 0.07f});
    }
    g.SetMatrix(saved);
    g.EndGroup();
    g.DrawImage(gradTex, {x, y, w, hh}, {1, 1, 1, 0.22f}, {0, 0, 1, 1}, top);
    FillRound({x, y + hh - 4 * u, w, 4 * u}, Lerp(header, Black, 0.35f), 0);

    if (!triTex) triTex = BakeUiShape("tri");
    LoadUiTex();
    // LoadUiTex has to run before this test, since it fills passRibbonTex. With the ribbon image
    // present, the pass title gets no bunting: DrawPassPanel hangs the ribbon in the same place.
    bool ribbon = title.find("PASE") != std::string_view::npos && passRibbonTex;
    // The bunting turns about each flag from the frame's own matrix, not the header group's.
    saved = g.Matrix();
    if (!ribbon) {
        for (int i = 0; i < 14; ++i) {
            // Each flag sits in the middle of one of 14 equal slots. On a frame 660 wide a slot is
            // about 47, so the first flag is centred near 23.6.
            float px = x + w * (float(i) + 0.5f) / 14.0f;
            // Sagging at most 6 units, each flag 16 units tall from one unit below: BuntingDrop.
            float py = y + hh + 6 * u * float(std::sin(double(Pi * (float(i) + 0.5f) / 14.0f)));
            g.SetMatrix(saved);
            // The pivot is the centre of the flag drawn below (1 + 8 units under py), so the half
            // turn flips the triangle without moving it.
            g.RotateAround({px, py + 9 * u}, 180.0f);
            g.DrawImage(triTex, {px - 8 * u, py + u, 16 * u, 16 * u}, FxColors[size_t(i % 7)]);
        }
        g.SetMatrix(saved);
    }

    glm::vec2 med(x + 44 * u, y + hh / 2);
    Disc(med, 0.4f * hh, Lerp(header, Black, 0.35f));
    Disc(med, 0.34f * hh, Lerp(header, White, 0.3f));
    float side = 0.52f * hh;
    DrawIcon(icon, {med.x - side / 2, med.y - side / 2, side, side}, White);

    DrawLabel({x + 2 * u, y + 3 * u, w, hh}, title, titleSize * u, {0, 0, 0, 0.35f});
    DrawLabel({x, y, w, hh}, title, titleSize * u);

    for (float rx : {x + 14 * u, x + w - 14 * u}) {
        Disc({rx, y + h - 14 * u}, 6 * u, Lerp(header, White, 0.5f));
        Disc({rx, y + h - 14 * u}, 3 * u, Lerp(header, Black, 0.4f));
    }
}

// Draws the backdrop at full size, then saves the matrix and scales the window about its centre.
// The returned rectangle is the unscaled one: callers lay out at final size and the matrix shrinks
// or grows it all. The backdrop fades in over 0.2 of modalClock and the pop takes 0.32.
Rect TarvaneGame::Modal(std::string_view title, float height, const glm::vec4& header) {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    DrawModalBackdrop(std::clamp(modalClock / 0.2f, 0.0f, 1.0f), header, true);
    float w = std::min(660 * u, W - 24 * u);
    // Must be read before ScaleAround, as EndModal puts this matrix back. One slot means one open
    // modal: a second call before EndModal would store the scaled matrix here.
    modalOldMatrix = g.Matrix();
    modalActive = true;
    // The floor keeps the scale above zero, where the matrix would flatten everything to a point
    // and have no inverse.
    float p = std::max(0.05f, EaseOutBack(modalClock / 0.32f));
    // The window is centred between the safe insets with 12 units spare at top and bottom. With H
    // = 1280, u = 1, no insets and height 640, avail is 1256 and y is 308 + 12 = 320. A taller
    // request is cut to avail, so callers must lay out from the returned height.
    float avail = H - SafeTop() - SafeBottom() - 24 * u;
    float ph = std::min(height * u, avail);
    float x = (W - w) / 2, y = (avail - ph) / 2 + SafeTop() + 12 * u;
    g.ScaleAround({x + w / 2, y + ph / 2}, p);
    auto has = [&](std::string_view s) { return title.find(s) != std::string_view::npos; };
    // The icon follows from a case-sensitive piece of the title, the first match winning, so
    // rewording a title can change its icon to the Settings one.
    Icon icon = has("MISION") ? Icon::Mission
               : has("PASE")  ? Icon::Pass
               : has("GARAJE") ? Icon::Garage
               : has("MAPA")  ? Icon::Map
                              : Icon::Settings;
    PanelFrame({x, y, w, ph}, title, header, icon, 64 * u, 30);
    return {x, y, w, ph};
}

// The flag makes a call without an open modal, or a second call, do nothing, so a stale matrix is
// not put back.
void TarvaneGame::EndModal() {
    if (!modalActive) return;
    Interface().SetMatrix(modalOldMatrix);
    modalActive = false;
}

// Covers the screen with the window image under a theme tint, or, without that image, with a
// gradient, rays and a sliding skyline. Floaters, confetti and vignette then go over either one.
// fade multiplies every layer's alpha, so the whole backdrop appears together.
void TarvaneGame::DrawModalBackdrop(float fade, const glm::vec4& theme, bool festive) {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    float t = Now(platform);
    EnsureRampTextures();
    LoadUiTex();
    if (uiBgTex) {
        DrawCover({0, 0, W, H}, uiBgTex, {1, 1, 1, fade});
        g.FillRect({0, 0, W, H}, {theme.r, theme.g, theme.b, 0.22f * fade});
    } else {
        glm::vec4 top = Lerp(theme, White, 0.5f), bottom = Lerp(theme, {0.3f, 0.25f, 0.85f, 1}, 0.55f);
        top.a = bottom.a = 0.95f * fade;
        GradientRound({0, 0, W, H}, top, bottom, 0);
        if (festive) DrawRays({W / 2, 0.3f * H}, 0.8f * std::max(W, H), 6 * t, {1, 1, 0.9f, 0.2f * fade}, 16);
        // bottom.a was overwritten with the fade value above, so the alpha the colour mix would
        // have had is worked out again from the theme. An opaque theme gives a = 1 and a skyline
        // alpha of exactly fade.
        float a = theme.a + (1 - theme.a) * 0.55f;
        glm::vec4 sky(bottom.r * 0.85f, bottom.g * 0.85f, bottom.b * 0.85f, fade * (a + (1 - a) * 0.15f));
        DrawSkyline(W, 0.97f * H, 21, sky, 90 * u, 230 * u, true, 5 * u * t);
    }
    glm::mat3 saved = g.Matrix();
    if (festive) DrawFloaters({0, 0, W, H}, t, 26, {1, 0.96f, 0.6f, 0.75f * fade}, 9);
    for (int i = 0; festive && i < 14; ++i) {
        // Reseeding from i gives each piece the same random numbers every frame, so its path
        // depends on the clock alone and nothing is stored. Adding or reordering draws changes
        // every path.
        Rng r(7 + 53 * i);
        float a = float(r.NextDouble()), b = float(r.NextDouble()), c = float(r.NextDouble());
        float speed = 0.04f + 0.05f * b;
        float q = std::fmod(t * speed + c, 1.0f);
        // q runs from 0 to 1 and the piece climbs from the bottom edge to a tenth of the height
        // above the top, so it is out of sight when q wraps.
        glm::vec2 p(W * a, H * (1 - 1.1f * q));
        g.SetMatrix(saved);
        g.RotateAround(p, 90 * t + 40 * float(i));
        glm::vec4 col = FxColors[size_t(i % 7)];
        col.a = 0.8f * fade;
        g.FillRect({p.x - 6 * u, p.y - 3.5f * u, 12 * u, 7 * u}, col);
    }
    g.SetMatrix(saved);
    DrawVignette({0, 0, W, H}, {0.1f, 0, 0.2f, 0.25f * fade});
}

void TarvaneGame::LoadUiTex() {
    if (uiTexLoaded) return;
    // Set before loading, so a missing image is looked for once and not every frame. Its texture
    // stays null, and the painters test for that.
    uiTexLoaded = true;
    auto load = [](const char* path) -> TextureRef {
        std::string file = FindResource(path, {".png", ".jpg"});
        return file.empty() ? nullptr : LoadImageFile(file);
    };
    uiBgTex = load("UI/ui_bg_window");
    chestClosedTex = load("UI/ui_chest_closed");
    chestOpenTex = load("UI/ui_chest_open");
    passRibbonTex = load("UI/ui_pass_header");
}

// Fills r without distortion by cropping the longer side of the texture evenly. For r of 100 by
// 200 and a square texture, ra / ta is 0.5 and uv takes the middle half, from 0.25 to 0.75. The
// early return also keeps zero sizes out of the divisions.
void TarvaneGame::DrawCover(const Rect& r, const TextureRef& tex, const glm::vec4& tint) {
    if (!tex || tex->width <= 0 || tex->height <= 0 || r.h <= 0) return;
    float ra = r.w / r.h, ta = float(tex->width) / float(tex->height);
    Rect uv = ra <= ta ? Rect{(1 - ra / ta) / 2, 0, ra / ta, 1} : Rect{0, (1 - ta / ra) / 2, 1, ta / ra};
    Interface().DrawImage(tex, r, tint, uv);
}

void TarvaneGame::DrawRays(glm::vec2 c, float len, float deg, const glm::vec4& col, int n, int onStill) {
    EnsureRampTextures();
    // The ray fades out over four fifths of len: its faint tail cost a third of its pixels.
    constexpr float Reach = 0.8f;
    Gui::RayFan fan;
    fan.centre = c;
    fan.length = Reach * len;
    fan.spread = 0.32f;
    fan.degrees = deg;
    fan.count = n;
    fan.color = col;
    Interface().DrawRayFan(wedgeTex, fan, onStill);
}

// Sixteen towers are drawn from the seed, so the same seed and scale give the same row on every
// call. period is the length of one row with its gaps, and scroll slides it left; since the next
// row is identical, the jump back by one period can't be seen.
void TarvaneGame::DrawSkyline(float w, float baseY, int seed, const glm::vec4& c, float hMin, float hMax, bool lit,
                              float scroll) {
    float u = Ui();
    std::array<float, 16> bw{}, bh{};
    Rng r(seed);
    float period = 0;
    for (int i = 0; i < 16; ++i) {
        bw[size_t(i)] = (46 + 42 * float(r.NextDouble())) * u;
        bh[size_t(i)] = hMin + (hMax - hMin) * float(r.NextDouble());
        period += bw[size_t(i)] + 5 * u;
    }
    // A period of zero, as when the scale is 0, would leave the repeat loop below without any
    // advance.
    if (period <= 0) return;
    glm::vec4 cap = Lerp(c, White, 0.18f);
    cap.a = c.a;
    // The row repeats until the whole width is covered, however wide the screen.
    for (float start = -std::fmod(scroll, period); start < w; start += period) {
        float bx = start;
        for (int j = 0; j < 16; ++j) {
            float wj = bw[size_t(j)], hj = bh[size_t(j)];
            // Towers off the screen are not painted, but bx still moves past them below, or the
            // rest would shift.
            if (bx + wj > 0 && bx < w) {
                FillRound({bx, baseY - hj, wj, hj + 4}, c, 5 * u);
                FillRound({bx, baseY - hj, wj, 8 * u}, cap, 4 * u);
                if (lit) {
                    for (float wy = baseY - hj + 20 * u; wy < baseY - 14 * u; wy += 22 * u)
                        for (float wx = bx + 8 * u; wx < bx + wj - 12 * u; wx += 16 * u) {
                            bool on = std::sin(double(0.37f * wy + 0.9f * wx + float(j))) > 0.1;
                            glm::vec4 wc = on ? glm::vec4(1, 0.93f, 0.62f, 0.9f) : glm::vec4(1, 1, 1, 0.25f);
                            wc.a *= c.a;
                            FillRound({wx, wy, 7 * u, 10 * u}, wc, 2 * u);
                        }
                }
            }
            bx += wj + 5 * u;
        }
    }
}

// Each floater is rebuilt from its own seed on every call, so no state is kept between frames. Its
// alpha follows a half sine over the climb: zero at the bottom and the top, full tint halfway,
// which hides the jump when q wraps.
void TarvaneGame::DrawFloaters(const Rect& area, float t, int n, const glm::vec4& tint, int seed) {
    float u = Ui();
    for (int i = 0; i < n; ++i) {
        Rng r(seed * 1009 + i * 7919);
        float a = float(r.NextDouble()), b = float(r.NextDouble()), c = float(r.NextDouble()),
              d = float(r.NextDouble());
        float q = std::fmod((0.025f + 0.035f * c) * t + b, 1.0f);
        float x = area.x + area.w * a + 12 * u * float(std::sin(double(0.8f * t + 6 * b)));
        float y = area.y + area.h * (1 - q);
        float alpha = tint.a * float(std::sin(double(Pi * q)));
        float size = (6 + 12 * d) * u;
        glm::vec4 col(tint.r, tint.g, tint.b, alpha);
        if (i % 3 == 0) StarIcon({x, y}, 1.8f * size, col);
        else Disc({x, y}, size / 2, col);
    }
}

void TarvaneGame::DrawVignette(const Rect& r, const glm::vec4& col) {
    EnsureRampTextures();
    Interface().DrawImage(vignetteTex, r, col);
}

void TarvaneGame::DrawShine(const Rect& r) {
    float u = Ui();
    // q counts to 1.7 but the band crosses only while it is at most 1, so the remaining 0.7 of
    // each cycle is a pause. The band travels from 40 units before the left edge to 40 past the
    // right.
    float q = std::fmod(0.45f * Now(platform), 1.7f);
    if (q > 1) return;
    Gui& g = Interface();
    g.BeginGroup(r);
    glm::mat3 saved = g.Matrix();
    float x = -40 * u + q * (r.w + 80 * u);
    g.RotateAround({x, r.h / 2}, -20.0f);
    g.FillRect({x, -r.h, 26 * u, 3 * r.h}, {1, 1, 1, 0.26f});
    g.FillRect({x + 34 * u, -r.h, 10 * u, 3 * r.h}, {1, 1, 1, 0.16f});
    g.SetMatrix(saved);
    g.EndGroup();
}

void TarvaneGame::DrawGlow(glm::vec2 c, float r, const glm::vec4& col) {
    // Seven discs shrink from r to r / 7 and overlap, so the centre is the brightest. With col.a =
    // 1 and ordinary blending, the centre reaches 1 - 0.91^7, about 0.48.
    for (int i = 0; i < 7; ++i) Disc(c, r * (1 - float(i) / 7.0f), {col.r, col.g, col.b, 0.09f * col.a});
}

void TarvaneGame::DrawSparkle(glm::vec2 c, float size, const glm::vec4& col, float phase) {
    float t = Now(platform);
    // The size swings between 0.35 and 1 times the one given; different phases keep neighbouring
    // sparkles out of step.
    float s = size * (0.35f + 0.65f * (0.5f + 0.5f * float(std::sin(double(4 * t + phase)))));
    if (s < 1) return;
    FillRound({c.x - s / 2, c.y - 0.075f * s, s, 0.15f * s}, col, 0.075f * s);
    FillRound({c.x - 0.075f * s, c.y - s / 2, 0.15f * s, s}, col, 0.075f * s);
    Disc(c, 0.16f * s, {1, 1, 1, col.a});
}

// k is the progress of one pulse and belongs in 0 to 1: the radius grows from a quarter of maxR to
// all of it while the alpha falls to zero. The caller keeps the timing.
void TarvaneGame::DrawRingOnce(glm::vec2 c, float maxR, float k, const glm::vec4& col) {
    if (!circRingTex) circRingTex = BakeUiShape("ring");
    float r = (0.25f + 0.75f * k) * maxR;
    Interface().DrawImage(circRingTex, {c.x - r, c.y - r, 2 * r, 2 * r}, {col.r, col.g, col.b, (1 - k) * col.a});
}

void TarvaneGame::DrawArrowTri(glm::vec2 c, float size, float deg, const glm::vec4& col) {
    if (!triTex) triTex = BakeUiShape("tri");
    Gui& g = Interface();
    glm::mat3 saved = g.Matrix();
    g.RotateAround(c, deg);
    g.DrawImage(triTex, {c.x - size / 2, c.y - size / 2, size, size}, col);
    g.SetMatrix(saved);
}

float TarvaneGame::ChipWidth(std::string_view text) const {
    // An estimate from the number of characters, not bytes, so accented letters count once. Ten
    // characters give 136 units.
    return (11.0f * float(Utf8Length(text)) + 26.0f) * Ui();
}

void TarvaneGame::DrawChip(glm::vec2 c, std::string_view text, const glm::vec4& bg, float pop) {
    if (pop <= 0.02f) return;
    float u = Ui();
    // The chip grows about its centre, and EaseOutBack carries it a little past full size before
    // it settles. ChipWidth already includes the interface scale, so the width below is multiplied
    // by s alone.
    float s = std::max(0.05f, EaseOutBack(pop));
    float w = s * ChipWidth(text), h = s * 34 * u;
    Rect r{c.x - w / 2, c.y - h / 2, w, h};
    FillRound({r.x + 2 * u, r.y + 4 * u, w, h}, {0, 0, 0, 0.3f}, h / 2);
    GradientRound(r, Lerp(bg, White, 0.25f), bg, h / 2);
    // The words show once the chip is nearly grown: the smallest font would overflow a seed of it.
    if (s > 0.6f) DrawLabel(r, text, 17 * s * u);
}

}  // namespace tarvane
