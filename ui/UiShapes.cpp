// UiShapes: the coverage of the interface's procedural textures, baked once on first need.
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Computes the interface's simple shapes as coverage, from 0 for clear to 1 for solid, at a point
// (u, v) of the unit square. BakeUiShape looks a shape up by name and hands its function and size
// to BakeTexture. It keeps no texture itself, so callers hold on to the result, as EnsureGui does.
float RoundedCoverage(float u, float v) {
    float dx = std::max({0.0f, 12.0f - 32.0f * u, 32.0f * u - 20.0f});
    float dy = std::max({0.0f, 12.0f - 32.0f * v, 32.0f * v - 20.0f});
    return dx * dx + dy * dy <= 144.0f ? 1.0f : 0.0f;
}
float CircleCoverage(float u, float v) {
    return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f ? 1.0f : 0.0f;
}
float StarCoverage(float u, float v) {
    // Even-odd crossings of the ten-point outline round (0.5, 0.53).
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        double a = (90.0 + 36.0 * i) * 3.14159265358979323846 / 180.0;
        // Even points are the tips and odd ones the notches; the first lies at 90 degrees.
        float r = i % 2 == 0 ? 0.5f : 0.22f;
        px[i] = 0.5f + r * float(std::cos(a));
        py[i] = 0.53f + r * float(std::sin(a));
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        // The first test passes only for an edge that crosses height v, so the division never
        // meets a zero height.
        if ((py[i] > v) != (py[j] > v) && u < (px[j] - px[i]) * (v - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    }
    return inside ? 1.0f : 0.0f;
}
float GradCoverage(float, float v) {
    return v;
}
float WedgeCoverage(float u, float v) {
    // Widens from u = 0 and fades as it goes: at u = 0.5 it spans v from 0.25 to 0.75 at half
    // coverage.
    return std::abs(v - 0.5f) <= u / 2 && u > 0.02f ? 1.0f - u : 0.0f;
}
float VignetteCoverage(float u, float v) {
    float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
    // Clear within 0.25 of the centre, 0.6 at the middle of an edge and solid in the corners.
    return std::clamp((d - 0.25f) * 2.4f, 0.0f, 1.0f);
}
float TriCoverage(float u, float v) {
    return u > 0.22f && u < 0.88f && std::abs(v - 0.5f) < (0.88f - u) * 0.62f * 0.8f ? 1.0f : 0.0f;
}
float RingCoverage(float u, float v) {
    float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
    return d >= 0.43f && d <= 0.5f ? 1.0f : 0.0f;
}

// A rounded square's outline touching the texture's edges: corner radius 24 of 64 texels, 6 thick,
// so nine slices of it draw an outline a quarter of its corner radius thick.
float OutlineCoverage(float u, float v) {
    // Distances from an inner square of half-width 8; adding the radius of 24 reaches the
    // texture's edge at 32.
    float qx = std::abs(64.0f * u - 32.0f) - 8.0f, qy = std::abs(64.0f * v - 32.0f) - 8.0f;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - 24.0f;
    return d <= 0.0f && d > -6.0f ? 1.0f : 0.0f;
}

}  // namespace

TextureRef TarvaneGame::BakeUiShape(std::string_view name) {
    struct Shape {
        std::string_view name;
        int size;
        float (*coverage)(float, float);
    };
    static constexpr Shape Shapes[] = {
        {"rounded", 32, RoundedCoverage}, {"circle", 64, CircleCoverage}, {"star", 64, StarCoverage},
        {"grad", 64, GradCoverage},       {"wedge", 64, WedgeCoverage},   {"vignette", 64, VignetteCoverage},
        {"tri", 64, TriCoverage},         {"ring", 96, RingCoverage},     {"outline", 64, OutlineCoverage},
    };
    for (const Shape& s : Shapes)
        if (s.name == name) {
            TextureRef t = BakeTexture(s.size, s.coverage);
            t->name = std::string(name);
            return t;
        }
    // An unknown name gives a null texture.
    return nullptr;
}

}  // namespace tarvane
