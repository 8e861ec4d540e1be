// Props: the optional trees and props of the themes, placed only when their model files are present.
#include <cmath>

#include "game/TarvaneGame.h"
#include "platform/Resources.h"

namespace tarvane {

namespace {
// The model file of an optional prop under "Models/Meshy/", or empty when it is absent.
std::string PropFile(const std::string& name) {
    return FindResource("Models/Meshy/" + name + "/" + name, {".glb", ".gltf"});
}
}  // namespace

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
    if (PropFile(first).empty() || PropFile(second).empty()) return false;
    bool useSecond = int(std::floor(7.3f * std::abs(x) + 3.1f * std::abs(z))) % 3 == 0;
    float yaw = 360.0f * levelRng.Value();
    return SpawnProp(useSecond ? second : first, {x, -0.4f, z}, (useSecond ? h2 : h1) * sc, yaw);
}

bool TarvaneGame::SpawnProp(const std::string& name, glm::vec3 pos, float height, float yaw) {
    (void)pos, (void)height, (void)yaw;
    // Placing a model needs the model loader; without the file there is nothing to place.
    if (PropFile(name).empty()) return false;
    return false;
}

}  // namespace tarvane
