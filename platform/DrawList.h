// DrawList: one frame of the scene turned into batched draws (opaque, shadow and translucent),
// with the lights, the shadow projection and the counts; the same on every platform, so batching
// is tested and measured without a GPU.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/SceneGraph.h"
#include "platform/SceneView.h"

namespace tarvane {

// What one drawn copy of a mesh needs: its world matrix and its main colour.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

// Camera-facing ribbons (trails, lines) and text quads, built on the CPU every frame.
struct DynamicVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Which faces a draw leaves out. Meshes wind their front faces counter-clockwise seen from
// outside in world space; a mirrored instance (negative determinant) turns that round.
enum class CullMode : int32_t { None = 0, Back = 1, BackMirrored = 2 };

// One draw call: instances of a submesh with one material, or a run of dynamic triangles.
struct DrawBatch {
    const MeshRef* mesh = nullptr;  // null for dynamic geometry
    uint32_t submesh = 0;
    const Material* material = nullptr;  // null: plain white lit
    ShaderRole role = ShaderRole::Lit;
    bool receiveShadows = true;
    CullMode cull = CullMode::None;  // opaque draws only
    uint32_t first = 0, count = 0;   // instances, or dynamic vertices
    size_t triangles = 0;            // drawn by this call
};

struct PointLightData {
    glm::vec3 position{0.0f};
    glm::vec3 color{1.0f};  // times intensity
    float range = 10.0f;
};

// A contact shadow on the ground plane: centre and the two half axes of its rectangle in world
// x-z, and how dark its middle is.
struct ContactShadowData {
    glm::vec2 center{0.0f};
    glm::vec2 axisX{0.5f, 0.0f}, axisZ{0.0f, 0.5f};
    float strength = 0.55f;
};

// The passes of a frame, as the sample counts name them.
enum class RenderPass : int32_t { Shadow = 0, Opaque = 1, Translucent = 2, Gui = 3 };
constexpr int RenderPassCount = 4;

struct RenderStats {
    int drawCalls = 0;  // every pass, shadow pass included
    int shadowDrawCalls = 0;
    int opaqueDrawCalls = 0;
    int translucentDrawCalls = 0;
    size_t triangles = 0;  // every pass
    size_t instances = 0;  // mesh copies drawn in the colour pass
    int nodesVisited = 0;
    // Samples each pass wrote (by RenderPass), when the platform counts them (--render-stats on
    // a context that can); a pass not drawn counts zero. samplesPerPixel is the scene's
    // multisampling (its opaque and translucent passes; the interface and the maps have one).
    bool samplesCounted = false;
    uint64_t samples[RenderPassCount] = {};
    int samplesPerPixel = 1;
    float sceneScale = 1.0f;  // the scene's width over the window's (below 1 at the lowest quality)
};

struct DrawList {
    CameraView camera;
    glm::vec4 clearColor{0, 0, 0, 1};
    // Whether a front face turns counter-clockwise on the screen under this camera (the camera
    // looks along its node's +z, which mirrors the picture against GL's own convention).
    bool frontFacesCcw = true;

    std::vector<InstanceData> instances;  // opaque first, then translucent, each batch a run
    std::vector<DynamicVertex> vertices;  // triangles, three vertices each
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> shadow;       // runs of opaque instances grouped by submesh only
    std::vector<DrawBatch> translucent;  // back to front

    bool hasSun = false;
    glm::vec3 sunDirection{0, -1, 0};  // the way the light travels
    glm::vec3 sunColor{1.0f};          // times intensity
    bool sunShadows = false;
    float shadowStrength = 0.5f;
    glm::mat4 shadowViewProjection{1.0f};
    std::vector<PointLightData> points;  // the strongest near the view, at most MaxPointLights
    Ambient ambient;
    ColorGrade grade;
    // The lot's occlusion: contact shadows drawn from above into a map over the ground the view
    // sees, x-z from occlusionMin to occlusionMax (no contacts: no map).
    std::vector<ContactShadowData> contacts;
    glm::vec2 occlusionMin{0.0f}, occlusionMax{1.0f};

    RenderStats stats;

    static constexpr size_t MaxPointLights = 16;
};

// Walks the scene once (inactive subtrees skipped, world matrices composed on the way down) and
// fills list for the camera on a screen of width x height. Reuses list's storage.
void BuildDrawList(const SceneGraph& scene, int width, int height, const glm::vec4& clearColor,
                   DrawList& list);

// The same for a scene view: only its subtree (drawn even when its root is inactive), seen by its
// camera on a rectangle of width x height, with its own lights and ambient.
void BuildDrawList(const SceneGraph& scene, const SceneView& view, int width, int height, DrawList& list);

// The main colour of a material as the shaders read it: "_Tint" for tinting shaders, else "_Color".
glm::vec4 MainColorOf(const Material* material);

}  // namespace tarvane
