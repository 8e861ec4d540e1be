// Model: a prefab of named nodes with meshes and named material slots, placed into the scene
// graph as many times as wanted; built by code or read from a glTF/GLB file.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/Render.h"
#include "platform/SceneGraph.h"

namespace tarvane {

struct ModelNode {
    std::string name;
    int parent = -1;  // index of an earlier node, or -1 for the model's top
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    MeshRef mesh;                        // null for a node that only groups others
    std::vector<MaterialRef> materials;  // one per submesh; each slot's name says what it paints
};

struct Model {
    std::string name;
    std::vector<ModelNode> nodes;  // parents before their children
    // True when some node draws a mesh with at least one triangle.
    bool HasMeshes() const;
};
using ModelRef = std::shared_ptr<const Model>;

// Places the model under parent: a node named after the model at the parent's origin, holding the
// model's nodes. Meshes and materials are shared with the model, not copied.
NodeHandle Instantiate(SceneGraph& scene, const Model& model, NodeHandle parent);

// A glTF (.gltf) or binary glTF (.glb) file as a model of its default scene. Every accessor,
// index, position and picture is checked; a file that breaks any rule, or that draws nothing, is
// refused with the reason in `error` (null result). Files the model refers to must lie beside it.
ModelRef LoadModelFile(const std::string& path, std::string* error = nullptr);

}  // namespace tarvane
