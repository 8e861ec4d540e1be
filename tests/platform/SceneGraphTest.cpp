// Tests of the scene graph: handles, parenting, lookup by name and world transforms.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstring>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "platform/SceneGraph.h"

namespace tarvane {
namespace {

// Builds small trees of nodes and checks what a handle, a name path or a world transform gives
// after the tree changes. Nodes are reached through handles, and Get turns a handle into the node
// or null, so a handle kept after Destroy can be tested against a reused slot. Tests write local
// transforms straight into the node and read world values back, which is why kept matrices must
// notice changes to fields that no setter reports.
TEST(SceneGraph, DestroyTakesTheChildrenAndKillsEveryHandle) {
    SceneGraph g;
    NodeHandle level = g.Create("Level");
    NodeHandle car = g.Create("car", level);
    NodeHandle visual = g.Create("Visual", car);
    NodeHandle hit = g.Create("Hit", visual);
    NodeHandle other = g.Create("Other");
    EXPECT_EQ(g.Count(), 5u);
    g.Destroy(car);
    EXPECT_FALSE(g.Alive(car));
    EXPECT_FALSE(g.Alive(visual));
    EXPECT_EQ(g.Get(hit), nullptr);
    EXPECT_TRUE(g.Alive(level));
    EXPECT_TRUE(g.Get(level)->children.empty());
    EXPECT_EQ(g.Count(), 2u);
    // A new node may reuse the slot; the old handle still answers dead.
    NodeHandle fresh = g.Create("fresh", level);
    EXPECT_FALSE(g.Alive(car));
    EXPECT_TRUE(g.Alive(fresh));
    // If fresh took car's slot, a Destroy that matched the index alone would remove the new node
    // here.
    g.Destroy(car);  // destroying a dead handle does nothing
    EXPECT_TRUE(g.Alive(fresh));
    EXPECT_TRUE(g.Alive(other));
    EXPECT_FALSE(g.Alive(NodeHandle{}));
}

TEST(SceneGraph, FindChildFollowsAPathOfNames) {
    SceneGraph g;
    NodeHandle car = g.Create("car");
    NodeHandle visual = g.Create("Visual", car);
    NodeHandle hit = g.Create("Hit", visual);
    EXPECT_EQ(g.FindChild(car, "Visual"), visual);
    EXPECT_EQ(g.FindChild(car, "Visual/Hit"), hit);
    // Each name is matched against direct children only, so Hit, a grandchild of car, needs its
    // whole path.
    EXPECT_TRUE(g.FindChild(car, "Hit").IsNone());
    EXPECT_TRUE(g.FindChild(car, "Visual/Nope").IsNone());
    EXPECT_TRUE(g.FindChild(car, "").IsNone());
    EXPECT_EQ(g.FindRoot("car"), car);
    EXPECT_TRUE(g.FindRoot("Visual").IsNone());
}

TEST(SceneGraph, WorldTransformsComposeParentFirst) {
    SceneGraph g;
    NodeHandle root = g.Create("root");
    g.Get(root)->localPosition = {10, 0, 0};
    g.Get(root)->localRotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
    g.Get(root)->localScale = glm::vec3(2);
    NodeHandle child = g.Create("child", root);
    g.Get(child)->localPosition = {0, 0, 1};
    // Rotating +z by 90 degrees about y gives +x; scaled by 2 and moved by 10.
    ExpectNear(g.WorldPosition(child), {12, 0, 0});
    // The world offset from root is (0, 4, 0); the turn about y leaves it alone and the scale of 2
    // halves it, giving the local (0, 2, 0).
    g.SetWorldPosition(child, {10, 4, 0});
    ExpectNear(g.Get(child)->localPosition, {0, 2, 0});
    ExpectNear(g.WorldPosition(child), {10, 4, 0});
    glm::quat q = g.WorldRotation(child);
    ExpectNear(q * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST(SceneGraph, SetParentCanKeepTheWorldPlace) {
    SceneGraph g;
    NodeHandle a = g.Create("a");
    g.Get(a)->localPosition = {1, 2, 3};
    NodeHandle b = g.Create("b");
    g.Get(b)->localPosition = {-5, 0, 0};
    g.Get(b)->localScale = glm::vec3(0.5f);
    NodeHandle n = g.Create("n", a);
    g.Get(n)->localPosition = {1, 0, 0};
    // n stands at (1, 2, 3) + (1, 0, 0) = (2, 2, 3). Under b its local scale must become 1 / 0.5 =
    // 2 and its local position (7, 2, 3) / 0.5 = (14, 4, 6) for the world place to hold.
    g.SetParent(n, b, true);
    ExpectNear(g.WorldPosition(n), {2, 2, 3});
    ExpectNear(g.Get(n)->localScale, glm::vec3(2));
    EXPECT_TRUE(g.Get(a)->children.empty());
    // Without keeping the place the local values stay as they are, so with no parent they become
    // the world ones and n jumps.
    g.SetParent(n, {}, false);
    ExpectNear(g.WorldPosition(n), g.Get(n)->localPosition);
    // A node never goes below its own descendant.
    NodeHandle c = g.Create("c", b);
    // c is already b's child, so the call is refused; a loop of parents would leave a walk up to
    // the root without an end.
    g.SetParent(b, c);
    EXPECT_TRUE(g.Get(b)->parent.IsNone());
}

// The matrices are kept between calls: after every kind of change each one is, bit for bit, what the
// whole chain multiplied afresh gives.
TEST(SceneGraph, KeptMatricesFollowEveryChange) {
    const auto local = [](const SceneNode& n) {
        return glm::scale(glm::translate(glm::mat4(1.0f), n.localPosition) * glm::mat4_cast(n.localRotation),
                          n.localScale);
    };
    const auto afresh = [&](const SceneGraph& g, NodeHandle h) {
        glm::mat4 m = local(*g.Get(h));
        // Multiplies from the node upwards, root * (arm * hand). Float products depend on their
        // grouping, so (root * arm) * hand may differ in the last bits and fail the byte
        // comparison.
        for (const SceneNode* n = g.Get(h); g.Get(n->parent); n = g.Get(n->parent)) m = local(*g.Get(n->parent)) * m;
        return m;
    };
    SceneGraph g;
    NodeHandle root = g.Create("root");
    NodeHandle arm = g.Create("arm", root);
    NodeHandle hand = g.Create("hand", arm);
    NodeHandle other = g.Create("other");
    g.Get(arm)->localPosition = {0.1f, 0.2f, 0.3f};
    g.Get(hand)->localRotation = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 3)));
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"the root moved", [&] { g.Get(root)->localPosition.x += 1.5f; }},
        {"the root turned far out",
         [&] {
             g.Get(root)->localPosition = {1234.567f, -89.01f, 0.37f};
             g.Get(root)->localRotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(3, -1, 2)));
         }},
        {"the middle node turned", [&] { g.Get(arm)->localRotation = glm::angleAxis(1.1f, glm::vec3(0, 1, 0)); }},
        {"the node itself scaled", [&] { g.Get(hand)->localScale = {2.0f, 0.5f, 1.0f}; }},
        {"a zero's sign", [&] { g.Get(root)->localPosition.z = -0.0f; }},
        {"moved under another parent", [&] { g.SetParent(hand, other); }},
        {"the new parent moved", [&] { g.Get(other)->localPosition = {-3.0f, 0.0f, 7.0f}; }},
        {"back, keeping its place", [&] { g.SetParent(hand, arm, true); }},
    };
    // The steps add up: each one changes what the step before left, after all the matrices were
    // asked for, so a stale one would show.
    for (const Step& step : steps) {
        step.change();
        for (NodeHandle h : {root, arm, hand, other}) {
            // A column alone, asked before and after the whole matrix is kept, has the same bits.
            const glm::mat4 expected = afresh(g, h);
            for (int column = 0; column < 4; ++column) {
                const glm::vec4 alone = g.WorldColumn(h, column);
                EXPECT_EQ(std::memcmp(&alone, &expected[column], sizeof alone), 0) << step.what << ", column " << column;
            }
            const glm::mat4 kept = g.WorldMatrix(h);
            // memcmp also tells -0.0 from 0.0, which == takes as equal.
            EXPECT_EQ(std::memcmp(&kept, &expected, sizeof kept), 0) << step.what << ", node " << g.Get(h)->name;
            const glm::vec4 keptColumn = g.WorldColumn(h, 1);
            EXPECT_EQ(std::memcmp(&keptColumn, &expected[1], sizeof keptColumn), 0) << step.what;
            const glm::mat4 keptLocal = g.LocalMatrix(h), expectedLocal = local(*g.Get(h));
            EXPECT_EQ(std::memcmp(&keptLocal, &expectedLocal, sizeof keptLocal), 0) << step.what;
        }
    }
    // A node made in a destroyed node's slot, with the same transform under another parent, has
    // nothing of the old node's matrices.
    g.Get(arm)->localPosition = {4.0f, 5.0f, 6.0f};
    (void)g.WorldMatrix(arm);  // the newest matrix of the scene
    const glm::vec3 oldPosition = g.Get(arm)->localPosition;
    const glm::quat oldRotation = g.Get(arm)->localRotation;
    g.Destroy(arm);
    NodeHandle again = g.Create("again", other);
    // The rest proves something only if the slot was reused. The new node gets arm's old local
    // transform but a different parent, so a check on the local values alone would hand back arm's
    // world matrix.
    ASSERT_EQ(again.index, arm.index);
    g.Get(again)->localPosition = oldPosition;
    g.Get(again)->localRotation = oldRotation;
    const glm::mat4 kept = g.WorldMatrix(again), expected = afresh(g, again);
    EXPECT_EQ(std::memcmp(&kept, &expected, sizeof kept), 0);
}

TEST(SceneGraph, ActiveInHierarchyNeedsEveryAncestorActive) {
    SceneGraph g;
    NodeHandle a = g.Create("a");
    NodeHandle b = g.Create("b", a);
    EXPECT_TRUE(g.ActiveInHierarchy(b));
    g.Get(a)->active = false;
    // Switching a off leaves b's own flag set; the answer comes from the whole chain up to the
    // root.
    EXPECT_FALSE(g.ActiveInHierarchy(b));
    EXPECT_TRUE(g.Get(b)->active);
}

}  // namespace
}  // namespace tarvane
