// SceneView: a second picture of the scene graph for the interface to place: one subtree seen by
// its own camera and lit by its own lights, drawn into a rectangle of the GUI pass.
#pragma once

#include <glm/glm.hpp>

#include "platform/SceneGraph.h"

namespace tarvane {

struct SceneView {
    // The subtree drawn. It may be inactive, which keeps it out of the main picture; its first
    // directional light is its sun (none: no sun), its point lights light it alone.
    NodeHandle root;
    NodeHandle camera;  // a node with a CameraPart, usually below root
    Ambient ambient;
    // The rectangle's background; alpha 0 leaves what the interface drew beneath.
    glm::vec4 clearColor{0.0f};
};

}  // namespace tarvane
