// Symbols: the shape of each palette colour, its baked mask, and the symbol tags on the seat
// stickers and over the passengers' heads.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/ColorMath.h"

namespace tarvane {

namespace {

bool InCircle(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Even-odd test against a closed polygon.
template <size_t N>
bool InPolygon(float x, float y, const std::array<glm::vec2, N>& p) {
    bool in = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

const std::array<glm::vec2, 10>& StarPoints() {
    static const std::array<glm::vec2, 10> pts = [] {
        std::array<glm::vec2, 10> a{};
        for (size_t i = 0; i < 10; ++i) {
            double ang = double(Pi) / 2 + double(i) * double(Pi) / 5;
            float r = i % 2 == 0 ? 0.45f : 0.2f;
            a[i] = {r * float(std::cos(ang)), r * float(std::sin(ang)) - 0.02f};
        }
        return a;
    }();
    return pts;
}

}  // namespace

float TarvaneGame::SymbolCoverage(Symbol s, float u, float v) {
    // Centred coordinates, y up; every shape fits within 0.45 of the centre.
    const float x = u - 0.5f, y = v - 0.5f;
    switch (s) {
        case Symbol::Circle:
            return InCircle(x, y, 0, 0, 0.26f) ? 1.0f : 0.0f;
        case Symbol::Square: {
            // A square with softly rounded corners.
            float qx = std::abs(x) - 0.25f, qy = std::abs(y) - 0.25f;
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) <= 0.06f ? 1.0f : 0.0f;
        }
        case Symbol::Triangle: {
            static const std::array<glm::vec2, 3> tri{{{0.0f, 0.41f}, {-0.39f, -0.27f}, {0.39f, -0.27f}}};
            return InPolygon(x, y, tri) ? 1.0f : 0.0f;
        }
        case Symbol::Moon:
            // A crescent opening to the upper right.
            return InCircle(x, y, 0, 0, 0.4f) && !InCircle(x, y, 0.17f, 0.13f, 0.33f) ? 1.0f : 0.0f;
        case Symbol::Star:
            return InPolygon(x, y, StarPoints()) ? 1.0f : 0.0f;
        case Symbol::Diamond:
            return std::abs(x) / 0.27f + std::abs(y) / 0.45f <= 1.0f ? 1.0f : 0.0f;
        case Symbol::Heart: {
            // (X^2 + Y^2 - 1)^3 - X^2 Y^3 <= 0, scaled to the square.
            float X = x / 0.345f, Y = (y + 0.05f) / 0.345f;
            float a = X * X + Y * Y - 1;
            return a * a * a - X * X * Y * Y * Y <= 0 ? 1.0f : 0.0f;
        }
        case Symbol::Drop: {
            // A round bottom and a point on top, the sides tangent to the round.
            const float cy = -0.13f, r = 0.27f, tip = 0.44f;
            if (InCircle(x, y, 0, cy, r)) return 1.0f;
            float d = tip - cy;
            float sinA = r / d, tanA = sinA / std::sqrt(1 - sinA * sinA);
            float ty = cy + r * sinA;  // height of the tangent points
            return y >= ty && y <= tip && std::abs(x) <= (tip - y) * tanA ? 1.0f : 0.0f;
        }
        case Symbol::Cross: {
            float ax = std::abs(x), ay = std::abs(y);
            return (ax <= 0.13f && ay <= 0.42f) || (ay <= 0.13f && ax <= 0.42f) ? 1.0f : 0.0f;
        }
    }
    return 0.0f;
}

TarvaneGame::Symbol TarvaneGame::SymbolOf(int color) {
    return PaletteSymbols[size_t(std::clamp(color, 0, int(PaletteSymbols.size()) - 1))];
}

TextureRef TarvaneGame::SymbolTex(Symbol s) {
    static std::array<TextureRef, 9> baked;
    TextureRef& t = baked[size_t(s)];
    if (!t) {
        t = BakeTexture(SymbolTexSize, [s](float u, float v) { return SymbolCoverage(s, u, v); });
        t->name = "Symbol" + std::to_string(int(s));
    }
    return t;
}

bool TarvaneGame::SymbolsSetting() const {
    return platform.Prefs().GetInt(std::string(KeySymbols), 0) != 0;
}

void TarvaneGame::SetSymbolsSetting(bool on) {
    PrefStore& prefs = platform.Prefs();
    prefs.SetInt(std::string(KeySymbols), on ? 1 : 0);
    prefs.Flush();
    SyncSymbols();
}

NodeHandle TarvaneGame::AddSymbolTag(NodeHandle parent, int color, float diameter, glm::vec3 at, bool gold) {
    const Symbol s = SymbolOf(color);
    const glm::vec4 c = PaletteColor(color);
    NodeHandle tag = scene.Create("Symbol", parent);
    scene.Get(tag)->localPosition = at;
    const glm::vec4 rim = gold ? glm::vec4(1.0f, 0.82f, 0.2f, 1.0f) : glm::vec4(1.0f);
    FlatDisc("SymbolRim", tag, diameter, SpriteMat(gold ? "symrimgold" : "symrim", rim), 0);
    FlatDisc("SymbolFill", tag, 0.84f * diameter,
             SpriteMat("symfill" + std::to_string(color), glm::vec4(glm::vec3(c) * 0.62f, 1.0f)), 0.002f);
    // The mark: the sprite material of the fill, with the symbol's mask for its texture.
    const std::string key = "symmark" + std::to_string(int(s));
    MaterialRef mark = Cached(key);
    if (!mark) {
        mark = SpriteMat(key, glm::vec4(1.0f));
        mark->SetMainTexture(SymbolTex(s));
    }
    FlatDisc("SymbolMark", tag, 0.7f * diameter, mark, 0.004f);
    if (SceneNode* n = scene.Get(tag)) n->active = symbolsOn;
    return tag;
}

void TarvaneGame::AddVehicleSymbol(Vehicle& v) {
    if (!scene.Alive(v.num)) return;
    // A badge on the sticker's upper right rim, as the player sees it: the sticker stays flat and
    // turned the same way whatever the vehicle's heading.
    const float d = v.len == 1 ? 0.64f : 0.78f;
    const float tag = v.len == 1 ? 0.6f : 0.7f;
    AddSymbolTag(v.num, v.color, tag, glm::vec3(0.42f * d, 0.3f * d, -0.014f), false);
    if (SceneNode* n = scene.Get(scene.FindChild(v.num, "Symbol"))) n->active = SymbolsSetting() && !v.mystery;
}

namespace {
// Tilted back to face the camera, whatever way the passenger turns or its gem spins.
const glm::quat& SymbolFacing() {
    static const glm::quat Facing =
        glm::angleAxis(glm::radians(TarvaneGame::CamTilt), glm::vec3(1.0f, 0.0f, 0.0f));
    return Facing;
}
}  // namespace

void TarvaneGame::ShowPassengerSymbol(NodeHandle tag, bool on) {
    SceneNode* n = scene.Get(tag);
    if (!n) return;
    n->active = on;
    NodeHandle gem = n->parent;
    for (const char* part : {"GemOutline", "GemColor"})
        if (SceneNode* g = scene.Get(scene.FindChild(gem, part))) g->active = !on;
    if (on) scene.SetWorldRotation(tag, SymbolFacing());
}

void TarvaneGame::AddPassengerSymbol(Passenger& p) {
    if (!scene.Alive(p.gem)) return;
    // In place of the gem, facing the camera; a VIP's tag is larger and rimmed in gold.
    NodeHandle tag = AddSymbolTag(p.gem, p.color, p.vip ? 0.66f : 0.54f, glm::vec3(0.0f), p.vip);
    passengerSymbols.push_back(tag);
    ShowPassengerSymbol(tag, SymbolsSetting());
}

void TarvaneGame::SyncSymbols() {
    const bool on = SymbolsSetting();
    std::erase_if(passengerSymbols, [&](NodeHandle h) { return !scene.Alive(h); });
    // Tags change only with the setting or when fog lifts: walking every vehicle's sticker each
    // frame would cost a lot on a large lot for nothing.
    if (on != symbolsOn || symbolsDirty) {
        symbolsOn = on;
        symbolsDirty = false;
        for (const VehicleRef& v : board.vehicles)
            if (SceneNode* n = scene.Get(scene.FindChild(v->num, "Symbol"))) n->active = on && !v->mystery;
        for (NodeHandle h : passengerSymbols) ShowPassengerSymbol(h, on);
        return;
    }
    // A shown passenger tag keeps facing the camera as its passenger turns and its gem spins.
    if (on)
        for (NodeHandle h : passengerSymbols) scene.SetWorldRotation(h, SymbolFacing());
}

void TarvaneGame::DrawSymbol(int color, glm::vec2 center, float size, const glm::vec4& tint) {
    Interface().DrawImage(SymbolTex(SymbolOf(color)), {center.x - size / 2, center.y - size / 2, size, size},
                          tint);
}

}  // namespace tarvane
