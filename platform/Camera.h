// Camera: the view of a camera node on a screen, projection of world points, rays from screen
// points, and the ray pick against box colliders.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "platform/SceneGraph.h"

namespace tarvane {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// A camera node seen on a screen of width x height pixels. Screen points are pixels with the
// origin at the top left, as the pointer and the interface count them.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};  // projection * view, multiplied once per view, not per point
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    int width = 1, height = 1;

    // x, y in pixels from the top left; z is the distance in front of the camera along forward.
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    Ray ScreenRay(glm::vec2 pixel) const;
    float Aspect() const { return float(width) / float(height > 0 ? height : 1); }
};

// The view of the camera node (looking along its +z, +y up), or an identity view when the node
// has no camera part.
CameraView ViewOf(const SceneGraph& scene, NodeHandle camera, int width, int height);

// A camera's view kept while its world position and rotation, its lens and the screen stay the
// same, bit for bit: a frame asks for it several times, and each view costs an inverse and
// products of matrices.
class KeptView {
  public:
    const CameraView& Of(const SceneGraph& scene, NodeHandle camera, int width, int height);

  private:
    CameraView view;
    bool valid = false;
    NodeHandle camera;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    CameraPart lens;
};

struct PickHit {
    NodeHandle node;
    float distance = 0;  // world units along the ray
    glm::vec3 point{0.0f};
};

// The nearest box collider the ray hits, among nodes active in the hierarchy, each tested under
// its node's full world transform.
std::optional<PickHit> Pick(const SceneGraph& scene, const Ray& ray, float maxDistance = 1e30f);

}  // namespace tarvane
