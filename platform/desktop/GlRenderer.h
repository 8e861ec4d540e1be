// GlRenderer: the forward renderer of the desktop (and phone) platform: shadow pass, opaque parts,
// then translucent ones back to front, all from one DrawList per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Render.h"
#include "platform/SceneGraph.h"

namespace tarvane {

class GlSamples;

class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles every role's program for the current context (es: GLSL ES 3.00). The shaders of a
    // role whose program fails are hidden from the library, with one log line each, so that the
    // game falls back as if they were missing. broken names a shader to fail on purpose (tests).
    // False only when nothing at all can be drawn.
    bool Init(bool es, ShaderLibrary& shaders, const std::string& broken = {});

    // Draws the scene for its main camera into the current framebuffer of width x height.
    void Render(const SceneGraph& scene, const glm::vec4& clearColor, int width, int height, double time);
    // A rectangle of the framebuffer, in GL's pixels (origin at the bottom left).
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Draws a scene view into area, touching only the pixels inside clip.
    void RenderView(const SceneGraph& scene, const SceneView& view, const Box& area, const Box& clip, double time);
    const RenderStats& Stats() const { return list.stats; }
    // Milliseconds of the CPU side of the last frame: the scene walk, batching and submission.
    double CpuMs() const { return cpuMs; }
    // Counts the samples of each pass into counter from now on (null: no counting).
    void CountSamples(GlSamples* counter) { samples = counter; }
    // Samples a pixel of the scene and the share of the window's width and height it is drawn
    // at, from the next frame: above 1 sample or below the full size into a framebuffer of the
    // renderer's own, blitted into the window; 1 at full size straight into the window.
    void SetSceneQuality(int samples, float scale) {
        sceneSamples = samples;
        sceneScale = scale;
    }
    // The samples the last frame's scene had (1 where the device could not multisample).
    int SceneSamples() const { return list.stats.samplesPerPixel; }
    // Whether the last frame sent a mesh or texture to the GPU: a level's first frames, whose
    // cost says nothing of the frames after.
    bool Uploaded() const;

  private:
    void Draw(DrawList& list, const Box& area, bool scissored, double time);
    struct Impl;
    std::unique_ptr<Impl> impl;
    DrawList list, viewList;
    double cpuMs = 0;
    GlSamples* samples = nullptr;
    int sceneSamples = 1;
    float sceneScale = 1.0f;
};

}  // namespace tarvane
