// Textures: the procedural texture baker and the baked disc, blob shadow and hint ring textures.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

TextureRef TarvaneGame::BakeTexture(int n, const std::function<float(float, float)>& coverage) {
    auto tex = std::make_shared<Texture>();
    n = std::max(n, 1);
    tex->width = tex->height = n;
    tex->linear = true;
    tex->repeat = false;
    tex->rgba.assign(size_t(n) * size_t(n) * 4, 255);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Nine samples per texel soften every edge.
            float sum = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx)
                    sum += std::clamp(coverage(((float(sx) + 0.5f) / 3.0f + float(x)) / float(n),
                                               ((float(sy) + 0.5f) / 3.0f + float(y)) / float(n)),
                                      0.0f, 1.0f);
            // y counts from the bottom; the texture's row 0 is its top.
            size_t at = (size_t(n - 1 - y) * size_t(n) + size_t(x)) * 4;
            tex->rgba[at + 3] = uint8_t(std::nearbyint(double(sum / 9.0f) * 255.0));
        }
    }
    return tex;
}

TextureRef TarvaneGame::DiscTex() {
    static const TextureRef tex = [] {
        TextureRef t = BakeTexture(64, [](float u, float v) {
            return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f ? 1.0f : 0.0f;
        });
        t->name = "Disc";
        return t;
    }();
    return tex;
}

TextureRef TarvaneGame::ShadowTex() {
    static const TextureRef tex = [] {
        TextureRef t = BakeTexture(32, [](float u, float v) {
            float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
            return std::clamp(1.0f - 2.0f * d, 0.0f, 1.0f) * 0.9f;
        });
        t->name = "Shadow";
        return t;
    }();
    return tex;
}

TextureRef TarvaneGame::RingTex() {
    static const TextureRef tex = [] {
        // The outline of a rounded square: half-size 0.28, corner radius 0.12, line half-width 0.045.
        TextureRef t = BakeTexture(64, [](float u, float v) {
            float qx = std::abs(u - 0.5f) - 0.28f, qy = std::abs(v - 0.5f) - 0.28f;
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - 0.12f;
            return std::abs(d) < 0.045f ? 1.0f : 0.0f;
        });
        t->name = "Ring";
        return t;
    }();
    return tex;
}

}  // namespace tarvane
