// SceneGraph: the game's own tree of named nodes with transforms, reached through checked handles.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Render.h"
#include "platform/SameBits.h"

namespace tarvane {

// Names a node; stays safe to hold after the node is destroyed (Get then answers null).
struct NodeHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    bool IsNone() const { return index == UINT32_MAX; }
    friend bool operator==(const NodeHandle&, const NodeHandle&) = default;
    friend auto operator<=>(const NodeHandle&, const NodeHandle&) = default;
};

// An axis-aligned box in the node's local space, hit by the pointer's ray pick.
struct BoxCollider {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

struct SceneNode {
    std::string name;
    NodeHandle parent;
    std::vector<NodeHandle> children;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    bool active = true;
    // Optional parts. The collider is hit by the ray pick; the rest are drawn by the renderer.
    std::optional<BoxCollider> collider;
    std::optional<MeshPart> mesh;
    std::unique_ptr<LightPart> light;
    std::unique_ptr<TrailPart> trail;
    std::unique_ptr<LinePart> line;
    std::unique_ptr<TextPart> text;
    std::unique_ptr<CameraPart> camera;
    std::optional<ContactShadowPart> contactShadow;
};

class SceneGraph {
  public:
    // A new node under parent (none: a root node), at the parent's origin.
    NodeHandle Create(std::string name, NodeHandle parent = {});
    // Destroys the node and everything below it; a handle to a destroyed node is simply dead.
    void Destroy(NodeHandle node);
    bool Alive(NodeHandle node) const { return Get(node) != nullptr; }
    // In the header: the scene's every walk asks it, many times a frame.
    SceneNode* Get(NodeHandle node) {
        if (node.index >= slots.size()) return nullptr;
        Slot& slot = slots[node.index];
        return slot.used && slot.generation == node.generation ? &slot.node : nullptr;
    }
    const SceneNode* Get(NodeHandle node) const { return const_cast<SceneGraph*>(this)->Get(node); }

    // The child of parent at a path of names separated by '/' ("Visual/Hit"); none when absent.
    NodeHandle FindChild(NodeHandle parent, std::string_view path) const;
    // The first root node with this name.
    NodeHandle FindRoot(std::string_view name) const;

    // Moves node under parent; keepWorld keeps its world position, rotation and scale.
    void SetParent(NodeHandle node, NodeHandle parent, bool keepWorld = false);

    glm::mat4 LocalMatrix(NodeHandle node) const;
    glm::mat4 WorldMatrix(NodeHandle node) const;
    // One column of WorldMatrix, to the bit, for a caller that needs an axis and not the matrix
    // (a column costs a quarter of a matrix product at each ancestor).
    glm::vec4 WorldColumn(NodeHandle node, int column) const;
    glm::vec3 WorldPosition(NodeHandle node) const;
    glm::quat WorldRotation(NodeHandle node) const;
    void SetWorldPosition(NodeHandle node, const glm::vec3& position);
    void SetWorldRotation(NodeHandle node, const glm::quat& rotation);
    // Active itself and every ancestor active.
    bool ActiveInHierarchy(NodeHandle node) const;

    const std::vector<NodeHandle>& Roots() const { return roots; }
    size_t Count() const { return liveCount; }

    // The first camera node in tree order, and the first directional light (the sun), leaving out
    // inactive subtrees (a scene view's stage); none when the scene has none.
    NodeHandle MainCamera() const;
    NodeHandle Sun() const;
    // Calls f for every live node in tree order (parents before children).
    void ForEach(const std::function<void(NodeHandle, const SceneNode&)>& f) const;
    // Moves every trail on: a point where its node has gone far enough, old points dropped.
    void UpdateTrails(double time);

    Ambient ambient;
    ColorGrade grade;

  private:
    NodeHandle FirstActive(const std::function<bool(const SceneNode&)>& test) const;
    // A node's matrices as last computed, with the local transform they were computed from: the
    // fields are written directly, so a change is seen by comparing them, not flagged.
    struct MatrixCache {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        glm::mat4 local{1.0f};
        glm::mat4 world{1.0f};
        uint64_t changed = 0;   // the stamp of the last change of the local matrix or the parent
        uint64_t worldAt = 0;   // the stamp the world matrix was computed at; 0 = never
        bool localValid = false;
    };
    struct Slot {
        uint32_t generation = 1;
        bool used = false;
        SceneNode node;
        mutable MatrixCache cache;
    };
    void Unlink(NodeHandle node);
    void DestroyTree(NodeHandle node);
    // The node's local matrix, recomputed only when its position, rotation or scale changed.
    const glm::mat4& CachedLocal(const Slot& slot) const;
    // The kept local matrix was made from the node's present position, rotation and scale. In the
    // header: every walk up the tree asks it at each node.
    static bool LocalStillValid(const Slot& slot) {
        const SceneNode& n = slot.node;
        const MatrixCache& c = slot.cache;
        return c.localValid && SameBits(c.position, n.localPosition) && SameBits(c.rotation, n.localRotation) &&
               SameBits(c.scale, n.localScale);
    }
    // One column of the local matrix made from the node's fields, to the bit.
    static glm::vec4 LocalColumn(const SceneNode& n, int column);
    // The cached world matrix still matches the node's and its ancestors' local transforms.
    bool WorldStillValid(const Slot& self) const;
    void MarkChanged(uint32_t index) { slots[index].cache.changed = ++stamp; }

    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<NodeHandle> roots;
    size_t liveCount = 0;
    mutable uint64_t stamp = 0;
};

}  // namespace tarvane

template <>
struct std::hash<tarvane::NodeHandle> {
    size_t operator()(const tarvane::NodeHandle& h) const noexcept {
        return std::hash<uint64_t>()((uint64_t(h.generation) << 32) | h.index);
    }
};
