// MeshBatch: gathering boxes and cones by name and making their nodes.
#include "scene/MeshBatch.h"

namespace tarvane {

MeshBatch::Part& MeshBatch::Find(const std::string& name) {
    for (Part& p : parts)
        if (p.name == name) return p;
    parts.push_back(Part{name, glm::vec4(1.0f), nullptr, {}, true});
    return parts.back();
}

MeshBuilder& MeshBatch::operator()(const std::string& name, const glm::vec4& color) {
    size_t before = parts.size();
    Part& p = Find(name);
    // A grown list means Find has just made the part; one made earlier by With keeps its white.
    if (parts.size() != before) p.color = color;
    return p.mb;
}

MeshBuilder& MeshBatch::Flat(const std::string& name, const glm::vec4& color) {
    MeshBuilder& mb = (*this)(name, color);
    // The flag belongs to the whole name, so boxes added to it through operator() lose their
    // shadow too.
    Find(name).casts = false;
    return mb;
}

MeshBuilder& MeshBatch::With(const std::string& name, MaterialRef material) {
    Part& p = Find(name);
    if (!p.material) p.material = std::move(material);
    return p.mb;
}

void MeshBatch::Flush(TarvaneGame& game, NodeHandle parent, bool castShadows) {
    if (parent.IsNone()) parent = game.root;
    for (Part& p : parts) {
        if (p.mb.Empty()) continue;
        NodeHandle n = game.scene.Create(p.name, parent);
        MeshPart& m = game.ShowMesh(n, p.mb.Build(p.name), p.material ? p.material : game.EnvMat(p.color));
        m.castShadows = castShadows && p.casts;
    }
    // This destroys the builders, so references handed out before Flush must not be used after it;
    // a name used again starts a new mesh and node.
    parts.clear();
}

}  // namespace tarvane
