// Props: the optional trees and props of the themes, placed only when their model files are present.
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

// False tells BuildScenery to put a Pine at the spot instead; themes other than desert and winter
// always get that answer.
bool TarvaneGame::SpawnThemeTree(float x, float z, float sc) {
    const char* first = nullptr;
    const char* second = nullptr;
    float h1 = 0, h2 = 0;
    if (themeId == "theme_desert") {
        first = "palm", second = "cactus", h1 = 2.8f, h2 = 2.1f;
    } else if (themeId == "theme_winter") {
        first = "fir", second = "snowman", h1 = 2.6f, h2 = 1.8f;
    } else {
        return false;
    }
    // Both models must load although one is placed, so a theme with a single file present falls
    // back entirely, before levelRng is drawn from.
    if (!LoadMeshy(first) || !LoadMeshy(second)) return false;
    // Chosen by position alone, without a random draw: x = 2, z = -10 gives 14.6 + 31 = 45.6,
    // floored to 45, a multiple of 3, so the second model.
    bool useSecond = int(std::floor(7.3f * std::abs(x) + 3.1f * std::abs(z))) % 3 == 0;
    float yaw = 360.0f * levelRng.Value();
    // The -0.4 matches Ground in Scenery.cpp, the top of the grass; change them together.
    return SpawnProp(useSecond ? second : first, {x, -0.4f, z}, (useSecond ? h2 : h1) * sc, yaw);
}

// When the model does not load, nothing is created; BuildScenery ignores the result for its shop
// and benches, leaving those places empty.
bool TarvaneGame::SpawnProp(const std::string& name, glm::vec3 pos, float height, float yaw) {
    ModelRef model = LoadMeshy(name);
    if (!model) return false;
    NodeHandle prop = SpawnMeshy(name, *model, root, 0, 0, height, 0, 0, PropMat(name));
    SceneNode* n = scene.Get(prop);
    if (!n) return false;
    n->localPosition = pos;
    n->localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    return true;
}

}  // namespace tarvane
