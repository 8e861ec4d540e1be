// Toolkit: the baked textures, easing curves, text, filled shapes, controls, the pill and badges.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Supplies the pieces the windows are built from: text, filled shapes, buttons, fields, pills and
// the badges over the level. Controls keep no state of their own: they draw, test the pointer and
// return the result for the caller to store. EnsureGui has to run before text or rounded fills,
// since the drawing code copies its styles and uses its textures, while the gradient ramp is baked
// when first needed. Shrinking labels go through DrawLabel, which also notes their fit while
// recordLabels is on.
glm::vec4 TowardWhite(const glm::vec4& c, float t) {
    return c + (glm::vec4(1.0f) - c) * t;
}

}  // namespace

void TarvaneGame::EnsureGui() {
    // The rounded texture stands for all three, which are baked together. The styles need a flag
    // of their own, having no empty state to test.
    if (!rounded) {
        rounded = BakeUiShape("rounded");
        circleTex = BakeUiShape("circle");
        starTex = BakeUiShape("star");
    }
    if (!textStyleMade) {
        textStyleMade = true;
        textStyle = TextStyle{};
        textStyle.anchor = TextAnchor2D::MiddleCenter;
        textStyle.rich = true;
        textStyle.bold = true;
        textStyle.wrap = false;
        textStyle.color = glm::vec4(1.0f);
        // Copied after the other fields are set, so the two styles differ only in wrapping.
        wrapStyle = textStyle;
        wrapStyle.wrap = true;
    }
}

void TarvaneGame::EnsureRampTextures() {
    // The ramp stands for the wedge and the vignette as well, so code that draws either needs this
    // call first.
    if (gradTex) return;
    gradTex = BakeUiShape("grad");
    wedgeTex = BakeUiShape("wedge");
    vignetteTex = BakeUiShape("vignette");
}

// Rises from 0 past 1 and settles back at 1: t = 0.5 already gives about 1.09. Values of t outside
// 0 to 1 hold the end values.
float TarvaneGame::EaseOutBack(float t) {
    float x = std::clamp(t, 0.0f, 1.0f) - 1.0f;
    return 1.0f + 2.70158f * x * x * x + 1.70158f * x * x;
}

// Fast at first and slow at the end, without overshoot: t = 0.5 gives 0.875.
float TarvaneGame::EaseOutCubic(float t) {
    float a = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return 1.0f - a * a * a;
}

float TarvaneGame::MenuIn(float delay) const {
    // Stays 0 until the delay has passed, then takes 0.4 of the clock to reach 1. The floor at 0
    // catches a rounding error at the start, where the easing's terms cancel out.
    return std::max(0.0f, EaseOutBack((menuClock - delay) / 0.4f));
}

float TarvaneGame::LabelFontSize(float size) {
    // Whole sizes only, at least 8. In the default rounding mode halves go to the even number, so
    // 12.5 becomes 12.
    return std::max(8.0f, float(std::nearbyint(double(size))));
}

std::string TarvaneGame::ScaleSizeTags(std::string_view s, float k) {
    // Rich-text sizes are absolute pixels: "<size=14>" becomes "<size=11>" for k = 0.8.
    std::string out;
    constexpr std::string_view Tag = "<size=";
    size_t i = 0;
    while (i < s.size()) {
        size_t at = s.find(Tag, i);
        if (at == std::string_view::npos) break;
        size_t num = at + Tag.size(), end = num;
        while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.')) ++end;
        // Copies everything up to and including "<size="; the number is written separately and the
        // closing bracket follows with the next stretch of text.
        out.append(s.substr(i, num - i));
        // A tag without a number stays as it was. Either way `i` moves past the tag, so the loop
        // always advances.
        if (end > num) {
            float v = std::strtof(std::string(s.substr(num, end - num)).c_str(), nullptr);
            out += std::to_string(int(LabelFontSize(v * k)));
        }
        i = end;
    }
    out.append(s.substr(std::min(i, s.size())));
    return out;
}

void TarvaneGame::DrawLabel(const Rect& r, std::string_view s, float size, const glm::vec4& c,
                      TextAnchor2D anchor) {
    Gui& g = Interface();
    TextStyle st = textStyle;
    st.size = LabelFontSize(size);
    st.color = c;
    st.anchor = anchor;
    // A label wider than its box shrinks to fit it, keeping some room spare for accented capitals
    // and longer words, down to LabelMinScale of its size.
    std::string scaled;
    // Views either the caller's text or `scaled`, which is declared outside the branch so that it
    // lives until DrawText.
    std::string_view text = s;
    // A box without width is neither measured nor shrunk.
    float width = r.w > 0 ? g.MeasureText(s, st).x : 0;
    const float room = r.w * LabelRoom;
    if (r.w > 0 && width > room) {
        // With a room of 90 and a text 120 wide, k is 0.75. At the lower limit the text may still
        // be wider than the room.
        float k = std::max(LabelMinScale, room / width);
        // Rounded down so that rounding cannot win back width: 21 * 0.75 = 15.75 becomes 15.
        st.size = LabelFontSize(std::floor(st.size * k));
        if (s.find("<size=") != std::string_view::npos) text = scaled = ScaleSizeTags(s, k);
        width = g.MeasureText(text, st).x;
    }
    if (recordLabels) {
        // Where the text lands in its box: the anchor's column and row.
        float h = g.MeasureText(text, st).y;
        // Reads the anchor as three times the row plus the column, so it relies on the order of
        // TextAnchor2D. Value 4 gives column 1, row 1: half the spare space on each side.
        int col = int(anchor) % 3, row = int(anchor) / 3;
        Rect ink{r.x + (r.w - width) * 0.5f * float(col), r.y + (r.h - h) * 0.5f * float(row), width, h};
        labelFits.push_back({r, width, std::string(s), g.ToScreen(ink)});
    }
    g.DrawText(r, text, st);
}

void TarvaneGame::RecordPiece(LayoutPiece piece, const Rect& r) {
    if (recordLabels) drawnPieces.push_back({piece, Interface().ToScreen(r)});
}

// Neither shrinks nor records the text; a long one breaks into lines instead.
void TarvaneGame::DrawWrappedLabel(const Rect& r, std::string_view s, float size, const glm::vec4& c,
                       TextAnchor2D anchor) {
    TextStyle st = wrapStyle;
    st.size = LabelFontSize(size);
    st.color = c;
    st.anchor = anchor;
    Interface().DrawText(r, s, st);
}

void TarvaneGame::DrawPlainLabel(const Rect& r, std::string_view s, float size, const glm::vec4& c,
                           TextAnchor2D anchor, bool wrap) {
    TextStyle st = wrap ? wrapStyle : textStyle;
    // With rich text off, tags in the string show as typed, which suits text that is not meant as
    // markup, such as the toast.
    st.rich = false;
    st.size = LabelFontSize(size);
    st.color = c;
    st.anchor = anchor;
    Interface().DrawText(r, s, st);
}

void TarvaneGame::Fill(const Rect& r, const glm::vec4& c) {
    if (r.w <= 0 || r.h <= 0) return;
    // The rounded texture sliced nine ways: corners of a fixed 12 pixels at any size.
    Gui& g = Interface();
    if (!g.CallsSeen()) return;
    // Capped at half the shorter side so opposite corners cannot overlap: a bar 16 pixels high
    // gets corners of 8.
    float b = std::min({12.0f, r.w * 0.5f, r.h * 0.5f});
    // The corner's share of the texture. It has to match the radius of 12 in 32 that
    // RoundedCoverage draws, or the slices would cut through the curve.
    const float t = 12.0f / 32.0f;
    const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
    const float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
    const float us[4] = {0, t, 1 - t, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            g.DrawImage(rounded, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c,
                        {us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]});
}

void TarvaneGame::FillRound(const Rect& r, const glm::vec4& c, float radius) {
    if (r.w <= 0 || r.h <= 0) return;
    // The cap turns too large a radius into a pill shape.
    Interface().FillRounded(r, c, Corners::All(std::min(radius, 0.5f * std::min(r.w, r.h))));
}

// Passes the radii on without the cap of FillRound, so the caller must choose ones that fit.
void TarvaneGame::FillRoundCorners(const Rect& r, const glm::vec4& c, const Corners& radii) {
    Interface().FillRounded(r, c, radii);
}

void TarvaneGame::GradientRound(const Rect& r, const glm::vec4& top, const glm::vec4& bottom, float radius) {
    if (r.w <= 0 || r.h <= 0) return;
    GradientRoundCorners(r, top, bottom, Corners::All(std::min(radius, 0.5f * std::min(r.w, r.h))));
}

void TarvaneGame::GradientRoundCorners(const Rect& r, const glm::vec4& top, const glm::vec4& bottom, const Corners& radii) {
    if (r.w <= 0 || r.h <= 0) return;
    EnsureRampTextures();
    // The bottom colour goes down first and covers the whole shape; the ramp then lays the top
    // colour over it, fading downwards.
    Interface().FillRounded(r, bottom, radii);
    // The ramp is opaque at its top edge and clear at its bottom one.
    Interface().DrawImage(gradTex, r, top, {0, 0, 1, 1}, radii);
}

void TarvaneGame::Disc(glm::vec2 center, float radius, const glm::vec4& c) {
    if (radius <= 0) return;
    Interface().DrawImage(circleTex, {center.x - radius, center.y - radius, 2 * radius, 2 * radius}, c);
}

void TarvaneGame::StarIcon(glm::vec2 center, float size, const glm::vec4& c) {
    if (size <= 0) return;
    Interface().DrawImage(starTex, {center.x - size / 2, center.y - size / 2, size, size}, c);
}

void TarvaneGame::CoinIcon(glm::vec2 center, float radius) {
    Disc(center, radius, {0.85f, 0.55f, 0.08f, 1});
    Disc(center, 0.86f * radius, {1, 0.8f, 0.22f, 1});
    // Set up and to the left as a highlight. Its far edge reaches about 0.17 + 0.62 = 0.79 of the
    // radius, inside the 0.86 of the face.
    Disc(center - glm::vec2(0.12f * radius), 0.62f * radius, {1, 0.88f, 0.45f, 1});
    DrawLabel({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, "$", 1.25f * radius,
        {0.7f, 0.42f, 0.04f, 1});
}

void TarvaneGame::AddUiRect(const Rect& r) {
    // Kept in screen coordinates, because `r` is in the space of the window being drawn.
    uiRects.push_back(Interface().ToScreen(r).ToScreenRect());
}

bool TarvaneGame::Button(const Rect& r, std::string_view label, const glm::vec4& col, float fontSize) {
    Gui& g = Interface();
    float u = Ui();
    bool hover = g.Hover(r);
    bool pressed = hover && g.PointerHeld();
    float lift = pressed ? 1.5f * u : 5.0f * u;
    float light = hover ? 0.34f : 0.22f;
    float radius = std::min(18.0f * u, 0.3f * r.h);
    // Half as bright as the face and halfway to opaque: an alpha of 0.6 becomes 0.8.
    glm::vec4 slab(col.r * 0.5f, col.g * 0.5f, col.b * 0.5f, col.a + (1.0f - col.a) * 0.5f);
    FillRound({r.x, r.y + 5 * u, r.w, r.h}, slab, radius);
    // At rest the face sits at r.y, 5 units above its slab; pressed, it sinks to 3.5 units below
    // r.y. The click area stays `r` and does not move with it.
    float faceY = r.y + 5 * u - lift;
    GradientRound({r.x, faceY, r.w, r.h}, TowardWhite(col, light), col, radius);
    FillRound({r.x + 6 * u, faceY + 4 * u, r.w - 12 * u, 0.34f * r.h}, {1, 1, 1, 0.14f}, 0.8f * radius);
    if (!label.empty()) {
        DrawLabel({r.x + 1.5f * u, faceY + 2.5f * u, r.w, r.h}, label, fontSize * u, {0, 0, 0, 0.35f});
        DrawLabel({r.x, faceY, r.w, r.h}, label, fontSize * u);
    }
    AddUiRect(r);
    bool clicked = g.Clicked(r);
    if (clicked) GameAudio::Play(Sfx::Click, 1.0f, 1.0f);
    return clicked;
}

bool TarvaneGame::IconButton(const Rect& r, Icon ico, std::string_view label, const glm::vec4& col, float fs) {
    // The empty label makes Button draw only its body, so the icon and text can go on top. The
    // click and its sound are handled there.
    bool clicked = Button(r, "", col, fs);
    const Rect icon{r.x + 0.10f * r.h, r.y + 0.12f * r.h, 0.76f * r.h, 0.76f * r.h};
    DrawIcon(ico, icon, glm::vec4(1.0f));
    RecordPiece(LayoutPiece::ButtonIcon, icon);
    DrawLabel({r.x + 0.90f * r.h, r.y, r.w - 0.95f * r.h, r.h}, label, fs * Ui());
    return clicked;
}

void TarvaneGame::NavButtonFace(const Rect& r, Icon ico, std::string_view label, const glm::vec4& tint) {
    float u = Ui();
    float cx = r.x + r.w / 2;
    Disc({cx, r.y + 0.32f * r.h}, 0.29f * r.h, {tint.r, tint.g, tint.b, 0.24f});
    DrawIcon(ico, {cx - 0.22f * r.h, r.y + 0.10f * r.h, 0.44f * r.h, 0.44f * r.h}, tint);
    DrawLabel({r.x, r.y + 0.58f * r.h, r.w, 0.36f * r.h}, label, 14 * u, {0.88f, 0.9f, 0.96f, 1});
}

bool TarvaneGame::NavButton(const Rect& r, Icon ico, std::string_view label, const glm::vec4& tint, bool dot,
                            bool faceShown) {
    Gui& g = Interface();
    float u = Ui();
    float cx = r.x + r.w / 2;
    if (g.Hover(r)) Fill(r, {1, 1, 1, 0.07f});
    // With faceShown the caller has drawn the face already, and only the hover, the dot and the
    // click are left to do.
    if (!faceShown) NavButtonFace(r, ico, label, tint);
    if (dot) Disc({cx + 0.26f * r.h, r.y + 0.14f * r.h}, 8 * u, {1, 0.25f, 0.25f, 1});
    AddUiRect(r);
    bool clicked = g.Clicked(r);
    if (clicked) GameAudio::Play(Sfx::Click, 1.0f, 1.0f);
    return clicked;
}

bool TarvaneGame::Toggle(const Rect& r, std::string_view label, bool value) {
    float u = Ui();
    DrawLabel({r.x, r.y, r.w - 90 * u, r.h}, label, 22 * u, glm::vec4(1.0f), TextAnchor2D::MiddleLeft);
    bool clicked = Button({r.x + r.w - 80 * u, r.y + 6 * u, 80 * u, r.h - 12 * u}, value ? "SÍ" : "NO",
                       value ? glm::vec4(0.2f, 0.7f, 0.38f, 1) : glm::vec4(0.45f, 0.3f, 0.3f, 1), 18);
    // Nothing is stored here: the caller compares the result with its own value and keeps it.
    return clicked ? !value : value;
}

std::string TarvaneGame::Field(const Rect& r, const std::string& value, std::string_view hint, int max,
                               bool multi) {
    float u = Ui();
    TextStyle st;
    st.size = LabelFontSize(19 * u);
    st.bold = true;
    st.rich = false;
    st.anchor = multi ? TextAnchor2D::UpperLeft : TextAnchor2D::MiddleLeft;
    st.wrap = multi;
    // Drawn first and 2 units larger on each side, so only a rim shows round the field.
    FillRound(r.Grown(2 * u), {0.45f, 0.55f, 1, 0.8f}, 12 * u);
    std::string out =
        Interface().TextField(hint, r, value, max, multi, st, glm::vec4(0.06f, 0.08f, 0.2f, 0.95f));
    // Tests the new text, not the old, so the hint goes in the same frame as the first letter
    // arrives.
    if (out.empty())
        DrawLabel({r.x + 14 * u, r.y, r.w - 28 * u, multi ? 40 * u : r.h}, hint, 17 * u, {0.6f, 0.65f, 0.85f, 1},
            TextAnchor2D::MiddleLeft);
    return out;
}

void TarvaneGame::PillAt(const Rect& r, std::string_view label, std::string_view value,
                         std::optional<Icon> icon) {
    if (r.w <= 0) return;
    GradientRound(r, {0.18f, 0.21f, 0.31f, 0.92f}, {0.07f, 0.08f, 0.12f, 0.92f}, 0.35f * r.h);
    float o = 0;
    if (icon) {
        glm::vec2 c(r.x + r.h / 2, r.y + r.h / 2);
        Disc(c, 0.4f * r.h, {1, 1, 1, 0.14f});
        DrawIcon(*icon, {c.x - r.h / 4, c.y - r.h / 4, r.h / 2, r.h / 2}, {0.85f, 0.9f, 1, 1});
        o = 0.85f * r.h;
    }
    pillText.assign("<color=#9AA3B5>").append(label).append("</color>  ").append(value);
    // Narrow pills get smaller text. With no icon, a height of 40 and a width of 84, the factor is
    // 0.5 + 0.35 = 0.85; from about 2.73 heights of free width it is the full 17 units.
    float size = std::min(1.0f, (r.w - o) / (4.2f * r.h) + 0.35f) * 17 * Ui();
    DrawLabel({r.x + o, r.y, r.w - o, r.h}, pillText, size);
}

// Measures a badge without drawing it. Badge takes its box from here and works out the chip's
// width again, so the font size and chip formula must stay the same in both.
glm::vec2 TarvaneGame::BadgeSize(std::string_view txt, bool chip, float scale, bool compact, int symbol) {
    float u = Ui();
    TextStyle st = textStyle;
    st.size = LabelFontSize(15 * u * scale);
    glm::vec2 tsz = Interface().MeasureText(txt, st);
    float bh = tsz.y + 4 * u * scale;
    float cw = chip ? BadgeChipK(symbol) * bh + 4 * u : 0;
    return {cw + tsz.x + (compact ? 9.0f : 14.0f) * u * scale, bh};
}

Rect TarvaneGame::Badge(glm::vec3 world, std::string_view txt, std::optional<glm::vec4> chip, float scale,
                        std::optional<glm::vec4> bg, bool compact, int symbol, glm::vec2 shift) {
    if (inMenu) return {};
    glm::vec3 s = guiView.WorldToScreen(world);
    // A negative depth is behind the camera. The empty rectangle tells the caller that nothing was
    // drawn.
    if (s.z < 0) return {};
    float u = Ui();
    // The shift is added after projection, so it is in screen units and does not change with
    // distance.
    glm::vec2 anchor = glm::vec2(s.x, s.y) + shift;
    TextStyle st = textStyle;
    st.size = LabelFontSize(15 * u * scale);
    glm::vec2 size = BadgeSize(txt, chip.has_value(), scale, compact, symbol);
    float bw = size.x, bh = size.y;
    const float chipK = BadgeChipK(chip ? symbol : -1);
    float cw = chip ? chipK * bh + 4 * u : 0;
    Rect box{anchor.x - bw / 2, anchor.y - bh / 2, bw, bh};
    Fill(box, bg.value_or(glm::vec4(0.07f, 0.08f, 0.11f, 0.86f)));
    if (chip) {
        float side = chipK * bh;
        Rect chipRect{box.x + 7 * u * scale, anchor.y - side / 2, side, side};
        Interface().DrawImage(rounded, chipRect, *chip);
        if (symbol >= 0) DrawSymbol(symbol, chipRect.Center(), 0.86f * side, {1, 1, 1, 0.96f});
    }
    // Drawn directly, without DrawLabel's shrinking, since the box was measured from this very
    // text.
    Interface().DrawText({box.x + cw, box.y, bw - cw, bh}, txt, st);
    return box;
}

}  // namespace tarvane
