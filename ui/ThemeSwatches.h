// ThemeSwatches: the few colours that stand for each theme in the garage, on its pictures and on
// its turning stage.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string_view>

namespace tarvane {

struct ThemeSwatchColors {
    std::string_view id;
    glm::vec3 grass, asphalt, tile, sky;
    glm::vec3 sun;  // the stage's light: colour times intensity
    bool night;
};

inline constexpr std::array<ThemeSwatchColors, 4> ThemeSwatches{{
    {"theme_day", {0.4f, 0.65f, 0.4f}, {0.25f, 0.27f, 0.31f}, {0.5f, 0.53f, 0.59f}, {0.55f, 0.75f, 1.0f},
     {1.05f, 1.02f, 0.95f}, false},
    {"theme_winter", {0.9f, 0.94f, 0.98f}, {0.3f, 0.33f, 0.38f}, {0.58f, 0.63f, 0.7f}, {0.86f, 0.92f, 0.97f},
     {0.97f, 1.0f, 1.05f}, false},
    {"theme_sunset", {0.47f, 0.58f, 0.3f}, {0.28f, 0.25f, 0.29f}, {0.58f, 0.5f, 0.52f}, {0.96f, 0.6f, 0.42f},
     {1.15f, 0.73f, 0.46f}, false},
    {"theme_night", {0.12f, 0.2f, 0.17f}, {0.1f, 0.11f, 0.15f}, {0.22f, 0.25f, 0.33f}, {0.04f, 0.06f, 0.11f},
     {0.3f, 0.36f, 0.55f}, true},
}};

inline const ThemeSwatchColors* FindThemeSwatch(std::string_view id) {
    for (const ThemeSwatchColors& t : ThemeSwatches)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace tarvane
