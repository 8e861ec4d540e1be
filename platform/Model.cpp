// Model: the mesh test of a prefab and its placement into the scene graph.
#include "platform/Model.h"

namespace tarvane {

// Tells whether a model has anything to draw, and builds scene nodes from its list. Instantiate
// walks the list once, with made[i] holding the handle of node i, so parents must come before
// their children.
bool Model::HasMeshes() const {
    for (const ModelNode& n : nodes)
        if (n.mesh && n.mesh->TriangleCount() > 0) return true;
    return false;
}

NodeHandle Instantiate(SceneGraph& scene, const Model& model, NodeHandle parent) {
    NodeHandle top = scene.Create(model.name, parent);
    std::vector<NodeHandle> made;
    made.reserve(model.nodes.size());
    for (const ModelNode& n : model.nodes) {
        // An index that is negative or not made yet falls back to the top node: for node 2, only
        // parents 0 and 1 count.
        NodeHandle p = n.parent >= 0 && size_t(n.parent) < made.size() ? made[size_t(n.parent)] : top;
        NodeHandle h = scene.Create(n.name, p);
        SceneNode* s = scene.Get(h);
        s->localPosition = n.position;
        s->localRotation = n.rotation;
        s->localScale = n.scale;
        if (n.mesh) {
            s->mesh.emplace();
            s->mesh->mesh = n.mesh;
            s->mesh->materials = n.materials;
        }
        made.push_back(h);
    }
    return top;
}

}  // namespace tarvane
