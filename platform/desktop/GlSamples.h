// GlSamples: counts the samples each pass of a frame writes, with one occlusion query per pass.
#pragma once

#include <cstdint>

#include "platform/DrawList.h"

namespace tarvane {

class GlSamples {
  public:
    GlSamples() = default;
    ~GlSamples();
    GlSamples(const GlSamples&) = delete;
    GlSamples& operator=(const GlSamples&) = delete;

    // Whether this context can count samples (OpenGL 3.3 can; OpenGL ES 3.0 only answers
    // whether any sample passed, which says nothing about cost).
    bool Available() const;
    // Starts and ends the count of one pass; passes never nest, and one run again adds to its count.
    void Begin(RenderPass pass);
    void End();
    // Waits for this frame's counts and writes them into stats; passes not run count zero.
    void Collect(RenderStats& stats);
    // Frees the queries; the context must still be current.
    void Release();

  private:
    unsigned queries[RenderPassCount] = {};
    bool ran[RenderPassCount] = {};
    uint64_t earlier[RenderPassCount] = {};  // counted by earlier runs of a pass this frame
    int open = -1;
};

}  // namespace tarvane
