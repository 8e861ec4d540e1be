// ColorMath: the small colour, easing and angle helpers the scene and the interface share.
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace tarvane {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg = Pi / 180.0f;  // radians per degree

inline const glm::vec4 White(1.0f);
inline const glm::vec4 Black(0.0f, 0.0f, 0.0f, 1.0f);

// An opaque colour from its components.
constexpr glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}
// A colour from an RGB vector and an alpha.
constexpr glm::vec4 Rgba(const glm::vec3& c, float a = 1.0f) {
    return {c.r, c.g, c.b, a};
}
// The same colour with its alpha multiplied by a.
inline glm::vec4 Faded(glm::vec4 c, float a) {
    c.a *= a;
    return c;
}
// RGB moved towards black or white by k (0 keeps it, 1 reaches it); alpha kept.
inline glm::vec4 Darken(const glm::vec4& c, float k) {
    return glm::vec4(glm::vec3(c) * (1.0f - k), c.a);
}
inline glm::vec4 Lighten(const glm::vec4& c, float k) {
    return glm::vec4(glm::vec3(c) + (glm::vec3(1.0f) - glm::vec3(c)) * k, c.a);
}
// RGB scaled by f; alpha kept.
inline glm::vec4 ScaledRgb(const glm::vec4& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Straight-line blends of colours and points.
inline glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}
inline glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * t;
}

inline float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}
// Smoothstep of t in [0, 1].
inline float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}
// 0 before a, 1 after b, smooth in between.
inline float Smooth(float a, float b, float t) {
    return Smooth(Clamp01((t - a) / (b - a)));
}

// Float sine and cosine through double, as every animation of the game computes them.
inline float Sin(double x) {
    return float(std::sin(x));
}
inline float Cos(double x) {
    return float(std::cos(x));
}
// a modulo b, never negative for a positive b.
inline float Mod(float a, float b) {
    float m = std::fmod(a, b);
    return m < 0 ? m + b : m;
}

}  // namespace tarvane
