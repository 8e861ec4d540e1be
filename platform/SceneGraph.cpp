// SceneGraph: node slots with generations, parenting and world transforms.
#include "platform/SceneGraph.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/SameBits.h"

namespace tarvane {

// Keeps a forest of nodes in reusable slots and works out world transforms on demand. Handles pair
// a slot index with a generation, which Get checks. Callers write transform fields directly;
// matrix reads notice by comparing them with a cached copy, and a shared rising stamp shows which
// cached world matrices are older than a change on their path to the root. Create can grow the
// slots and move the nodes, so a node pointer must not be kept across it.
NodeHandle SceneGraph::Create(std::string name, NodeHandle parent) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = uint32_t(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.used = true;
    slot.node = SceneNode{};
    slot.node.name = std::move(name);
    slot.cache = MatrixCache{};
    MarkChanged(index);
    NodeHandle handle{index, slot.generation};
    ++liveCount;
    if (SceneNode* p = Get(parent)) {
        slot.node.parent = parent;
        p->children.push_back(handle);
    } else {
        roots.push_back(handle);
    }
    return handle;
}

// The node must be alive. One without a live parent is listed in roots, and the erase keeps the
// other siblings in order, which tree order depends on.
void SceneGraph::Unlink(NodeHandle node) {
    SceneNode* n = Get(node);
    std::vector<NodeHandle>& siblings = Get(n->parent) ? Get(n->parent)->children : roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    n->parent = {};
}

void SceneGraph::DestroyTree(NodeHandle node) {
    SceneNode* n = Get(node);
    // Moved out first because clearing the slot empties the node. The children need no Unlink,
    // since the list naming them goes with this node.
    std::vector<NodeHandle> children = std::move(n->children);
    for (NodeHandle child : children) DestroyTree(child);
    Slot& slot = slots[node.index];
    slot.used = false;
    slot.node = SceneNode{};
    // Makes old handles fail in Get even after the slot is reused: generation 1 no longer matches
    // once this is 2.
    ++slot.generation;
    freeSlots.push_back(node.index);
    --liveCount;
}

void SceneGraph::Destroy(NodeHandle node) {
    if (!Get(node)) return;
    Unlink(node);
    DestroyTree(node);
}

// Takes one name off the path per round and enters the first child that has it, without going back
// to try a later child of the same name. "Visual/Hit" finds Visual, then Hit below it. An empty
// path gives none.
NodeHandle SceneGraph::FindChild(NodeHandle parent, std::string_view path) const {
    NodeHandle current = parent;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const SceneNode* n = Get(current);
        if (!n) return {};
        NodeHandle next;
        for (NodeHandle child : n->children) {
            if (Get(child)->name == name) {
                next = child;
                break;
            }
        }
        if (next.IsNone()) return {};
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current == parent ? NodeHandle{} : current;
}

NodeHandle SceneGraph::FindRoot(std::string_view name) const {
    for (NodeHandle root : roots)
        if (Get(root)->name == name) return root;
    return {};
}

const glm::mat4& SceneGraph::CachedLocal(const Slot& slot) const {
    const SceneNode& n = slot.node;
    MatrixCache& c = slot.cache;
    if (!LocalStillValid(slot)) {
        c.position = n.localPosition;
        c.rotation = n.localRotation;
        c.scale = n.localScale;
        c.local = glm::scale(glm::translate(glm::mat4(1.0f), n.localPosition) * glm::mat4_cast(n.localRotation),
                             n.localScale);
        c.localValid = true;
        // Puts this change above every world matrix cached so far, so those of the node and its
        // descendants fail WorldStillValid.
        c.changed = ++stamp;
    }
    return c.local;
}

glm::mat4 SceneGraph::LocalMatrix(NodeHandle node) const {
    if (!Get(node)) return glm::mat4(1.0f);
    return CachedLocal(slots[node.index]);
}

bool SceneGraph::WorldStillValid(const Slot& self) const {
    // Still good while neither the node nor an ancestor has changed since it was computed.
    bool valid = self.cache.worldAt != 0;
    for (const Slot* s = &self; valid && s;) {
        // Called for its effect: it spots fields written since the last look and raises the stamp.
        // For a world matrix made at stamp 7, a parent moved since then gets 8, and 8 <= 7 fails.
        CachedLocal(*s);
        valid = s->cache.changed <= self.cache.worldAt;
        s = Get(s->node.parent) ? &slots[s->node.parent.index] : nullptr;
    }
    return valid;
}

glm::mat4 SceneGraph::WorldMatrix(NodeHandle node) const {
    if (!Get(node)) return glm::mat4(1.0f);
    const Slot& self = slots[node.index];
    if (WorldStillValid(self)) return self.cache.world;
    // Multiplied from the node up, in the order the matrices have always been combined.
    glm::mat4 m = CachedLocal(self);
    for (const SceneNode* n = &self.node; Get(n->parent); n = Get(n->parent))
        m = CachedLocal(slots[n->parent.index]) * m;
    self.cache.world = m;
    // Read after the loop has refreshed every local matrix on the path; an earlier value could lie
    // below one of their stamps and make this matrix look stale.
    self.cache.worldAt = stamp;
    return m;
}

glm::vec4 SceneGraph::LocalColumn(const SceneNode& n, int column) {
    // What CachedLocal's scale(translate(p) * rotation, s) gives in this column, product by product.
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), n.localPosition);
    const glm::mat4 r = glm::mat4_cast(n.localRotation);
    // Only the last column of t differs from the identity, so columns 0 to 2 give rotation axes
    // and column 3 gives the position, which the scale must not touch.
    const glm::vec4 c = t[0] * r[column][0] + t[1] * r[column][1] + t[2] * r[column][2] + t[3] * r[column][3];
    return column < 3 ? c * n.localScale[column] : c;
}

glm::vec4 SceneGraph::WorldColumn(NodeHandle node, int column) const {
    if (!Get(node)) return glm::mat4(1.0f)[column];
    const Slot& self = slots[node.index];
    // A node that changed since (a turning wheel, every frame) has its column made alone, not its
    // whole local matrix; its cache is made again when the whole matrix is asked for.
    const bool selfValid = LocalStillValid(self);
    // selfValid has to be tested first: WorldStillValid goes through CachedLocal, which would
    // rebuild the whole local matrix of a changed node.
    if (selfValid && WorldStillValid(self)) return self.cache.world[column];
    // The column WorldMatrix's products give, summed in the order GLM's matrix product sums it.
    glm::vec4 c = selfValid ? self.cache.local[column] : LocalColumn(self.node, column);
    for (const SceneNode* n = &self.node; Get(n->parent); n = Get(n->parent)) {
        const glm::mat4& a = CachedLocal(slots[n->parent.index]);
        c = a[0] * c[0] + a[1] * c[1] + a[2] * c[2] + a[3] * c[3];
    }
    return c;
}

glm::vec3 SceneGraph::WorldPosition(NodeHandle node) const {
    return glm::vec3(WorldMatrix(node)[3]);
}

glm::quat SceneGraph::WorldRotation(NodeHandle node) const {
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    for (const SceneNode* n = Get(node); n; n = Get(n->parent)) q = n->localRotation * q;
    return q;
}

void SceneGraph::SetWorldPosition(NodeHandle node, const glm::vec3& position) {
    SceneNode* n = Get(node);
    if (!n) return;
    // The parent's inverse takes the world point into its space. An unrotated parent at x = 10
    // with scale 2 turns world x = 16 into local 3. No MarkChanged is needed, as the next matrix
    // read compares the field.
    if (Get(n->parent))
        n->localPosition = glm::vec3(glm::inverse(WorldMatrix(n->parent)) * glm::vec4(position, 1.0f));
    else
        n->localPosition = position;
}

void SceneGraph::SetWorldRotation(NodeHandle node, const glm::quat& rotation) {
    SceneNode* n = Get(node);
    if (!n) return;
    n->localRotation = Get(n->parent) ? glm::inverse(WorldRotation(n->parent)) * rotation : rotation;
}

void SceneGraph::SetParent(NodeHandle node, NodeHandle parent, bool keepWorld) {
    SceneNode* n = Get(node);
    if (!n || node == parent) return;
    // Refuse to hang a node below its own descendant.
    for (const SceneNode* p = Get(parent); p; p = Get(p->parent))
        if (p->parent == node) return;
    // Read before Unlink, which cuts the path to the old parent that these values come from.
    glm::vec3 worldPos = WorldPosition(node);
    glm::quat worldRot = WorldRotation(node);
    glm::mat4 world = WorldMatrix(node);
    Unlink(node);
    if (SceneNode* p = Get(parent)) {
        n->parent = parent;
        p->children.push_back(node);
    } else {
        roots.push_back(node);
    }
    // A new parent changes the world matrix without touching a transform field, so comparing
    // fields would miss it.
    MarkChanged(node.index);
    if (keepWorld) {
        SetWorldPosition(node, worldPos);
        SetWorldRotation(node, worldRot);
        // Column lengths give the scale on each axis: a world column of length 6 under an
        // unrotated parent of scale 2 gives 3. For a root, the parent matrix is the identity.
        glm::mat4 local = glm::inverse(WorldMatrix(n->parent)) * world;
        n->localScale = glm::vec3(glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])),
                                  glm::length(glm::vec3(local[2])));
    }
}

bool SceneGraph::ActiveInHierarchy(NodeHandle node) const {
    const SceneNode* n = Get(node);
    if (!n) return false;
    for (; n; n = Get(n->parent))
        if (!n->active) return false;
    return true;
}

// Depth first on an explicit stack, pushed in reverse so that the first sibling is popped first.
// The node is read again after f returns, so f must not create nodes, which could move it.
void SceneGraph::ForEach(const std::function<void(NodeHandle, const SceneNode&)>& f) const {
    std::vector<NodeHandle> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        NodeHandle h = stack.back();
        stack.pop_back();
        const SceneNode* n = Get(h);
        if (!n) continue;
        f(h, *n);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
    }
}

NodeHandle SceneGraph::FirstActive(const std::function<bool(const SceneNode&)>& test) const {
    std::vector<NodeHandle> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        NodeHandle h = stack.back();
        stack.pop_back();
        const SceneNode* n = Get(h);
        // Dropped before its children are pushed, which skips the whole subtree.
        if (!n || !n->active) continue;
        if (test(*n)) return h;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
    }
    return {};
}

NodeHandle SceneGraph::MainCamera() const {
    return FirstActive([](const SceneNode& n) { return n.camera != nullptr; });
}

NodeHandle SceneGraph::Sun() const {
    return FirstActive([](const SceneNode& n) { return n.light && n.light->kind == LightKind::Directional; });
}

void SceneGraph::UpdateTrails(double time) {
    for (Slot& slot : slots) {
        if (!slot.used || !slot.node.trail) continue;
        TrailPart& t = *slot.node.trail;
        auto& pts = t.points;
        // Points older than the trail's lifetime fade out at the tail.
        size_t keep = 0;
        while (keep < pts.size() && time - pts[keep].time > double(t.time)) ++keep;
        // Points are stored oldest first, so expired ones form a prefix. With a lifetime of 0.5 at
        // time 10, a point from 9.4 goes and one from 9.6 stays. A trail that no longer emits
        // still ages.
        pts.erase(pts.begin(), pts.begin() + std::ptrdiff_t(keep));
        if (!t.emitting) continue;
        NodeHandle h{uint32_t(&slot - slots.data()), slot.generation};
        glm::vec3 p = WorldPosition(h);
        if (pts.empty() || glm::distance(pts.back().position, p) >= t.minVertexDistance)
            pts.push_back({p, time});
    }
}

}  // namespace tarvane
